#include "scenes/makeup/CScoreView.h"
#include "app/CStrinCfg.h"
#include "app/GameConfig.h"
#include "gui/vaqUIButton.h"
#include "gui/vaqUiGlobalData.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/ShowToast.h"
#include <algorithm>
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

using namespace eng;

CScoreView* CScoreView::create(const std::string& backgroundName, Sprite* photo)
{
    return eng::twoPhaseCreate(new CScoreView(), [&](CScoreView* view) {
        view->m_backgroundName = backgroundName;
        view->m_photo = photo;
        return view->Layer::init();
    });
}

CScoreView::CScoreView()
{
    hideOnTouch = true;
    initWithBackground("", Color4B(0, 0, 0, 0));
    const Size w = Director::getInstance()->getWinSize();
    const float recorded = vaqUiGlobalData::getInstance()->winSize.height;
    // An unrecorded height of 0 would divide by zero, so it counts as ratio 1. Below 1 the
    // background keeps the size it already has.
    const float r = recorded > 0 ? w.height / recorded : 1.0f;
    if (r >= 1) setBackgroundSize(w.width, r * w.height);
}

void CScoreView::onEnter()
{
    vaqUIDialog::onEnter();
    Scale9Sprite* bg = getBackground();
    if (!bg || !m_photo) return;

    // The frame's window lies 0.04 of the design height above the frame's
    // centre, wherever the frame stands: the clip shape is placed from the
    // frame, not from the background, whose height follows the screen (from
    // 0.54 of a 9:19.5 screen a 16-pixel band of the live screen showed
    // between the photo and the frame).
    const Size design = *GameConfig::getDesignDeviceSize();
    const Vec2 frameAt = perVec(0.5f, 0.5f, bg);
    const Vec2 windowAt = frameAt + Vec2(0, 0.04f * design.height);

    Sprite* window = vaq_CreateSprite("Photo/paizhaodi.png");
    window->setScale(0.6723f, 0.5994f);
    window->setPosition(windowAt);
    ClippingNode* clip = ClippingNode::create(window);
    bg->addChild(clip);

    // The capture, seen through the frame's window: at 538/720 × 0.81 of its
    // size, 0.02 of the screen above the window, grown and moved only as far
    // as needed to fill the window on any screen.
    Sprite* photo = m_photo.get();
    photo->removeFromParent();
    const Size shot = photo->getContentSize();
    const Size hole(window->getContentSize().width * window->getScaleX(), window->getContentSize().height * window->getScaleY());
    float scale = 538.0f / design.width * 0.81f;
    if (shot.width > 0 && shot.height > 0) scale = std::max({scale, hole.width / shot.width, hole.height / shot.height});
    photo->setScale(scale);
    Vec2 at = perVec(0.5f, 0.56f, bg);
    const Vec2 slack((shot.width * scale - hole.width) / 2, (shot.height * scale - hole.height) / 2);
    if (slack.x >= 0) at.x = std::clamp(at.x, windowAt.x - slack.x, windowAt.x + slack.x);
    if (slack.y >= 0) at.y = std::clamp(at.y, windowAt.y - slack.y, windowAt.y + slack.y);
    photo->setPosition(at);
    clip->addChild(photo);

    Sprite* frame = vaq_CreateSprite("Photo/paizhaodi.png");
    frame->setPosition(frameAt);
    frame->setScale(0.8f);
    bg->addChild(frame);

    m_saveButton = vaqUIButton::create("Photo/baocun.png", nullptr, nullptr, nullptr);
    m_saveButton->setPosition(perVec(0.5f, 0.09f, frame));
    m_saveButton->setEndTouchCallback(CallFunc::create([this] { onsave(); }));
    frame->addChild(m_saveButton);
}

void CScoreView::onExit() { vaqUIDialog::onExit(); }

namespace {
// Runs once the PNG is written, or could not be; it must not reach the view,
// which is long gone.
void afterSave()
{
    const std::string fullPath = UserDefault::getInstance()->getStringForKey("preSaveImageFile", "");
    // No path: the picture could not be written (a full disk, a folder that
    // cannot be written). The player is told, as for a failed album copy.
    bool copied = false;
    if (!fullPath.empty()) {
        const std::string fileName = fullPath.substr(fullPath.find_last_of('/') + 1);
        copied = CPlatformDelegate::getInstance()->doCopyPictureToPhoto(fullPath, fileName);
    }
    if (Scene* scene = Director::getInstance()->getRunningScene())
        ShowToast::ShowText(scene, getLocalString(copied ? "saveTip" : "saveFaild"), 2.5f, copied);
    CPlatformDelegate::getInstance()->doEventByName("save");
}
} // namespace

void CScoreView::onsave()
{
    Sprite* photo = m_photo.get();
    if (!photo) return;
    // Full size, centred: the written picture has the window's size.
    photo->setScale(1.0f);
    if (Scale9Sprite* bg = getBackground()) photo->setPosition(perVec(0.5f, 0.5f, bg));
    vaq_SaveToFile(photo, CallFunc::create(afterSave), "", false, false);
    // Comes last because removal can destroy this view together with the button whose callback is
    // running.
    removeFromParentAndCleanup(true);
}
