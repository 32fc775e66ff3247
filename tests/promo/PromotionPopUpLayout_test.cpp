// The promotion pop-up as it is drawn, with the local promotion server: a
// game's name stays inside its plate, set smaller or cut with an ellipsis
// but never below a readable size, and its icon fills its frame whatever the
// picture's pixel size. The plate (360 × 140 around (515, 420)) and the frame
// (270 × 270 around (187.5, 410)) are drawn on the pop-up's background picture.
#include "PromoServer.h"
#include "promo/CAdPopView.h"
#include "promo/CMyGamesManager.h"
#include "promo/PromoServerUrl.h"
#include "support/GameTest.h"
#include <fstream>
#include <stb/stb_image_write.h>
#include <vector>
#include "engine/base/Director.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/nodes/Scene.h"

using namespace eng;

namespace {

// Longer than the plate holds at the label's full size of 50, so the first pop-up of a run already
// has to shrink its text.
const std::string kLongName = "Princess Royal Castle Wedding Makeover Party";

// Each test launches the game against its own server, then changes the first entry in the
// manager's list and opens a new pop-up that reads it. Measurements are taken in world
// coordinates, so the scaling of the pop-up and its parents counts.
class PromotionPopUpLayoutTest : public testsupport::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        std::vector<promo::PromoGame> games = promo::PromoServer::defaultGames();
        // Set before the launch, because the game fetches its list from the server while starting.
        games.front().name = kLongName;
        server.setGames(games);
        ASSERT_GT(server.start(), 0);
        PromoServerUrl::set(server.baseUrl());
        // A static switch that outlives a test, so it is put back to off for each one.
        CAdPopView::setEnableShowEvent(false);
    }
    void TearDown() override
    {
        // The game goes first, while the server it talks to is still running.
        GameTest::TearDown();
        server.stop();
    }
    // Looks only at direct children of the running scene; null when no pop-up is open.
    CAdPopView* onStage() const
    {
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<CAdPopView*>(c)) return t;
        return nullptr;
    }
    // A rectangle of the pop-up's background on screen.
    static Rect onScreen(CAdPopView* pop, const Rect& r)
    {
        // Two opposite corners are converted, which covers both offset and scale; the result is a
        // true box only while the background is not rotated.
        const Vec2 a = pop->getBackground()->convertToWorldSpace(r.origin);
        const Vec2 b = pop->getBackground()->convertToWorldSpace(Vec2(r.getMaxX(), r.getMaxY()));
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
    // Runs from the node's own origin to its content size, so the anchor point does not matter.
    static Rect box(const Node* n)
    {
        const Vec2 a = n->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = n->convertToWorldSpace(Vec2(n->getContentSize().width, n->getContentSize().height));
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
    static bool inside(const Rect& inner, const Rect& outer)
    {
        // Half a point of slack absorbs rounding in the transforms.
        return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
               inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
    }
    // Launch to the selection with the first pop-up open.
    CAdPopView* openWithPopUp()
    {
        launch();
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value;
        // callers check the returned pointer, which is null if nothing opened within 600 frames.
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        for (int i = 0; i < 600 && !onStage(); ++i) step();
        advance(0.5);
        return onStage();
    }
    // The pop-up again, after the first entry's name or icon changed.
    CAdPopView* reopen(CAdPopView* old)
    {
        // The old pointer may dangle after this, so callers overwrite theirs with the result.
        if (old) old->removeFromParent();
        CAdPopView* pop = CAdPopView::create();
        pop->show(nullptr);
        advance(0.5);
        return pop;
    }
    sGamesInfo* first() const
    {
        // Points into the manager's own list, so writes through it reach the next pop-up. The list
        // must not be empty.
        return CSingleton<CMyGamesManager>::getInstance()->getGamesInfoByType(CMyGamesManager::eFullScreen).front();
    }
    void expectNameFits(CAdPopView* pop, const std::string& name)
    {
        Label* label = pop->getNameLabel();
        ASSERT_NE(label, nullptr);
        // In background coordinates this is x 335 to 695 and y 350 to 490.
        const Rect plate = onScreen(pop, Rect(515 - 180, 420 - 70, 360, 140));
        EXPECT_TRUE(inside(box(label), plate)) << name << ": the name spans " << box(label).size.width << " x "
                                               << box(label).size.height << " of a plate " << plate.size.width << " x "
                                               << plate.size.height;
        EXPECT_GE(label->getSystemFontSize(), CAdPopView::kNameMinFontSize) << name;
        const std::string shown = label->getString();
        if (shown != name) {
            const std::string ellipsis = "\u2026";
            // Also keeps the subtractions below from wrapping round. Sizes here are bytes, and the
            // ellipsis takes three in UTF-8.
            ASSERT_GT(shown.size(), ellipsis.size()) << name;
            EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << shown;
            const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
            EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "'" << shown << "' starts the name '" << name << "'";
        }
    }
    promo::PromoServer server;
};

TEST_F(PromotionPopUpLayoutTest, ANameOfAnyLengthStaysInsideItsPlate)
{
    CAdPopView* pop = openWithPopUp();
    ASSERT_NE(pop, nullptr);
    expectNameFits(pop, kLongName);
    EXPECT_LT(pop->getNameLabel()->getSystemFontSize(), 50.0f) << "set smaller";

    // A name that fits, a single word with no space to break at, a very long one, and one without
    // spaces in multi-byte characters.
    const std::string names[] = {
        "Pony Parlour",
        "Supercalifragilisticexpialidociousprincesswedding",
        "The Enchanted Princess Royal Castle Grand Wedding Dress Up Makeover Salon Deluxe Edition",
        "公主城堡皇家婚礼换装化妆沙龙豪华版第二季精彩继续",
    };
    for (const std::string& name : names) {
        first()->name = name;
        pop = reopen(pop);
        expectNameFits(pop, name);
    }
    // Back to a short name after the long ones: the reduced size must not carry over.
    first()->name = "Pony Parlour";
    pop = reopen(pop);
    EXPECT_EQ(pop->getNameLabel()->getString(), "Pony Parlour");
    EXPECT_EQ(pop->getNameLabel()->getSystemFontSize(), 50.0f) << "a short name keeps its size";
}

void writePng(const std::string& path, int w, int h)
{
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 90;
        px[i + 1] = 160;
        px[i + 2] = 230;
        px[i + 3] = 255;
    }
    // On failure this leaves only the helper; the calling test goes on.
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0) << path;
}

TEST_F(PromotionPopUpLayoutTest, AnIconOfAnySizeFillsItsFrame)
{
    CAdPopView* pop = openWithPopUp();
    ASSERT_NE(pop, nullptr);
    // In background coordinates this is x 52.5 to 322.5 and y 275 to 545.
    const Rect frame = onScreen(pop, Rect(187.5f - 135, 410 - 135, 270, 270));
    struct Picture {
        int w, h;
    };
    // 1024 × 768: as large as an icon the game accepts (PromoLimits) and far larger than its frame.
    for (const Picture& p : {Picture{96, 96}, Picture{16, 16}, Picture{1024, 768}, Picture{300, 600}}) {
        writePng(first()->localPath, p.w, p.h);
        // The path stays the same for each picture, so a cached texture would hide the new file.
        Director::getInstance()->getTextureCache()->removeAllTextures(); // as after a restart
        pop = reopen(pop);
        const Rect icon = box(pop->getIcon());
        EXPECT_TRUE(inside(icon, frame)) << p.w << "x" << p.h << ": the icon spans " << icon.size.width << " x "
                                         << icon.size.height << " of a frame " << frame.size.width;
        // Only the longer side can fill the square: 0.85 of 270 is 229.5, so the 16 × 16 picture
        // must grow more than 14 times, while 300 × 600 reaches it in height alone.
        EXPECT_GE(std::max(icon.size.width, icon.size.height), 0.85f * frame.size.width) << p.w << "x" << p.h;
        EXPECT_NEAR(icon.size.width / icon.size.height, float(p.w) / float(p.h), 0.01f) << "not stretched";
    }
}

} // namespace
