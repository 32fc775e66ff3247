/*
 * Takes the finale's photo in three timed steps: the press hides the buttons and starts a white
 * flash, the flash fades, and a short wait later the running scene is drawn into a picture. Both
 * timers run on the attached layer under fixed keys, so attach must come before onSave.
 */
#include "scenes/makeup/FinalePhoto.h"
#include "app/Audio.h"
#include "platform/CPlatformDelegate.h"
#include "scenes/makeup/CScoreView.h"
#include "engine/base/Director.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"

using namespace eng;

namespace {
const char* const kFadeKey = "onFadeOutLayer";
const char* const kCaptureKey = "onToNextScene";
} // namespace

void FinalePhoto::onSave()
{
    if (!m_layer) return;
    for (Node* b : m_buttons) b->setVisible(false);
    CPlatformDelegate::getInstance()->doEventByName("photo");
    if (!m_flash) {
        m_flash = LayerColor::create(Color4B(255, 255, 255, 255));
        m_layer->addChild(m_flash);
    }
    m_flash->setOpacity(255);
    // A press during a fade restarts it from full white instead of running two fades.
    m_layer->unschedule(kFadeKey);
    m_layer->schedule([this](float dt) { onFadeOutLayer(dt); }, kFadeKey);
}

void FinalePhoto::onFadeOutLayer(float)
{
    if (!m_flash) {
        m_layer->unschedule(kFadeKey);
        return;
    }
    // The shutter test needs an exact hit: 255 - 20 * 6 = 135. A different start or step must
    // still land on 135.
    const int opacity = int(m_flash->getOpacity()) - 6;
    m_flash->setOpacity(uint8_t(opacity < 0 ? 0 : opacity));
    if (opacity == 135) Audio::getInstance()->playEffect("music/photo.wav");
    if (opacity <= 9) {
        m_layer->unschedule(kFadeKey);
        m_layer->unschedule(kCaptureKey);
        m_layer->scheduleOnce([this](float dt) { onToNextScene(dt); }, 0.2f, kCaptureKey);
    }
}

void FinalePhoto::onToNextScene(float)
{
    Director* director = Director::getInstance();
    Scene* running = director->getRunningScene();
    const Size w = director->getWinSize();
    RenderTexture* shot = RenderTexture::create(int(w.width), int(w.height), true);
    shot->beginWithClear(0, 0, 0, 0);
    if (running) running->visit(director->getRenderer(), AffineTransform::IDENTITY);
    shot->end();
    // The buttons return after the drawing has ended, which keeps them out of the picture.
    for (Node* b : m_buttons) b->setVisible(true);
    if (CScoreView* view = CScoreView::create(m_backgroundName, shot->getSprite())) {
        view->setPosition(w.width / 2, w.height / 2);
        view->show(nullptr);
    }
}
