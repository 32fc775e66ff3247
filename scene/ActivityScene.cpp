/*
 * Ties the banner to the time a scene is entered, and the audio observer to the object's whole
 * life.
 */
#include "scene/ActivityScene.h"
#include "app/Audio.h"
#include "platform/CPlatformDelegate.h"

ActivityScene::ActivityScene(BannerPlace place) : m_bannerPlace(place) { Audio::addPauseResumeObserver(this); }

ActivityScene::~ActivityScene() { Audio::removePauseResumeObserver(this); }

void ActivityScene::onEnter()
{
    CSceneEx::onEnter();
    auto* platform = CPlatformDelegate::getInstance();
    // Moved before it is shown, so it does not appear in the old place first.
    if (m_bannerPlace == BannerPlace::Bottom) platform->setBannerIsAtTop(false);
    platform->setBannerVisible(true);
    platform->doRequestFullAd();
}

void ActivityScene::onExit()
{
    CSceneEx::onExit();
    CPlatformDelegate::getInstance()->setBannerVisible(false);
}
