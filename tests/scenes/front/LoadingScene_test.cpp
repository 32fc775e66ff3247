// The loading scene: eleven asynchronous texture loads, one hand-over on the
// eleventh completion, frames registered, the back key ignored.
#include "scenes/front/LoadingScene.h"
#include "scenes/front/ChooseScene.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using namespace eng;

namespace {

class LoadingSceneTest : public testsupport::HeadlessTest {
protected:
    size_t handovers() const { return Trace::instance().captured("handover").size(); }
    // Steps frames until the hand-over or `frames` frames.
    void stepUntilHandover(int frames = 120)
    {
        for (int i = 0; i < frames && handovers() == 0; ++i) step();
    }
};

TEST_F(LoadingSceneTest, HandsOverOnceOnTheEleventhCompletionWhateverTheOrder)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        Trace::instance().clearCaptured();
        auto* scene = LoadingScene::create();
        std::vector<int> order(11);
        for (int i = 0; i < 11; ++i) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), rng);
        for (size_t i = 0; i < order.size(); ++i) {
            // The texture handed in does not matter, not even a failed load's null.
            scene->loadedCallback(order[i] % 3 == 0 ? nullptr : Texture2D::getWhite());
            EXPECT_EQ(handovers(), i == 10 ? 1u : 0u) << "completion " << i + 1;
        }
    }
}

TEST_F(LoadingSceneTest, ShowsTheLogoOnWhiteAndRegistersEveryAtlas)
{
    RefPtr<LoadingScene> scene = LoadingScene::create(); // kept past its replacement
    runScene(scene.get());
    ASSERT_NE(scene->getChildByName("containlayer"), nullptr);
    EXPECT_EQ(pixelAt(5, 5), (testsupport::Pixel{255, 255, 255, 255}));
    stepUntilHandover();
    EXPECT_EQ(handovers(), 1u);
    EXPECT_EQ(scene->getLoadedCount(), 11);
    auto* cache = Director::getInstance()->getTextureCache();
    for (const char* t : LoadingScene::kTextures) EXPECT_NE(cache->getTextureForKey(t), nullptr) << t;
    EXPECT_GE(SpriteFrameCache::getInstance()->size(), 11u);
    step(30);
    EXPECT_EQ(handovers(), 1u) << "no second hand-over";
}

// The atlases the asset generator wrote: every property list in img/, each
// with its picture of the same name.
std::set<std::string> generatedAtlases(const std::string& root)
{
    std::set<std::string> atlases;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root + "/img", ec))
        if (e.is_regular_file() && e.path().extension() == ".plist") atlases.insert("img/" + e.path().filename().string());
    return atlases;
}

std::string pictureOf(const std::string& atlas) { return atlas.substr(0, atlas.size() - 6) + ".png"; }

// Compared with what the asset generator produced, not with the scene's own
// lists: an atlas left out, one asked for that is not generated, or a frame
// registered against another sheet's texture all show here.
TEST_F(LoadingSceneTest, LoadsExactlyTheAtlasesTheAssetGeneratorWrote)
{
    const std::set<std::string> atlases = generatedAtlases(assetDir());
    ASSERT_FALSE(atlases.empty()) << "no atlases in " << assetDir() << "/img: was the asset generator run?";
    std::set<std::string> pictures;
    for (const auto& a : atlases) {
        pictures.insert(pictureOf(a));
        EXPECT_TRUE(std::filesystem::exists(assetDir() + "/" + pictureOf(a))) << a << " has no picture";
    }

    runScene(LoadingScene::create());
    stepUntilHandover();
    ASSERT_EQ(handovers(), 1u);
    auto* cache = Director::getInstance()->getTextureCache();
    for (const auto& p : pictures) EXPECT_NE(cache->getTextureForKey(p), nullptr) << p << " generated but never loaded";
    for (const char* t : LoadingScene::kTextures) EXPECT_EQ(pictures.count(t), 1u) << t << " loaded but never generated";
    EXPECT_EQ(std::set<std::string>(std::begin(LoadingScene::kTextures), std::end(LoadingScene::kTextures)), pictures);
    EXPECT_EQ(std::set<std::string>(std::begin(LoadingScene::kAtlases), std::end(LoadingScene::kAtlases)), atlases);

    // Every frame the generator put in a sheet is registered, on that sheet's texture.
    std::ifstream inventory(assetDir() + "/inventory.txt");
    ASSERT_TRUE(inventory) << "no inventory.txt in " << assetDir();
    std::string line;
    size_t frames = 0;
    auto* frameCache = SpriteFrameCache::getInstance();
    while (std::getline(inventory, line)) {
        std::istringstream words(line);
        std::string kind, name, atlas;
        if (!(words >> kind >> name >> atlas) || kind != "frame") continue;
        ++frames;
        EXPECT_EQ(atlases.count(atlas), 1u) << name << " is in an atlas not in img/: " << atlas;
        SpriteFrame* f = frameCache->getSpriteFrameByName(name);
        ASSERT_NE(f, nullptr) << name << " of " << atlas << " is not registered";
        EXPECT_EQ(f->getTexture(), cache->getTextureForKey(pictureOf(atlas))) << name << " is not on " << pictureOf(atlas);
    }
    EXPECT_GT(frames, 0u);
    EXPECT_EQ(frameCache->size(), frames) << "no frame beyond the generated ones";
}

TEST_F(LoadingSceneTest, TheSelectionsPicturesAreDecodedWithTheAtlases)
{
    runScene(LoadingScene::create());
    auto* cache = Director::getInstance()->getTextureCache();
    // On its way in the background, not left for the selection to decode on the spot.
    EXPECT_EQ(cache->pendingAsyncLoads(), int(std::size(LoadingScene::kTextures) + std::size(ChooseScene::kPictures)));
    stepUntilHandover();
    ASSERT_EQ(handovers(), 1u);
    EXPECT_EQ(cache->pendingAsyncLoads(), 0);
    for (const char* p : ChooseScene::kPictures) EXPECT_NE(cache->getTextureForKey(p), nullptr) << p;
}

TEST_F(LoadingSceneTest, WithEveryTextureCachedTheHandOverIsImmediate)
{
    auto* cache = Director::getInstance()->getTextureCache();
    for (const char* t : LoadingScene::kTextures) ASSERT_NE(cache->addImage(t), nullptr) << t;
    runScene(LoadingScene::create());
    EXPECT_EQ(handovers(), 1u);
}

TEST_F(LoadingSceneTest, TheBackKeyDoesNothing)
{
    runScene(LoadingScene::create());
    ASSERT_EQ(Director::getInstance()->getRunningSceneClassName(), "LoadingScene");
    key(EventKeyboard::KeyCode::KEY_BACK); // a base scene would pop itself and end the game
    key(EventKeyboard::KeyCode::KEY_MENU);
    step();
    EXPECT_FALSE(Director::getInstance()->isEnded());
    EXPECT_EQ(handovers(), 1u) << "the loading went on to its hand-over";
}

// A package with a missing logo, missing atlases, a corrupt texture and a
// malformed plist still loads to the end.
TEST_F(LoadingSceneTest, MissingOrBrokenAssetsNeverStopTheLoading)
{
    std::string root = tempDir() + "pkg/";
    std::filesystem::create_directories(root + "img");
    // One good atlas: a 4 × 4 red texture with one frame.
    std::vector<uint8_t> red(4 * 4 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) { red[i] = 255; red[i + 3] = 255; }
    Image img;
    img.initWithRawData(red.data(), 4, 4);
    ASSERT_TRUE(img.saveToPNG(root + "img/Spa.png"));
    std::ofstream(root + "img/Spa.plist") << "<plist version=\"1.0\"><dict><key>frames</key><dict>"
                                             "<key>Spa/ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                                             "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>"
                                             "<key>Spa/outside.png</key><dict><key>frame</key><string>{{2,2},{9,9}}</string></dict>"
                                             "</dict></dict></plist>";
    std::ofstream(root + "img/Photo.png") << "this is not a png";
    ASSERT_TRUE(img.saveToPNG(root + "img/Dialog.png"));
    std::ofstream(root + "img/Dialog.plist") << "<plist><dict><key>frames</key><dict><unclosed>";
    FileUtils::getInstance().setResourceRoot(root);

    testsupport::LogCapture logged;
    RefPtr<LoadingScene> scene = LoadingScene::create();
    runScene(scene.get());
    stepUntilHandover();

    EXPECT_EQ(handovers(), 1u);
    auto* frames = SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("Spa/ok.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("Spa/outside.png"), nullptr) << "a frame outside its texture is refused";
    EXPECT_TRUE(logged.mentions("logo.png"));
    EXPECT_TRUE(logged.mentions("img/Photo.png"));
    EXPECT_TRUE(logged.mentions("img/Dialog.plist"));
    EXPECT_TRUE(logged.mentions("img/MakeUp.png"));
    // A sprite of the corrupt picture is simply empty.
    auto* broken = Sprite::create("img/Photo.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size::ZERO);
}

} // namespace
