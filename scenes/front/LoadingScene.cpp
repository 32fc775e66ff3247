#include "scenes/front/LoadingScene.h"
#include "scenes/front/ChooseScene.h"
#include "scenes/makeup/ShaderSprite.h"
#include "promo/CMyGamesManager.h"
#include "app/Audio.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "engine/base/AssetPacks.h"
#include "engine/base/Director.h"
#include "engine/base/Trace.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

using namespace eng;

const char* const LoadingScene::kTextures[11] = {
    "img/other_icon.png", "img/dress_up_icon.png", "img/DressUp.png", "img/hairStyle.png",
    "img/Spa.png",        "img/MakeUp.png",        "img/MakeUp1.png", "img/MakeUp2.png",
    "img/MakeUp3.png",    "img/Photo.png",         "img/Dialog.png",
};

const char* const LoadingScene::kAtlases[11] = {
    "img/Spa.plist",     "img/other_icon.plist", "img/hairStyle.plist", "img/MakeUp.plist",
    "img/DressUp.plist", "img/MakeUp1.plist",    "img/MakeUp2.plist",   "img/MakeUp3.plist",
    "img/dress_up_icon.plist", "img/Photo.plist", "img/Dialog.plist",
};

LoadingScene* LoadingScene::create() { return eng::twoPhaseCreate(new LoadingScene(), &LoadingScene::init); }

LoadingScene* LoadingScene::createWaitingFor(const std::string& pack, std::function<Scene*()> next)
{
    LoadingScene* s = create();
    if (!s) return nullptr;
    s->_waitingFor = pack;
    s->_next = std::move(next);
    return s;
}

namespace {
// "img/Spa.png" → "img/Spa.plist".
std::string atlasOf(const char* texture)
{
    std::string atlas(texture);
    atlas.replace(atlas.size() - 4, 4, ".plist");
    return atlas;
}

// A sheet's files are here (not on their way in a pack).
bool sheetIsHere(const char* texture)
{
    auto& packs = AssetPacks::instance();
    return packs.packOnItsWay(texture).empty() && packs.packOnItsWay(atlasOf(texture)).empty();
}
} // namespace

bool LoadingScene::picturesReady(const std::string& pack)
{
    if (!AssetPacks::instance().hasArrived(pack)) return false;
    auto* frames = SpriteFrameCache::getInstance();
    for (const char* t : kTextures)
        if (sheetIsHere(t) && !frames->hasSpriteFramesFromFile(atlasOf(t))) return false;
    return true;
}

LoadingScene::~LoadingScene()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void LoadingScene::onEnter()
{
    CSceneEx::onEnter();
    _loaded = 0;
    initView();
}

void LoadingScene::initView()
{
    auto* layer = LayerColor::create(Color4B(255, 255, 255, 255));
    layer->setName("containlayer");
    addChild(layer);
    // The loads start before anything else is built, so the loaders begin at once.
    const bool loading = _waitingFor.empty();
    if (loading) startLoads();
    // The music starts when the loading ends.
    Audio::getInstance()->prepare();

    Size win = Director::getInstance()->getWinSize();
    auto* logo = Sprite::create("logo.png");
    logo->setPosition(Vec2(win.width / 2, win.height / 2));
    layer->addChild(logo);

    // The brows and lashes are drawn with the tint program. The software
    // renderer compiles a program for real at its first draw (tens of
    // milliseconds): draw it here once, a white point on the white screen, so
    // no makeup page stutters later.
    if (auto* tint = ShaderSprite::createWithTexture(Texture2D::getWhite(), SHADER_COLOR_OVERLAY)) {
        tint->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        tint->setBlendColor4F(Color4F(1, 1, 1, 1));
        tint->setPosition(Vec2(0.5f, 0.5f));
        tint->setName("tintWarmUp");
        layer->addChild(tint);
    }

    if (loading) return;
    // Kept alive until its pack arrives: the director holds it only while it runs.
    retain();
    auto& packs = AssetPacks::instance();
    packs.request(_waitingFor);
    packs.whenArrived(_waitingFor, [this] {
        loadSheets();
        release();
    });
}

void LoadingScene::startLoads()
{
    loadSheets();
    // The selection's own pictures decode alongside (not counted: the
    // selection takes them from the cache, or waits for the one on its way).
    auto* cache = Director::getInstance()->getTextureCache();
    cache->addImagesAsync(std::vector<std::string>(std::begin(ChooseScene::kPictures), std::end(ChooseScene::kPictures)),
                          nullptr);
    // Kept when the scenes that use them are left: every new game comes back to the selection.
    for (const char* p : ChooseScene::kPictures) cache->keepTexture(p);
}

void LoadingScene::loadSheets()
{
    // Every sheet at once, or (where files arrive in packs) those here and not yet loaded.
    std::vector<std::string> textures, atlases;
    auto* frames = SpriteFrameCache::getInstance();
    for (const char* t : kTextures) {
        if (!sheetIsHere(t) || frames->hasSpriteFramesFromFile(atlasOf(t))) continue;
        textures.push_back(t);
        atlases.push_back(atlasOf(t));
    }
    _loaded = 0;
    _requested = int(textures.size());
    if (textures.empty()) {
        loadedCallback(nullptr);
        return;
    }
    // A big atlas's picture is stored in bands that load side by side: its
    // atlas is read first, so the cache knows them before the loads start.
    for (const std::string& atlas : atlases) frames->readAtlas(atlas);
    // The cache retains the scene's completions only through this scene's
    // lifetime on stage: the director keeps the running scene alive.
    retain();
    auto remaining = std::make_shared<int>(_requested);
    Director::getInstance()->getTextureCache()->addImagesAsync(textures, [this, remaining](Texture2D* t) {
        loadedCallback(t);
        if (--*remaining == 0) release();
    });
}

void LoadingScene::loadedCallback(Texture2D*)
{
    ++_loaded;
    if (_loaded < _requested) return;
    if (_loaded > std::max(_requested, 1)) return; // a second entry's loads must not hand over twice
    auto* cache = Director::getInstance()->getTextureCache();
    auto* frames = SpriteFrameCache::getInstance();
    for (const char* atlas : kAtlases) {
        std::string texture(atlas);
        texture.replace(texture.size() - 6, 6, ".png");
        // A sheet still on its way is registered by the loading scene that waits for it.
        if (!sheetIsHere(texture.c_str()) || frames->hasSpriteFramesFromFile(atlas)) continue;
        frames->addSpriteFramesWithFile(atlas, cache->getTextureForKey(texture));
    }
    if (!_next) {
        startGame();
        return;
    }
    Trace::instance().record("handover", {{"from", "LoadingScene"}, {"to", "waited"}});
    if (Scene* next = _next()) Director::getInstance()->replaceSceneWhenDecoded(next);
}

void LoadingScene::startGame()
{
    Audio::getInstance()->playMusic("music/bgm.mp3", true);
    CSingleton<CMyGamesManager>::getInstance()->doReauestRecommendGames();
    Trace::instance().record("handover", {{"from", "LoadingScene"}, {"to", "ChooseScene"}});
    if (ChooseScene* choose = ChooseScene::create()) {
        choose->setPeopleMove(true);
        Director::getInstance()->replaceScene(choose);
    }
}
