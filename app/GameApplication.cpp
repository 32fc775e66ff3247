/*
 * Runs the game's launch and shutdown and passes background changes on to the scenes. Launch makes
 * sure there is a view, sets up the promotion manager and the banner, fits the design size to the
 * frame, and then replaces the current scene with the loading scene. Later frame changes go back
 * to GameConfig through a handler, and the destructor deletes the singletons before ending the
 * audio engine.
 */
#include "app/GameApplication.h"
#include "app/CStrinCfg.h"
#include "app/GameConfig.h"
#include "app/GameInfo.h"
#include "app/RandomSeed.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/platform/GLView.h"
#include "platform/CPlatformDelegate.h"
#include "promo/CHttpServer.h"
#include "promo/CMyGamesManager.h"
#include "scene/CSceneEx.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/LoadingScene.h"
#include <cstdlib>

using namespace eng;

GameApplication::GameApplication() { srand48(vaq_RandomSeed()); }

GameApplication::~GameApplication()
{
    // Each destructor clears its singleton pointer.
    delete CStrinCfg::m_this;
    delete CSingleton<CMyGamesManager>::m_this;
    delete CSingleton<CHttpServer>::m_this;
    SimpleAudioEngine::end();
}

void GameApplication::initGLContextAttrs()
{
    GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    GLView::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching()
{
    auto* director = Director::getInstance();
    // A view that is already set is kept. The one made here has the design's 9:16 shape at 0.6 of
    // its size: 720 × 0.6 = 432 and 1280 × 0.6 = 768.
    if (!director->getOpenGLView()) {
        GLView* view = GLView::createWithRect(kGameName, Rect(0, 0, 432, 768));
        if (view) {
            view->setFrameSize(432, 768);
            director->setOpenGLView(view);
        }
    }
    // A save the last run was killed in the middle of left its temporary behind.
    vaq_RemoveStalePhotoTemporaries();
    CMyGamesManager::addLanguage(LanguageType::CHINESE);
    CMyGamesManager::addLanguage(LanguageType::ENGLISH);
    CMyGamesManager* games = CSingleton<CMyGamesManager>::getInstance();
    games->setFilterString("Sorrelwick");
    games->doReauestRecommendGames();
    CPlatformDelegate::getInstance()->setBannerIsAtTop(false);
    CPlatformDelegate::getInstance()->setBannerVisible(false);

    Size design(720, 1280);
    // Must come before the first GameConfig::getInstance(), which computes the resolution on
    // creation and gives up when the design size is still zero.
    GameConfig::setDesignDeviceSize(design);
    GameConfig::getInstance()->adpativeScreen();
    // A frame of another size (a rotated phone, a resized window) is adapted
    // to when the next scene enters, so that scene lays out for it.
    director->setFrameResizeHandler([] { GameConfig::getInstance()->adaptToNewFrame(); });
    CSceneEx::setEnableBgColor(false);

    if (LoadingScene* scene = LoadingScene::create()) director->replaceScene(scene);
    return true;
}

void GameApplication::applicationDidEnterBackground()
{
    // The animation is already stopped when "pause" is posted, and already started again when
    // "resume" is.
    Director::getInstance()->stopAnimation();
    NotificationCenter::getInstance()->postNotification("pause");
}

void GameApplication::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    NotificationCenter::getInstance()->postNotification("resume");
}
