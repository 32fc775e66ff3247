/*
 * Holds the fixed table that describes the ten makeup categories and turns a player's choice into
 * a picture name or a palette colour. Callers look a row up by its number, then ask that row for
 * the picture or colour. The rows must stay in category order, because the lookup uses the number
 * as a position and does not compare it with the row's own number field.
 */
#include "scenes/makeup/MakeUpCategory.h"
#include "app/GameData.h"
#include "scene/vaqNodeUtils.h"

namespace {

using Shows = MakeUpCategory::Shows;

// clang-format off
const std::array<MakeUpCategory, 10> kCategories{{
    // number            part         doll part    view picture                               shows
    //   bottom-row icons                          side-column icons                          taps   tile   canvas row y   tint mask                                    palette
    {kMakeUpHair,        "hair",      "hair",      "img/MakeUp/hairStyle/hair_%d/%d.png",     Shows::StyleAndColour,
         "hairStyle/haircolor_icon/%d.png",        "hairStyle/hairstyle_icon/%d.png",         true,  false, false, -0.04f, nullptr,                                     0},
    {kMakeUpEyebrow,     "eyebrow",   "eyebrow",   "MakeUp/eyebrow/eyebrowView/%d.png",       Shows::Side,
         "MakeUp/eyebrow/eyebrowcolor_icon/%d.png", "MakeUp/eyebrow/eyebrowstyle_icon/%d.png", false, true,  true,  -0.03f, "#MakeUp/eyebrow/eyebrowcolor_icon/1.png", 0},
    {kMakeUpEyelash,     "eyelash",   "eyelash",   "MakeUp/eyelash/eyelashView/%d.png",       Shows::Side,
         "MakeUp/eyelash/eyelashcolor/%d.png",     "MakeUp/eyelash/eyelash_icon/%d.png",      false, true,  true,  -0.03f, "#MakeUp/eyelash/eyelashcolor/1.png",      8},
    {kMakeUpEyePupil,    "eyes",      "eyepupil",  "MakeUp/eyepupil/eyepupil_view/%d.png",    Shows::Bottom,
         "MakeUp/eyepupil/eyepupil_icon/%d.png",   nullptr,                                   true,  true,  false, -0.03f, nullptr,                                     0},
    {kMakeUpEyeshadow,   "eyeshadow", "eyeshadow", "MakeUp/eyeshadow/eyeshadowstyle/%d.png",  Shows::Bottom,
         "MakeUp/eyeshadow/eyeshadowcolor/%d.png", nullptr,                                   false, true,  true,  -0.03f, nullptr,                                     0},
    {kMakeUpLipstick,    "lipstick",  "lipstick",  "MakeUp/lipstick/lipstick_view/%d.png",    Shows::Bottom,
         "MakeUp/lipstick/lipstick_icon/%d.png",   nullptr,                                   false, true,  true,  -0.03f, nullptr,                                     0},
    {kMakeUpBlusher,     "blusher",   "blusher",   "MakeUp/blusher/blusher_view/%d.png",      Shows::Bottom,
         "MakeUp/blusher/blusher_icon/%d.png",     nullptr,                                   false, true,  true,  -0.03f, nullptr,                                     0},
    {kMakeUpEarrings,    "earrings",  "earrings",  "MakeUp/earrings/earrings_view/%d.png",    Shows::Side,
         nullptr,                                  "MakeUp/earrings/earrings_icon/%d.png",    false, true,  false, -0.03f, nullptr,                                     0},
    {kMakeUpNecklace,    "necklace",  "necklace",  "MakeUp/necklace/necklace_view/%d.png",    Shows::Side,
         nullptr,                                  "MakeUp/necklace/necklace_icon/%d.png",    false, true,  false, -0.03f, nullptr,                                     0},
    {kMakeUpTattoo,      "tattoo",    "tattoo",    "MakeUp/tattoo/tattoo_veiw/%d.png",        Shows::Side,
         nullptr,                                  "MakeUp/tattoo/tattoo_icon/%d.png",        false, true,  false, -0.03f, nullptr,                                     0},
}};
// clang-format on

} // namespace

// Category 1 is entry 0 and category 10 is entry 9; 0 and 11 give null. The pointer leads into the
// static table, so callers neither own nor free it.
const MakeUpCategory* MakeUpCategory::find(int number)
{
    return number >= 1 && number <= int(kCategories.size()) ? &kCategories[std::size_t(number - 1)] : nullptr;
}

const std::array<MakeUpCategory, 10>& MakeUpCategory::all() { return kCategories; }

// Eyelash colour picture 1 is palette entry 1 + 8 = 9, while eyebrow picture 1 is entry 1. Rows
// without a swatch mask also have an offset of 0, so check isTinted before using the result.
eng::Color4F MakeUpCategory::paletteColour(int pictureNumber) const
{
    return GameData::getInstance()->getColors(pictureNumber + paletteOffset);
}

// The numbers are stored as floats and cut to whole ones here. The table decides which half of the
// pair counts: with the choice (3, 2) the lipstick shows picture 3 and the eyebrow shape 2.
std::string MakeUpCategory::viewPicture(const std::pair<float, float>& choice) const
{
    const int bottom = int(choice.first), side = int(choice.second);
    switch (shows) {
    // The hair pattern takes the style before the colour, the reverse of the pair's order: the
    // choice (3, 2) gives hair_2/3.png.
    case Shows::StyleAndColour: return vaq_PictureName(viewPattern, side, bottom);
    case Shows::Bottom: return vaq_PictureName(viewPattern, bottom);
    case Shows::Side: break;
    }
    // Side-column categories end here. Earrings at their starting pair (1, 0) use picture 0, the
    // one for nothing worn.
    return vaq_PictureName(viewPattern, side);
}
