// The node utility functions: frames before files, empty sprites for missing
// pictures, nine-slice preferred sizes, the label factory's settings, effect
// names and their default extension, both split rules and the fractional
// placement helpers.
#include "app/Audio.h"
#include "app/CStrinCfg.h"
#include "app/GameData.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "gui/vaqUiGlobalData.h"
#include "scene/vaqNodeUtils.h"
#include "engine/base/UserDefault.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Trace.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "support/HeadlessTest.h"
#include "support/LocalTime.h"
#include <filesystem>
#include <fstream>
#include <set>
#include "engine/render/TextureCache.h"

using namespace eng;
using testsupport::Pixel;

namespace {

// The length test must come first: with a tail longer than s the unsigned subtraction would wrap
// and compare would throw. For "click.wav" and ".wav" the comparison starts at 9 - 4 = 5.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A completion that counts how often it ran.
class CountingAction : public ActionInstant {
public:
    static CountingAction* create(int* runs)
    {
        auto* a = new CountingAction();
        a->_runs = runs;
        a->autorelease();
        return a;
    }
    void update(float) override { ++*_runs; }
    // A clone shares the counter, so runs of a copy are counted together with runs of the
    // original.
    CountingAction* clone() const override { return create(_runs); }

private:
    // Borrowed, not owned: the tests pass the address of a local, which must outlive the action
    // and its clones.
    int* _runs = nullptr;
};

using testsupport::localTime;

// Gives each test a recording audio backend, three solid-colour pictures on the search path and no
// album copier. One picture name exists both as a file and as a cached frame with another size and
// colour, so a result shows which source it came from.
class NodeUtilsTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        SimpleAudioEngine::end();
        auto backend = std::make_unique<RecordingAudioBackend>();
        // Taken before the move, because the engine owns the backend afterwards; the pointer must
        // not be used once TearDown has ended the engine.
        rec = backend.get();
        SimpleAudioEngine::getInstance()->setBackend(std::move(backend));

        // Loose pictures beside the packaged ones: "both.png" (8 × 4, red) is
        // also registered as a frame (16 × 16, blue) of the sprite-frame cache.
        pictures = tempDir() + "pictures/";
        std::filesystem::create_directories(pictures);
        writePng(pictures + "both.png", 8, 4, {255, 0, 0, 255});
        writePng(pictures + "file.png", 6, 10, {0, 255, 0, 255});
        writePng(pictures + "blue.png", 16, 16, {0, 0, 255, 255});
        // Has to precede the addImage call, which finds blue.png by its bare name through this
        // search path.
        FileUtils::getInstance().addSearchPath(pictures);
        Texture2D* blue = Director::getInstance()->getTextureCache()->addImage("blue.png");
        ASSERT_NE(blue, nullptr);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(blue, Rect(0, 0, 16, 16)),
                                                        "both.png");
    }
    void TearDown() override
    {
        vaq_SetCopyPictureHandler(previousCopier); // the platform facade installs itself once
        SimpleAudioEngine::end();
        HeadlessTest::TearDown();
    }
    static void writePng(const std::string& path, int w, int h, Pixel p)
    {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
        Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h));
        ASSERT_TRUE(image.saveToPNG(path));
    }
    // Draws `node` at the window centre over black and reads the centre pixel.
    Pixel drawnAtCentre(Node* node)
    {
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        // Enlarges even the 6 × 10 picture to 60 × 100 points, so it covers the centre pixel with
        // room to spare; an empty sprite has no size to enlarge and leaves the black layer
        // visible.
        node->setScale(10);
        vaq_ToNodeCenter(node, nullptr);
        scene->addChild(node);
        runScene(scene);
        step();
        return pixelAt(360, 640);
    }
    RecordingAudioBackend* rec = nullptr;
    std::string pictures;
    // Initialised when the fixture is constructed, before SetUp: the call removes the installed
    // copier and returns it, so tests start without one and TearDown can put it back.
    vaqCopyPictureHandler previousCopier = vaq_SetCopyPictureHandler(nullptr);
};

TEST_F(NodeUtilsTest, SpritesComeFromFramesThenFilesElseEmpty)
{
    struct Case {
        const char* name;
        Size size;
        const char* nodeName;
        Pixel drawn;
    } cases[] = {
        {"both.png", Size(16, 16), "both.png", {0, 0, 255, 255}}, // the cached frame wins over the file
        {"file.png", Size(6, 10), "file.png", {0, 255, 0, 255}},
        {"", Size(0, 0), "", {0, 0, 0, 255}},
        {"missing.png", Size(0, 0), "", {0, 0, 0, 255}}, // empty, and without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = vaq_CreateSprite(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), c.size);
        EXPECT_EQ(s->getName(), c.nodeName);
        EXPECT_EQ(drawnAtCentre(s), c.drawn);
    }
}

TEST_F(NodeUtilsTest, SpriteFramesAreNeverNull)
{
    EXPECT_EQ(vaq_GetSpriteFrame("both.png"), SpriteFrameCache::getInstance()->getSpriteFrameByName("both.png"));
    struct Case {
        const char* name;
        Size size;
    } cases[] = {{"file.png", Size(6, 10)}, {"", Size(0, 0)}, {"missing.png", Size(0, 0)}};
    for (const Case& c : cases) {
        SpriteFrame* f = vaq_GetSpriteFrame(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->getOriginalSize(), c.size) << c.name;
    }
    // A frame made from a file draws that file.
    Sprite* s = Sprite::createWithSpriteFrame(vaq_GetSpriteFrame("file.png"));
    EXPECT_EQ(drawnAtCentre(s), (Pixel{0, 255, 0, 255}));
}

TEST_F(NodeUtilsTest, NineSliceSpritesTakeThePreferredSizeOnlyWhenBothSidesArePositive)
{
    struct Case {
        const char* name;
        Size preferred, size;
    } cases[] = {
        {"file.png", Size(0, 50), Size(6, 10)},       {"file.png", Size(40, 0), Size(6, 10)},
        {"file.png", Size(-1, 50), Size(6, 10)},      {"file.png", Size(40, 50), Size(40, 50)},
        {"both.png", Size(0, 0), Size(16, 16)},       {"missing.png", Size(0, 0), Size(0, 0)},
    };
    // One side at zero or below discards the whole preferred size: 0 × 50 keeps the picture's 6 ×
    // 10, and the positive 50 is not applied on its own.
    for (const Case& c : cases) {
        Scale9Sprite* s = vaq_CreateScale9Sprite(c.name, c.preferred);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), c.size) << c.name << " preferred " << c.preferred.width << "x"
                                               << c.preferred.height;
    }
}

TEST_F(NodeUtilsTest, LabelsUseTheWidgetLibrarysFontSizeAndColour)
{
    vaqUiGlobalData* g = vaqUiGlobalData::getInstance();
    ASSERT_EQ(g->fontName, "fonts/jianti.ttf") << "the packaged font is found";
    Label* label = vaq_CreateLabel("Salon");
    EXPECT_EQ(label->getString(), "Salon");
    EXPECT_EQ(label->getSystemFontName(), "fonts/jianti.ttf");
    // The label keeps the configured name and the file it resolved to separately; the check
    // compares the end of the path, as the part before it depends on where the resources lie.
    EXPECT_TRUE(endsWith(label->getFontFile(), "jianti.ttf")) << label->getFontFile();
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 30);
    EXPECT_EQ(label->getTextColor(), Color4B(0, 0, 0, 255));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::TOP);
    EXPECT_EQ(label->getDimensions(), Size::ZERO);

    g->fontName = "DengXian";
    g->fontSize = 50;
    g->textColor = Color3B(255, 0, 0);
    label = vaq_CreateLabel("沙龙");
    EXPECT_EQ(label->getSystemFontName(), "DengXian");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 50);
    EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(NodeUtilsTest, EffectNamesWithoutADotGetTheDefaultExtension)
{
    struct Case {
        const char* ext;
        const char* name;
        bool loop;
        const char* played; // "" for silence
    } cases[] = {
        {".wav", "music/click", false, "music/click.wav"},
        {".wav", "music/click.wav", true, "music/click.wav"},
        {".wav", "music/pay.mp3", false, "music/pay.mp3"},
        {".mp3", "music/pay", false, "music/pay.mp3"},
        {".wav", "music/pay", false, ""}, // there is no pay.wav
    };
    // The effect helper consults no sound switch.
    Audio::getInstance()->setSoundCanPlay(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vaqUiGlobalData::getInstance()->effectExt = c.ext;
        rec->stopAllEffects();
        vaq_PlayEffect(c.name, c.loop);
        auto effects = rec->playingEffects();
        // An empty expectation stands for a name that matches no file once its extension is added:
        // music/pay becomes music/pay.wav, and nothing may be playing.
        if (!*c.played) {
            EXPECT_TRUE(effects.empty());
            continue;
        }
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_TRUE(endsWith(effects[0].path, c.played)) << effects[0].path;
        EXPECT_EQ(effects[0].loop, c.loop);
        EXPECT_FLOAT_EQ(effects[0].pitch, 1.0f);
        EXPECT_FLOAT_EQ(effects[0].pan, 0.0f);
        EXPECT_FLOAT_EQ(effects[0].gain, 1.0f);
    }
}

TEST_F(NodeUtilsTest, SplitStringDropsThePieceAfterTheLastSeparator)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V pieces;
    } cases[] = {
        {"a,b,c", {"a", "b"}}, {"a,b,", {"a", "b"}}, {"a,b", {"a"}}, {"", {}},
        {",", {""}},           {",,", {"", ""}},     {"a", {}},      {"com.a;com.b;", {}},
    };
    // A piece counts once a separator follows it: "a,b,c" loses c, "a" gives nothing, and ","
    // gives one empty piece. A list therefore needs a closing separator to keep its last entry, as
    // "com.a;com.b;" does.
    for (const Case& c : cases) EXPECT_EQ(splitString(c.text, ","), c.pieces) << '"' << c.text << '"';
    EXPECT_EQ(splitString("com.a;com.b;", ";"), (V{"com.a", "com.b"}));
    // The separator is matched as a whole string, not as a set of characters; otherwise an empty
    // piece would appear between the two colons.
    EXPECT_EQ(splitString("a::b::c", "::"), (V{"a", "b"}));
}

TEST_F(NodeUtilsTest, PlacementIsAFractionOfTheParentOrTheWindow)
{
    // The last two numbers become the window size the placement helpers use, so half the window is
    // 360, 780 and a quarter of its height is 390.
    setFrame(1080, 1920, 720, 1560);
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    EXPECT_EQ(perVec(0.5f, 0.5f, nullptr), Vec2(360, 780));
    EXPECT_EQ(perVec(0.5f, 0.25f, parent), Vec2(100, 25));
    EXPECT_EQ(perVec2(0.5f, 0.25f, parent), Vec2(100, 25));
    EXPECT_EQ(perVec2(1.0f, 0.25f), Vec2(720, 390));
    // Fractions above one are not clamped: 2.0 of a height of 20 gives 40, outside the given size.
    EXPECT_EQ(perVec2(0.5f, 2.0f, Size(50, 20)), Vec2(25, 40));

    Node* child = Node::create();
    vaq_ToNodeCenter(child, parent);
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));
    vaq_ToNodeCenter(child, nullptr);
    EXPECT_EQ(child->getPosition(), Vec2(360, 780));
}

// 40 × 30 of red with a 6 × 10 green picture 5 points in from the bottom-left.
Node* makePhoto()
{
    Node* photo = Node::create();
    photo->setContentSize(Size(40, 30));
    photo->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 40, 30));
    Sprite* green = vaq_CreateSprite("file.png");
    // With the anchor in the corner the position names the bottom-left pixel, so green covers x 5
    // to 10 and y 5 to 14 counted from the bottom, which the pixel checks on the saved file rely
    // on.
    green->setAnchorPoint(Vec2(0, 0));
    green->setPosition(Vec2(5, 5));
    photo->addChild(green);
    return photo;
}

TEST_F(NodeUtilsTest, SavingWithoutANameWritesTheLocalTimeIntoTheDataDirectory)
{
    // Fixes the clock, so that the file name, built from the time when none is given, is known in
    // advance.
    GameData::setTimeSource([] { return localTime(2017, 3, 3, 9, 5, 3); });
    int runs = 0;
    vaq_SaveToFile(makePhoto(), CountingAction::create(&runs), "", false, false);
    EXPECT_EQ(runs, 0) << "the completion waits for the file";
    // The save finishes some frames later; the loop stops at the completion and gives up after ten
    // steps, so a lost completion fails the test instead of hanging it.
    for (int i = 0; i < 10 && runs == 0; ++i) step();
    ASSERT_EQ(runs, 1);

    const std::string path = tempDir() + "2017_3_3_9_5_3.png";
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("preSaveImageFile"), path);
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    ASSERT_EQ(image.getWidth(), 40);
    ASSERT_EQ(image.getHeight(), 30);
    // Image rows run from the top while node coordinates run from the bottom, hence the 29 - y in
    // the calls. Pixel (5, 24) starts at byte 4 * (24 * 40 + 5) = 3860.
    auto px = [&](int x, int yFromTop) {
        const uint8_t* p = image.getData().data() + 4 * (size_t(yFromTop) * 40 + size_t(x));
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(px(39, 29), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(px(5, 29 - 5), (Pixel{0, 255, 0, 255})) << "the green picture's bottom-left pixel";
    EXPECT_EQ(px(10, 29 - 14), (Pixel{0, 255, 0, 255})) << "its top-right pixel";
    // One pixel beyond the right edge of the green and, in the next check, the left edge must be
    // red again, which pins down its width of six and rules out a shift.
    EXPECT_EQ(px(11, 29 - 14), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(px(4, 29 - 5), (Pixel{255, 0, 0, 255}));

    step(10);
    EXPECT_EQ(runs, 1) << "the completion runs once";
    EXPECT_EQ(vaq_PhotoFileName(localTime(2017, 12, 31, 23, 59, 59)), "2017_12_31_23_59_59.png");
}

TEST_F(NodeUtilsTest, TheAlbumCopyIsReportedInAMessageBox)
{
    struct Case {
        int copier; // -1 none installed, 0 fails, 1 copies
        bool showMessage;
        const char* message; // null: no message box
    } cases[] = {
        {1, true, "Your photo has been saved to the album!"},
        {0, true, "The photo could not be saved. Please try again."},
        {-1, true, "The photo could not be saved. Please try again."},
        {1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "copier " << c.copier << ", message " << c.showMessage);
        Trace::instance().clearCaptured();
        std::vector<std::string> copied;
        if (c.copier < 0) {
            vaq_SetCopyPictureHandler(nullptr);
        } else {
            // The handler refers to this row's vector, so the save has to finish within the row;
            // the next row or TearDown replaces the handler before another save can call it.
            vaq_SetCopyPictureHandler([&copied, ok = c.copier == 1](const std::string& path, const std::string& name) {
                copied.push_back(path + "|" + name);
                return ok;
            });
        }
        vaq_SaveToFile(makePhoto(), nullptr, "look.png", true, c.showMessage);
        step(5);
        EXPECT_EQ(copied, c.copier >= 0 ? std::vector<std::string>{tempDir() + "look.png|look.png"}
                                         : std::vector<std::string>{});
        auto boxes = Trace::instance().captured("messagebox");
        if (!c.message) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("\"title\":\"\""), std::string::npos) << boxes[0];
    }
}

// A completion that writes down the path the save stored.
class PathRecorder : public ActionInstant {
public:
    static PathRecorder* create(std::vector<std::string>* paths)
    {
        auto* a = new PathRecorder();
        a->_paths = paths;
        a->autorelease();
        return a;
    }
    // The fallback "unset" separates a path that was never stored from one stored as an empty
    // string, the sign of a failed save.
    void update(float) override { _paths->push_back(UserDefault::getInstance()->getStringForKey("preSaveImageFile", "unset")); }
    PathRecorder* clone() const override { return create(_paths); }

private:
    std::vector<std::string>* _paths = nullptr;
};

// 20 × 10 of one colour.
Node* plainPhoto(Color4B colour)
{
    Node* photo = Node::create();
    photo->setContentSize(Size(20, 10));
    photo->addChild(LayerColor::create(colour, 20, 10));
    return photo;
}

// Returns the top-left pixel, or a default Pixel when the file cannot be read or is not 20 × 10,
// so a caller's colour check covers loading and size as well.
Pixel firstPixelOf(const std::string& path)
{
    Image image;
    if (!image.initWithImageFile(path) || image.getWidth() != 20 || image.getHeight() != 10) return Pixel{};
    const uint8_t* p = image.getData().data();
    return Pixel{p[0], p[1], p[2], p[3]};
}

TEST_F(NodeUtilsTest, PhotosTakenInOneSecondNeverReplaceEachOther)
{
    // Both saves see the same second, so they start from the same name and one of them has to move
    // on to the -2 suffix.
    GameData::setTimeSource([] { return localTime(2017, 3, 3, 9, 5, 3); });
    const std::string first = tempDir() + "2017_3_3_9_5_3.png";
    const std::string second = tempDir() + "2017_3_3_9_5_3-2.png";
    const std::string third = tempDir() + "2017_3_3_9_5_3-3.png";
    struct Case {
        const char* what;
        std::vector<std::string> folders; // in the way before the saves
        // A set, because which of the two photos gets which name is left open; the colour checks
        // below tie each reported path to its own photo.
        std::set<std::string> paths;      // where the two photos go
    } cases[] = {
        {"two saves in one second", {}, {first, second}},
        {"a folder under the photo's name", {first}, {second, third}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row leaves a photo where the second needs a folder, so the paths are cleared
        // before the folders are made; remove_all takes files and folders alike.
        for (const auto& p : {first, second, third}) std::filesystem::remove_all(p);
        for (const auto& f : c.folders) std::filesystem::create_directory(f);
        std::vector<std::string> red, blue;
        vaq_SaveToFile(plainPhoto(Color4B(255, 0, 0, 255)), PathRecorder::create(&red), "", false, false);
        vaq_SaveToFile(plainPhoto(Color4B(0, 0, 255, 255)), PathRecorder::create(&blue), "", false, false);
        for (int i = 0; i < 20 && (red.empty() || blue.empty()); ++i) step();
        ASSERT_EQ(red.size(), 1u);
        ASSERT_EQ(blue.size(), 1u);
        EXPECT_EQ((std::set<std::string>{red[0], blue[0]}), c.paths) << "two photos under two names";
        EXPECT_EQ(firstPixelOf(red[0]), (Pixel{255, 0, 0, 255})) << red[0];
        EXPECT_EQ(firstPixelOf(blue[0]), (Pixel{0, 0, 255, 255})) << blue[0];
        for (const auto& f : c.folders) EXPECT_TRUE(std::filesystem::is_directory(f));
    }
}

TEST_F(NodeUtilsTest, APictureThatCannotBeWrittenIsAFailureAndLeavesNoFile)
{
    // A folder where the named picture should go: the save fails, and says so.
    std::filesystem::create_directory(tempDir() + "look.png");
    std::vector<std::string> copied, stored;
    // This copier would succeed, so an empty list proves it was not called, and the failure
    // message comes from the write and not from the copy.
    vaq_SetCopyPictureHandler([&copied](const std::string& path, const std::string&) {
        copied.push_back(path);
        return true;
    });
    Trace::instance().clearCaptured();
    vaq_SaveToFile(makePhoto(), PathRecorder::create(&stored), "look.png", true, true);
    // The completion runs after a failed save too, and that is what ends this loop; code waiting
    // for a save can rely on it.
    for (int i = 0; i < 20 && stored.empty(); ++i) step();
    EXPECT_EQ(stored, std::vector<std::string>{""}) << "no path: nothing was written";
    EXPECT_TRUE(copied.empty()) << "nothing to copy into the album";
    auto boxes = Trace::instance().captured("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("The photo could not be saved. Please try again."), std::string::npos) << boxes[0];
    EXPECT_TRUE(std::filesystem::is_directory(tempDir() + "look.png"));
    // A temporary would carry the picture's name plus a dot and a suffix; the folder look.png
    // itself has no further dot and passes.
    for (const auto& e : std::filesystem::directory_iterator(tempDir()))
        EXPECT_EQ(e.path().filename().string().find("look.png."), std::string::npos) << "no temporary: " << e.path();
}

TEST_F(NodeUtilsTest, StartUpRemovesOnlyThePhotosTemporaries)
{
    // A photo name is six numbers joined by underscores, with an optional dash and counter, then
    // .png. The names rejected below include one with five numbers, one with seven and one with a
    // dash but no counter.
    EXPECT_TRUE(vaq_IsPhotoFileName("2017_3_3_9_5_3.png"));
    EXPECT_TRUE(vaq_IsPhotoFileName("2027_12_31_23_59_59-12.png"));
    for (const char* other : {"", "2017_3_3_9_5.png", "2017_3_3_9_5_3.jpg", "2017_3_3_9_5_3-.png", "icon.png",
                              "2017_3_3_9_5_3_7.png", "a2017_3_3_9_5_3.png", "2017_3_3_9_5_3.png.png"})
        EXPECT_FALSE(vaq_IsPhotoFileName(other)) << other;
    const std::string dir = FileUtils::getInstance().getWritablePath();
    for (const char* n : {"2017_3_3_9_5_3.png.tmp-Ab12Cd", "2017_3_3_9_5_3-2.png.part", "icon_1.png.part",
                          "2017_3_3_9_5_3.png", "notes.tmp-Ab12Cd"})
        std::ofstream(dir + n) << "x";
    // Of the five files, two are a photo name followed by a temporary suffix. icon_1.png.part has
    // such a suffix without a photo name, and the finished photo has no suffix, so both stay.
    EXPECT_EQ(vaq_RemoveStalePhotoTemporaries(), 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "2017_3_3_9_5_3.png.tmp-Ab12Cd"));
    EXPECT_FALSE(std::filesystem::exists(dir + "2017_3_3_9_5_3-2.png.part"));
    for (const char* n : {"icon_1.png.part", "2017_3_3_9_5_3.png", "notes.tmp-Ab12Cd"})
        EXPECT_TRUE(std::filesystem::exists(dir + n)) << n;
}

TEST_F(NodeUtilsTest, ANodeWithoutSizeSavesNothingButStillCompletes)
{
    // Plants a path from an earlier save, so that the empty string at the end proves this save
    // overwrote it, not that nothing was ever stored.
    UserDefault::getInstance()->setStringForKey("preSaveImageFile", tempDir() + "earlier.png");
    int runs = 0;
    vaq_SaveToFile(Node::create(), CountingAction::create(&runs), "", false, false);
    // Both the node and the completion may be null: the call has to come through the following
    // frames, and the count stays at one from the save before it.
    vaq_SaveToFile(nullptr, nullptr, "", false, false);
    step(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("preSaveImageFile", "unset"), "")
        << "no earlier picture is taken for this one";
}

} // namespace
