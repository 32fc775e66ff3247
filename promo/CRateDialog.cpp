/*
 * Builds the rate prompt on its background and turns taps into the stored "noShowAgain" flag that
 * CRateButton::initButton reads. Rating sets the flag outright, while the later button and a tap
 * beside the buttons go through rememberMark, which sets it only if the mark is shown. Nothing
 * here clears it.
 */
#include "promo/CRateDialog.h"
#include "gui/vaqUISpriteEx.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/render/TextureCache.h"

using namespace eng;

CRateDialog* CRateDialog::create() { return eng::autoreleased(new CRateDialog()); }

CRateDialog::CRateDialog()
{
    hideOnTouch = true;
    initWithBackground("gave_1.png", Color4B(0, 0, 0, 170));
    Scale9Sprite* bg = getBackground();

    m_rateButton = vaqUISpriteEx::create("gave_2.png");
    m_rateButton->setPosition(perVec(0.68f, 0.18f, bg));
    m_rateButton->setEndTouchCallback(CallFunc::create([this] {
        hide();
        CPlatformDelegate::getInstance()->doRate();
        CPlatformDelegate::getInstance()->doEventByName("rating-last");
        UserDefault::getInstance()->setBoolForKey("noShowAgain", true);
    }));
    m_laterButton = vaqUISpriteEx::create("later.png");
    m_laterButton->setPosition(perVec(0.32f, 0.18f, bg));
    m_laterButton->setEndTouchCallback(CallFunc::create([this] {
        hide();
        rememberMark();
    }));
    m_selectMark = vaqUISpriteEx::create("select.png");
    m_selectMark->setPosition(perVec(0.11f, 0.33f, bg));
    // The opacity is the mark's state, 0 for unset and 255 for set: a tap flips it and
    // rememberMark compares it with 255, so a value in between would count as unset.
    m_selectMark->setOpacity(0);
    m_selectMark->setEndTouchCallback(CallFunc::create([this] { m_selectMark->setOpacity(m_selectMark->getOpacity() == 255 ? 0 : 255); }));
    bg->addChild(m_rateButton);
    bg->addChild(m_laterButton);
    bg->addChild(m_selectMark);
}

CRateDialog::~CRateDialog()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // These must match the pictures the constructor loads; one left out would stay cached.
    for (const char* t : {"gave_1.png", "gave_2.png", "later.png", "select.png"}) cache->removeTextureForKey(t);
}

void CRateDialog::rememberMark() const
{
    if (m_selectMark->getOpacity() == 255) UserDefault::getInstance()->setBoolForKey("noShowAgain", true);
}

// Claiming the touch while visible is what makes onTouchEnded arrive.
bool CRateDialog::onTouchBegan(Touch*, Event*) { return isVisible(); }

void CRateDialog::onTouchEnded(Touch*, Event*)
{
    // A tap that no button took.
    hide();
    rememberMark();
    if (m_closeCallback) m_closeCallback();
}
