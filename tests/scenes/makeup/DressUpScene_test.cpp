// The dress-up through the real game: the doll's default look, the makeup
// handed over onto the small face, the category buttons, taps that dress her,
// the skirt against jacket and trousers, and the way out.
#include "app/PriceDataManager.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/DressUpFixture.h"
#include "scenes/makeup/RedCarpetLayer.h"
#include "scenes/makeup/ShaderSprite.h"
#include <tuple>
#include "engine/base/Director.h"

using namespace eng;
using testsupport::Pixel;

namespace {

// Opens the dress-up, dresses the doll by taps and compares her named parts with the sprite frames
// they should show. The helpers here look at what is drawn: the texture and rectangle of a part,
// its tint, and the palette colour expected for it. Three countings meet in these tests: items in
// a list count from 0, pictures and stored selections from 1, and a stored selection of 0 means
// nothing chosen. Categories run from 1 to 8 and are also the tags of their buttons, while the
// price data's list is indexed from 0, one less than the category.
class DressUpTest : public dressuptest::DressUpFixture {
protected:
    static bool shows(Node* n, const std::string& name)
    {
        // A null node or one that is no sprite gives false. The frame must also have a texture, or
        // an empty sprite could pass as showing a frame that has none.
        auto* s = dynamic_cast<Sprite*>(n);
        SpriteFrame* f = vaq_GetSpriteFrame(name);
        return s && f->getTexture() && s->getTexture() == f->getTexture() && s->getTextureRect() == f->getRect();
    }
    static std::array<float, 4> tint(Node* n)
    {
        std::array<float, 4> c{};
        auto* s = dynamic_cast<Sprite*>(n);
        // A node that is no sprite, or a sprite without this uniform, fails the test here and
        // yields zeros.
        EXPECT_TRUE(s && s->getGLProgramState()->getUniform("b_color", c));
        return c;
    }
    static std::array<float, 4> palette(int i)
    {
        Color4F c = GameData::getInstance()->getColors(i);
        // The fourth component is a fixed 0, not the colour's own alpha, because `tint` is
        // compared with this in all four components.
        return {c.r, c.g, c.b, 0};
    }
};

TEST_F(DressUpTest, FromTheHomeMenuTheDollShowsTheDefaultLook)
{
    openDressUp(2);
    ASSERT_EQ(photo()->getChildrenCount(), 17u);
    // The body is the photo's first child, and its name carries the number of the princess the
    // scene was opened with.
    EXPECT_EQ(photo()->getChildren().front()->getName(), "img/luomo_2.png");
    EXPECT_TRUE(shows(part("eyebrow"), "MakeUp/eyebrow/eyebrowView/1.png"));
    EXPECT_EQ(tint(part("eyebrow")), palette(1));
    EXPECT_TRUE(shows(part("eyelash"), "MakeUp/eyelash/eyelashView/1.png"));
    EXPECT_EQ(tint(part("eyelash")), palette(9));
    EXPECT_TRUE(shows(part("eyepupil"), "MakeUp/eyepupil/eyepupil_view/1.png"));
    EXPECT_TRUE(shows(part("lipstick"), "MakeUp/lipstick/lipstick_view/1.png"));
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_1/1.png"));
    // None of these by default: picture 0 of each, which draws nothing.
    for (auto [none, picture] : {std::pair{"eyeshadow", "MakeUp/eyeshadow/eyeshadowstyle/0.png"},
                                 std::pair{"blusher", "MakeUp/blusher/blusher_view/0.png"},
                                 std::pair{"earrings", "MakeUp/earrings/earrings_view/0.png"},
                                 std::pair{"necklace", "MakeUp/necklace/necklace_view/0.png"},
                                 std::pair{"tattoo", "MakeUp/tattoo/tattoo_veiw/0.png"}})
        EXPECT_TRUE(shows(part(none), picture)) << none;
    // Jacket and trousers have a basic picture 0 that is worn from the start, whereas skirt and
    // shoes are hidden until one is chosen.
    EXPECT_TRUE(shows(part("jacket"), "img/Jacket/jacket_0.png"));
    EXPECT_TRUE(shows(part("pants"), "img/Pants/pants_0.png"));
    EXPECT_FALSE(part("skirt")->isVisible());
    EXPECT_FALSE(part("shoes")->isVisible());
    EXPECT_EQ(layer()->getCategory(), 1);
    EXPECT_TRUE(layer()->getSidePanel()->isVisible());
}

TEST_F(DressUpTest, AfterMakeupTheSmallFaceShowsTheChosenShapeInTheChosenColour)
{
    setFrame(720, 1280); // the small face at full size, for its pixels
    DressUpScene::Selections makeup{{{5, 3}, {4, 2}, {2, 3}, {6, 1}, {3, 1}, {2, 1}, {4, 1}, {1, 2}, {2, 5}, {3, 4}}};
    openDressUp(1, &makeup);
    EXPECT_TRUE(shows(part("eyebrow"), "MakeUp/eyebrow/eyebrowView/2.png"));
    EXPECT_EQ(tint(part("eyebrow")), palette(4)) << "colour item 3 is palette colour 4";
    EXPECT_TRUE(shows(part("eyelash"), "MakeUp/eyelash/eyelashView/3.png"));
    // The lashes have their own stretch of the palette: their default is colour 9 and this choice
    // is 10, while the brows go from default 1 to 1 + 3 = 4.
    EXPECT_EQ(tint(part("eyelash")), palette(10));
    // The folder is the style and the file the colour, so hair_3/5.png matches the selections 3
    // and 5 checked below.
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_3/5.png"));
    EXPECT_TRUE(shows(part("eyepupil"), "MakeUp/eyepupil/eyepupil_view/6.png"));
    EXPECT_TRUE(shows(part("eyeshadow"), "MakeUp/eyeshadow/eyeshadowstyle/3.png"));
    EXPECT_TRUE(shows(part("earrings"), "MakeUp/earrings/earrings_view/2.png"));
    EXPECT_TRUE(shows(part("necklace"), "MakeUp/necklace/necklace_view/5.png"));
    EXPECT_TRUE(shows(part("tattoo"), "MakeUp/tattoo/tattoo_veiw/4.png"));
    EXPECT_EQ(layer()->getSelection(1), 3) << "the hair style goes on";
    EXPECT_EQ(layer()->getSelection(2), 5) << "the hair colour goes on";
    EXPECT_EQ(layer()->getSelection(6), 5);
    EXPECT_EQ(layer()->getSelection(7), 2);

    // On screen the brows are in palette colour 4 ("cc98be": blue well above green).
    Sprite* brows = static_cast<Sprite*>(part("eyebrow"));
    const Size s = brows->getContentSize();
    int tinted = 0;
    for (float x = 0; x < s.width; x += 4)
        for (float y = 0; y < s.height; y += 4) {
            // The sample points run over the sprite in its own coordinates, but pixels are read in
            // the window's.
            const Vec2 p = brows->convertToWorldSpace(Vec2(x, y));
            const Pixel px = pixelAt(p.x, p.y);
            // Palette colour 4 is (204, 152, 190), with red 52 and blue 38 above green. A margin
            // of 12 still accepts a paler blend of it, and grey, white or black never count.
            tinted += px.b > px.g + 12 && px.r > px.g + 12;
        }
    // Asking for more than three samples keeps a stray pixel or two from passing the test.
    EXPECT_GT(tinted, 3);
}

TEST_F(DressUpTest, ASkirtTakesOffJacketAndTrousersAndAJacketTakesOffTheSkirt)
{
    openDressUp();
    // Item 2 of category 4 is the third jacket, picture 3; likewise item 3 of category 5 is
    // pants_4.png.
    wear(4, 2);
    wear(5, 3);
    EXPECT_TRUE(shows(part("jacket"), "img/Jacket/jacket_3.png"));
    EXPECT_TRUE(shows(part("pants"), "img/Pants/pants_4.png"));
    wear(3, 1);
    EXPECT_TRUE(layer()->getIsSkirt());
    EXPECT_TRUE(part("skirt")->isVisible());
    EXPECT_TRUE(shows(part("skirt"), "img/Skirt/Skirt_2.png"));
    EXPECT_FALSE(part("jacket")->isVisible());
    EXPECT_FALSE(part("pants")->isVisible());
    // Hiding the clothes is not enough: their selections go back to 0 too, so the two lists no
    // longer count them as chosen.
    EXPECT_EQ(layer()->getSelection(4), 0);
    EXPECT_EQ(layer()->getSelection(5), 0);
    wear(4, 4);
    EXPECT_FALSE(layer()->getIsSkirt());
    EXPECT_FALSE(part("skirt")->isVisible());
    EXPECT_TRUE(shows(part("jacket"), "img/Jacket/jacket_5.png"));
    EXPECT_TRUE(part("pants")->isVisible());
    // Trousers pants_4.png, worn before the skirt, do not come back: the skirt cleared that
    // choice, so the jacket brings the basic pair.
    EXPECT_TRUE(shows(part("pants"), "img/Pants/pants_0.png")) << "the basic trousers";
    EXPECT_EQ(layer()->getSelection(3), 0);
}

TEST_F(DressUpTest, AHairColourKeepsTheStyleAndTheReverse)
{
    openDressUp();
    // The scene opens on category 1, the hair styles, so no category has to be tapped first.
    tapItem(3); // style 4
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_4/1.png"));
    wear(2, 4);
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_4/5.png"));
    // Item 1 is style 2, and the colour 5 chosen before stays: hair_4/5.png becomes hair_2/5.png.
    wear(1, 1);
    EXPECT_TRUE(shows(part("hair"), "img/MakeUp/hairStyle/hair_2/5.png"));
    EXPECT_TRUE(item(1)->getSelectFrame()->isVisible());
    EXPECT_FALSE(item(3)->getSelectFrame()->isVisible());
}

// The hair styles are listed as their own pictures; every other item sits on
// the round tile "dress_up_icon/icon_di.png", centred on it, the hair colours
// a little lower, at 45 % of its height.
TEST_F(DressUpTest, HairStylesAreTheirOwnIconsAndTheOtherItemsSitOnTiles)
{
    openDressUp();
    ASSERT_NE(item(0), nullptr);
    EXPECT_TRUE(shows(item(0)->getIcon(), "hairStyle/hairstyle_icon/1.png"));
    // A hair style's icon is the whole picture, so nothing lies on top of it. For the other
    // categories the child named "Sprite" is the item's picture on its tile.
    EXPECT_EQ(item(0)->getIcon()->getChildByName("Sprite"), nullptr);
    for (auto [category, picture, fy] : {std::tuple{2, "DressUp/hair_icon/1.png", 0.45f},
                                         {3, "dress_up_icon/skirt_icon/1.png", 0.5f},
                                         {8, "dress_up_icon/shoes_icon/1.png", 0.5f}}) {
        tapCategory(category);
        ASSERT_NE(item(0), nullptr) << category;
        MySprite* tile = item(0)->getIcon();
        EXPECT_TRUE(shows(tile, "dress_up_icon/icon_di.png")) << category;
        Node* on = tile->getChildByName("Sprite");
        ASSERT_NE(on, nullptr) << category;
        EXPECT_TRUE(shows(on, picture)) << category;
        // The child's position is in the tile's own coordinates, hence the fraction of the tile's
        // size and not of the window's.
        EXPECT_NEAR(on->getPositionY(), fy * tile->getContentSize().height, 0.01) << category;
        EXPECT_NEAR(on->getPositionX(), 0.5f * tile->getContentSize().width, 0.01) << category;
    }
}

// The eight category buttons slide in from the left and rest in a column at
// 10 % of the window's width, from 77.5 % of its height down in steps of 8 %.
TEST_F(DressUpTest, TheCategoryButtonsRestInAColumnDownTheLeft)
{
    for (const Frame frame : {kPhone, kTablet}) {
        // The frame is set before the scene opens, so that the buttons are laid out for this
        // window.
        setFrame(frame.testW, frame.testH);
        openDressUp();
        const Size w = Director::getInstance()->getWinSize();
        for (int i = 1; i <= 8; ++i) {
            const Vec2 at = layer()->getChildByTag(i)->getPosition();
            EXPECT_NEAR(at.x, 0.1f * w.width, 0.01) << frame.name() << " button " << i;
            // Button 1 rests at 77.5 % of the height and button 8 at 77.5 - 7 × 8 = 21.5 %.
            EXPECT_NEAR(at.y, (0.775f - 0.08f * float(i - 1)) * w.height, 0.01) << frame.name() << " button " << i;
        }
        quit();
    }
}

TEST_F(DressUpTest, OnlyTheCurrentCategorysButtonIsHighlightedAndAnEmptyListHidesThePanel)
{
    openDressUp();
    // Collects the tags of all highlighted buttons, so that comparing with a list of one shows
    // both that this button is marked and that no other is.
    auto highlighted = [this] {
        std::vector<int> on;
        for (int i = 1; i <= 8; ++i)
            if (layer()->getChildByTag(i)->getChildByName("selectIcon")->isVisible()) on.push_back(i);
        return on;
    };
    EXPECT_EQ(highlighted(), std::vector<int>{1});
    tapCategory(8);
    EXPECT_EQ(highlighted(), std::vector<int>{8});
    EXPECT_EQ(layer()->getChildByTag(8)->getScale(), 1.0f) << "back to its size after the tap";
    // Index 5 is category 6, whose list is now empty.
    PriceDataManager::getInstance()->getDressUpList()[5]->setCount(0);
    tapCategory(6);
    EXPECT_FALSE(layer()->getSidePanel()->isVisible());
    // With nothing to show there is no list at all, so callers of `getList` must expect null while
    // such a category is open.
    EXPECT_EQ(layer()->getList(), nullptr);
    tapCategory(7);
    EXPECT_TRUE(layer()->getSidePanel()->isVisible());
    // The manager is shared through `getInstance`, so the count is put back. The EXPECTs above
    // don't end the test when they fail, so this line is still reached after one of them does.
    PriceDataManager::getInstance()->getDressUpList()[5]->setCount(8);
}

TEST_F(DressUpTest, NextOpensTheRedCarpetAndBackGoesHomeEveryFifthWithAnInterstitial)
{
    openDressUp();
    // The next button takes this layer out of the scene; the reference keeps it alive so that it
    // can still be asked whether it runs.
    RefPtr<DressUpLayer> keep(layer());
    key(EventKeyboard::KeyCode::KEY_BACK);
    step(2);
    // The back key has no effect here; only the button at the top left leaves.
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "DressUpScene");
    tapAt(perVec(0.9f, 0.9f));
    step();
    EXPECT_FALSE(keep->isRunning());
    RedCarpetLayer* carpet = nullptr;
    for (Node* c : dressUp->getChildren())
        if (auto* r = dynamic_cast<RedCarpetLayer*>(c)) carpet = r;
    ASSERT_NE(carpet, nullptr);
    // The red carpet takes over the very same photo node with everything she wears, not a copy of
    // it.
    EXPECT_EQ(carpet->getPhotoNode(), photo());
    EXPECT_EQ(photo()->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_TRUE(shows(dressUp->getBackground(), "img/showpage_beijing.jpg"));
    EXPECT_EQ(countTrace("audio", {"pay.mp3"}), 1u);
    EXPECT_EQ(countTrace("toolkit", {"doEventByName", "showpage"}), 1u);

    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 1u) << "the red carpet's rate button, on the day's first";

    wait(1.6); // which takes every touch until it closes
    // Four backs are already counted, so the one below is the fifth, which brings the
    // interstitial.
    GameData::getInstance()->setADFullIndex(4);
    // The first scene now shows the red carpet, so a fresh one is needed for its back button.
    Director::getInstance()->replaceScene(DressUpScene::create());
    step(2);
    tapAt(perVec(0.1f, 0.9f));
    step();
    EXPECT_EQ(Director::getInstance()->getRunningSceneClassName(), "HomeScene");
    // The trace has not been cleared since the start, so this is the red carpet's one plus the one
    // from this back.
    EXPECT_EQ(countTrace("toolkit", {"doShowFullAd"}), 2u) << "and the fifth back";
}

// The list recycles its cells as it scrolls: whichever cell shows an item,
// the highlight marks the chosen item and no other.
TEST_F(DressUpTest, ScrollingTheListKeepsTheHighlightOnTheChosenItem)
{
    openDressUp();
    tapCategory(4);
    const int count = PriceDataManager::getInstance()->getDressUpList()[3]->getCount();
    ASSERT_GE(count, 8) << "enough jackets to scroll";
    tapItem(0);
    // Returns the marked items and, separately, those that have a cell at the moment; `item` gives
    // null for a jacket that is scrolled out of sight. Without the second list, an empty first one
    // could also mean that nothing was on show.
    auto marked = [this, count] {
        std::vector<int> on, shown;
        for (int i = 0; i < count; ++i)
            if (DressUpListItem* it = item(i)) {
                shown.push_back(i);
                if (it->getSelectFrame()->isVisible()) on.push_back(i);
            }
        return std::pair{on, shown};
    };
    EXPECT_EQ(marked().first, std::vector<int>{0});
    vaqUITableView* list = layer()->getList();
    const Vec2 low = list->convertToWorldSpace(Vec2(list->getContentSize().width / 2, 60));
    const Vec2 high = list->convertToWorldSpace(Vec2(list->getContentSize().width / 2, list->getContentSize().height - 60));
    auto swipe = [this](Vec2 from, Vec2 to) {
        down(from);
        // The finger moves in twelve equal steps and the last, 12/12, lands exactly on `to`, so
        // the list sees a drag and not one jump.
        for (int k = 1; k <= 12; ++k) move(from + (to - from) * (float(k) / 12));
        up(to);
        // The list may still be moving after the finger lifts, so the cells are read only once it
        // has had time to settle.
        wait(1.0);
    };
    swipe(low, high); // towards the last jackets
    auto [on, shown] = marked();
    // `front` below must not be called on an empty vector, so the test ends here if no jacket is
    // on show.
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.front(), 0) << "the first jacket has scrolled away";
    EXPECT_TRUE(on.empty()) << "a recycled cell still marks jacket " << (on.empty() ? 0 : on.front() + 1);
    swipe(high, low);
    // Two swipes back against one away, so that the top is reached even if the first falls short.
    swipe(high, low);
    EXPECT_EQ(marked().first, std::vector<int>{0}) << "back at the top, the first jacket is marked";
}

// The red carpet keeps the princess where she stood, on a phone and on a
// 3:4 tablet, whose window is wider than the 720-point design.
TEST_F(DressUpTest, TheRedCarpetKeepsThePrincessWhereSheStood)
{
    for (const Frame frame : {kPhone, kTablet}) {
        setFrame(frame.testW, frame.testH);
        openDressUp();
        Node* body = photo()->getChildren().front();
        // Measured before the tap, because the red carpet resizes the photo that holds the body.
        // The pointer stays good, since the same nodes are carried over.
        const Vec2 before = onScreen(body);
        tapAt(perVec(0.9f, 0.9f)); // next: the red carpet
        step();
        EXPECT_EQ(photo()->getContentSize(), Director::getInstance()->getWinSize()) << frame.name();
        // The photo has just taken the window's size, so an unchanged place on screen shows that
        // its resizing did not carry the body along.
        EXPECT_EQ(onScreen(body), before) << frame.name();
        quit();
    }
}

} // namespace
