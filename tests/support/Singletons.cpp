#include "support/Singletons.h"
#include "app/Audio.h"
#include "app/CStrinCfg.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "app/PriceDataManager.h"
#include "app/RandomSeed.h"
#include "engine/base/UserDefault.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpClient.h"
#include "gui/vaqUiGlobalData.h"
#include "promo/CAdPopView.h"
#include "promo/CFileDown.h"
#include "promo/CHttpServer.h"
#include "promo/CMyGamesManager.h"
#include "promo/PromoLimits.h"

namespace testsupport {

void resetSingletons()
{
    // The promotion manager first: it unregisters from the HTTP sender, whose
    // end stops the HTTP client (joining its transfers).
    delete CSingleton<CMyGamesManager>::m_this;
    delete CSingleton<CHttpServer>::m_this;
    eng::HttpClient::destroyInstance();
    CFileDown::setStallTimeout(PromoLimits::kIconStallSeconds);
    CFileDown::setTotalTimeout(PromoLimits::kIconTotalSeconds);
    CFileDown::resumeAll(); // after a test that cut every download
    eng::MainThreadQueue::setNetworkWait(1.0); // a frame's wait for the network, as in the game
    CAdPopView::setEnableShowEvent(false);

    delete CSingleton<CStrinCfg>::m_this;
    delete CSingleton<PriceDataManager>::m_this;
    GameConfig::resetForTest();
    GameData::resetForTest();
    GameData::setTimeSource(nullptr);
    Audio::resetForTest();
    vaqUiGlobalData::resetForTest();
    vaq_SetRandomSeed(std::nullopt);
    // Last: the objects above may still write settings as they go.
    eng::UserDefault::destroyInstance();
    eng::FileUtils::getInstance().setSearchPaths({});
}

} // namespace testsupport
