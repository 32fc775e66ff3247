/*
 * Holds the constant table that ties each dress-up category to its doll part, icon pattern and
 * picture pattern, and looks rows up by category number.
 */
#include "scenes/makeup/DressUpCategory.h"
#include <array>
#include <cstddef>

namespace {

// clang-format off
const std::array<DressUpCategory, 8> kCategories{{
    // number            part        icons                                  view picture                              tile   icon y
    {kDressUpHairStyle,  "hair",     "hairStyle/hairstyle_icon/%d.png",     "img/MakeUp/hairStyle/hair_%d/%d.png",    false, 0.5f},
    {kDressUpHairColour, "hair",     "DressUp/hair_icon/%d.png",            "img/MakeUp/hairStyle/hair_%d/%d.png",    true,  0.45f},
    {kDressUpSkirt,      "skirt",    "dress_up_icon/skirt_icon/%d.png",     "img/Skirt/Skirt_%d.png",                 true,  0.5f},
    {kDressUpJacket,     "jacket",   "dress_up_icon/jacket_icon/%d.png",    "img/Jacket/jacket_%d.png",               true,  0.5f},
    {kDressUpTrousers,   "pants",    "dress_up_icon/pants_icon/%d.png",     "img/Pants/pants_%d.png",                 true,  0.5f},
    {kDressUpNecklace,   "necklace", "MakeUp/necklace/necklace_icon/%d.png", "MakeUp/necklace/necklace_view/%d.png",  true,  0.5f},
    {kDressUpEarrings,   "earrings", "MakeUp/earrings/earrings_icon/%d.png", "MakeUp/earrings/earrings_view/%d.png",  true,  0.5f},
    {kDressUpShoes,      "shoes",    "dress_up_icon/shoes_icon/%d.png",     "img/Shoes/Shoes_%d.png",                 true,  0.5f},
}};
// clang-format on

} // namespace

// Turns a category number into a row index by subtracting one: 3 gives row 2, the skirt, while 0
// and 9 give null. The number field is not compared, so the rows must stay in enum order. The
// result points into the static table, so callers may keep it and must not free it.
const DressUpCategory* DressUpCategory::find(int number)
{
    return number >= 1 && number <= int(kCategories.size()) ? &kCategories[std::size_t(number - 1)] : nullptr;
}
