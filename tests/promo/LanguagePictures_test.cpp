// The pictures with words in them, in the player's language: on a Chinese
// device the promotion manager adds the "chinese" folder to the search paths,
// and every picture that carries words ("More Games", "Install", "Quit",
// "Play", the rate prompt, "Save", the promotion posters, the title, "Start",
// the home menu's cards, the logo) is the Chinese one found there; elsewhere
// the English one. Drawn as the game looks them up, read back and compared
// with the packaged file.
#include "scene/vaqNodeUtils.h"
#include "support/FramePixels.h"
#include "support/GameTest.h"
#include <cstdlib>
#include <stb/stb_image.h>
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

using namespace eng;
using testsupport::Pixel;

namespace {

const char* const kWordPictures[] = {
    "ad_title.png",          "ad_install.png",         "ad_tc.png",              "ad_zw.png",
    "gave_1.png",            "gave_2.png",             "later.png",              "Photo/baocun.png",
    "biaoti.png",            "logo.png",               "img/Choose/kaishianniu.png", "img/Choose/spa.png",
    "img/Choose/makeup.png", "img/Choose/dressup.png", "img/tuijian/AD_bg_01.jpg", "img/tuijian/AD_bg_02.jpg",
    "img/tuijian/AD_bg_03.jpg",
};

struct Language {
    const char* code;
    const char* folder; // where its pictures are packaged
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.code; }

class LanguagePicturesTest : public testsupport::GameTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override
    {
        setenv("SALON_LANGUAGE", GetParam().code, 1);
        GameTest::SetUp();
    }
    void TearDown() override
    {
        GameTest::TearDown();
        unsetenv("SALON_LANGUAGE");
    }
};

TEST_P(LanguagePicturesTest, EveryPictureWithWordsIsTheOneOfThePlayersLanguage)
{
    setFrame(720, 1280); // a point is a pixel
    launch();
    ASSERT_TRUE(runUntilScene("ChooseScene")); // every atlas loaded: their frames are looked up first
    Scene* stage = Scene::create();
    stage->addChild(LayerColor::create(Color4B(255, 0, 255, 255), 720, 1280));
    runScene(stage);
    const Vec2 at(20, 20); // a picture's bottom-left corner, on a whole pixel: the frame is the design size
    for (const char* name : kWordPictures) {
        const std::string file = assetDir() + "/" + GetParam().folder + name;
        int w = 0, h = 0, n = 0;
        unsigned char* packaged = stbi_load(file.c_str(), &w, &h, &n, 4);
        ASSERT_NE(packaged, nullptr) << "no " << file;
        Sprite* shown = vaq_CreateSprite(name);
        shown->setAnchorPoint(Vec2::ZERO);
        shown->setPosition(at);
        stage->addChild(shown);
        step();
        const testsupport::FramePixels frame(view());
        int compared = 0, different = 0;
        for (int row = 0; row < h; row += 3)
            for (int col = 0; col < w; col += 3) {
                const unsigned char* p = packaged + (size_t(row) * size_t(w) + size_t(col)) * 4;
                if (p[3] != 255) continue;
                ++compared;
                const Pixel drawn = frame.pixel(int(at.x) + col, int(at.y) + (h - 1 - row));
                different += !testsupport::near(drawn, Pixel{p[0], p[1], p[2], 255}, 4);
            }
        stbi_image_free(packaged);
        shown->removeFromParent();
        EXPECT_GT(compared, 100) << name;
        EXPECT_LE(different, compared / 100) << name << ": " << different << " of " << compared << " points are not "
                                             << GetParam().folder << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagePicturesTest, ::testing::Values(Language{"zh", "chinese/"}, Language{"en", ""}),
                         [](const ::testing::TestParamInfo<Language>& i) { return std::string(i.param.code); });

} // namespace
