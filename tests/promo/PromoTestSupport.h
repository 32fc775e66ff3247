#pragma once
// The promotion classes against the local promotion server on 127.0.0.1, on
// the headless director: each test gets its own server, the game's base URL
// pointing at it, and fresh singletons.
#include "PromoServer.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpClient.h"
#include "promo/CFileDown.h"
#include "promo/CHttpServer.h"
#include "promo/CMyGamesManager.h"
#include "promo/PromoIcon.h"
#include "promo/PromoLimits.h"
#include "promo/PromoServerUrl.h"
#include "support/HeadlessTest.h"
#include "support/Singletons.h"
#include <string>

namespace promotest {

class PromoTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        port = server.start();
        ASSERT_GT(port, 0);
        PromoServerUrl::set(server.baseUrl());
        eng::HttpClient::getInstance()->setTimeoutForConnect(2);
        // The whole transfer, so a silent server fails soon; still room for
        // the 10 MB reply on a busy machine under the thread sanitizer.
        eng::HttpClient::getInstance()->setTimeoutForRead(5);
        CFileDown::setStallTimeout(2);
        // Frames wait for these transfers as long as they take (a silent
        // server up to its timeouts), so a test means the same on any machine;
        // the game's own short wait is tested on its own.
        eng::MainThreadQueue::setNetworkWait(30);
    }
    void TearDown() override
    {
        testsupport::resetSingletons(); // before the server stops: no request of ours is left waiting on it
        server.stop();
        HeadlessTest::TearDown();
    }
    // Frames until `done` holds, at most `seconds` of game time.
    template <typename F> bool stepUntil(F done, double seconds = 5.0)
    {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    promo::PromoServer server;
    int port = 0;
};

} // namespace promotest
