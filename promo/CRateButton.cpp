/*
 * Builds the rate button and decides at creation between opening the prompt unasked and showing an
 * interstitial. initButton first resets the stored count on a new day, then has onAppRun copy it
 * into the static m_appRunTimes and advance it, then tests that value together with the stored
 * "noShowAgain" and GameData's refresh flag. Taps go through the same onRateBtn as the automatic
 * opening.
 */
#include "promo/CRateButton.h"
#include "app/GameData.h"
#include "gui/vaqUISpriteEx.h"
#include "platform/CPlatformDelegate.h"
#include "promo/CRateDialog.h"
#include "scene/vaqNodeUtils.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/UserDefault.h"

using namespace eng;

int CRateButton::m_appRunTimes = 1;

CRateButton* CRateButton::create(const std::string& buttonImage, const std::string& hintImage)
{
    return eng::twoPhaseCreate(new CRateButton(),
                               [&](CRateButton* b) { return b->init() && b->initButton(buttonImage, hintImage); });
}

bool CRateButton::initButton(const std::string& buttonImage, const std::string& hintImage)
{
    m_rateBtn = vaqUISpriteEx::create(buttonImage);
    m_rateBtn->setEndTouchCallback(CallFunc::create([this] { onRateBtn(); }));
    addChild(m_rateBtn);

    UserDefault* store = UserDefault::getInstance();
    const bool noShowAgain = store->getBoolForKey("noShowAgain", false);
    GameData* data = GameData::getInstance();
    if (!data->hasFreeRelivedToday()) {
        // The first rate button of a new day starts its count again.
        store->setIntegerForKey("RunTimes", 1);
        data->useFreeRelivedToday();
        data->setIsRefresh(false);
    }
    // Must follow the reset above. From 1 the stored value goes to 2, 3, 4 and 5 while
    // m_appRunTimes sees 1 to 4, so the fifth creation reads 5 and passes the test below.
    onAppRun();
    if (m_appRunTimes > 4 && !noShowAgain && !data->getIsRefresh()) {
        m_btnAniImg = vaq_CreateSprite(hintImage);
        m_btnAniImg->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
        addChild(m_btnAniImg);
        onRateBtn();
        // Fails the test above for later buttons until the flag is cleared, as the new-day branch
        // does.
        data->setIsRefresh(true);
    } else {
        CPlatformDelegate::getInstance()->doShowInterstitialAd();
    }
    return true;
}

void CRateButton::onAppRun()
{
    UserDefault* store = UserDefault::getInstance();
    m_appRunTimes = store->getIntegerForKey("RunTimes", 1);
    if (m_appRunTimes <= 4) store->setIntegerForKey("RunTimes", m_appRunTimes + 1);
}

void CRateButton::onRateBtn()
{
    // During initButton there is no parent yet, so a null one counts as visible.
    if (!isVisible() || (getParent() && !getParent()->isVisible())) return;
    if (m_btnAniImg) m_btnAniImg->removeFromParent();
    m_btnAniImg = nullptr;
    CRateDialog* dialog = CRateDialog::create();
    dialog->show(nullptr);
    dialog->setCloseCallback([] { CPlatformDelegate::getInstance()->doShowInterstitialAd(); });
}
