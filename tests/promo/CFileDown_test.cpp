// Icon downloads: the file appears whole or not at all, the outcome comes on
// the main thread one second after the transfer, and every failure (a folder
// that does not exist, a refused or truncated transfer, an answer that is not
// 2xx, no libcurl to load) is reported.
#include "engine/network/CurlLibrary.h"
#include "promo/PromoTestSupport.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <thread>

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Runs a real downloader against the promotion test server. start() ties both callbacks to one
// Outcome, and a test then steps frames until one of the two counts rises, so a report that comes
// twice or of the wrong kind shows up in the numbers.
class CFileDownTest : public promotest::PromoTest {
protected:
    // Holds counts rather than flags, so a repeated report is seen. The time stays -1 until a
    // callback runs.
    struct Outcome {
        int finished = 0, errors = 0;
        double at = -1;
    };
    // The callbacks keep a reference to the Outcome, so it must outlive the downloader. The tests
    // declare it first, which makes it the last to be destroyed.
    RefPtr<CFileDown> start(const std::string& url, const std::string& path, Outcome& o)
    {
        RefPtr<CFileDown> down(new CFileDown());
        down->release(); // the RefPtr holds the one reference
        down->setFinishedCallback(CallFunc::create([&o] {
            ++o.finished;
            o.at = Director::getInstance()->getGameTime();
        }));
        down->setErrorCallback(CallFunc::create([&o] {
            ++o.errors;
            o.at = Director::getInstance()->getGameTime();
        }));
        // Comes after both callbacks are set, so no outcome can arrive without a receiver.
        down->download(url, path, true);
        return down;
    }
};

TEST_F(CFileDownTest, AnIconArrivesWholeAndIsReportedASecondAfterTheTransfer)
{
    Outcome o;
    const std::string path = tempDir() + "1.png";
    RefPtr<CFileDown> down = start(server.baseUrl() + "/icons/1.png", path, o);
    step(); // the frame waits for the transfer
    const double transferred = Director::getInstance()->getGameTime();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".part"));
    // The file is already in place here, but the report is still held back.
    EXPECT_EQ(o.finished, 0);
    ASSERT_TRUE(stepUntil([&] { return o.finished + o.errors > 0; }));
    EXPECT_EQ(o.finished, 1);
    // Allows one frame of 1/60 s less than the full second, so about 0.983 s is enough.
    EXPECT_GE(o.at - transferred, 1.0 - 1.0 / 60);
    EXPECT_EQ(size_t(down->getCurDownSize()), fs::file_size(path));
    EXPECT_EQ(down->getDownUrl(), server.baseUrl() + "/icons/1.png");
}

TEST_F(CFileDownTest, EveryFailureIsReportedAndLeavesNoFile)
{
    // curlFile has a default, so only the row that needs another library names one.
    struct Case {
        const char* what;
        std::string url, path;
        promo::PromoServer::Fault fault;
        const char* curlFile = nullptr; // another libcurl to load (null: the installed one)
    } cases[] = {
        {"a folder that does not exist", server.baseUrl() + "/icons/1.png", tempDir() + "missing/1.png",
         promo::PromoServer::Fault::None},
        {"a refused connection", "http://127.0.0.1:1/icons/1.png", tempDir() + "r.png", promo::PromoServer::Fault::None},
        {"a transfer cut halfway", server.baseUrl() + "/icons/2.png", tempDir() + "t.png",
         promo::PromoServer::Fault::TruncatedIcon},
        {"an error page", server.baseUrl() + "/icons/none.png", tempDir() + "e.png", promo::PromoServer::Fault::None},
        {"a redirect", server.baseUrl() + "/icons/1.png", tempDir() + "d.png", promo::PromoServer::Fault::RedirectIcon},
        {"a server that never answers", server.baseUrl() + "/icons/3.png", tempDir() + "s.png",
         promo::PromoServer::Fault::Silent},
        {"no libcurl to load", server.baseUrl() + "/icons/1.png", tempDir() + "c.png", promo::PromoServer::Fault::None,
         "libsalon-no-such-curl.so.4"},
    };
    for (const Case& c : cases) {
        // Set for every row, including None, so the fault of one row does not carry over into the
        // next.
        server.setFault(c.fault);
        eng::CurlLibrary::setFile(c.curlFile ? c.curlFile : "");
        Outcome o;
        RefPtr<CFileDown> down = start(c.url, c.path, o);
        // The limit keeps a download that never reports from hanging the test; ended is then
        // false.
        const bool ended = stepUntil([&] { return o.finished + o.errors > 0; }, 8);
        // Restored before the assertion, which leaves the test on failure and would otherwise pass
        // the wrong library name on to later tests.
        eng::CurlLibrary::setFile("");
        ASSERT_TRUE(ended) << c.what;
        EXPECT_EQ(o.errors, 1) << c.what;
        EXPECT_EQ(o.finished, 0) << c.what;
        EXPECT_FALSE(fs::exists(c.path)) << c.what;
        EXPECT_FALSE(fs::exists(c.path + ".part")) << c.what;
    }
}

TEST_F(CFileDownTest, DroppingTheDownloaderDuringTheTransferIsSafe)
{
    Outcome o;
    const std::string path = tempDir() + "2.png";
    {
        RefPtr<CFileDown> down = start(server.baseUrl() + "/icons/2.png", path, o);
    } // the owner lets go at once: the transfer runs out unreported
    // The condition is never true, so the full 1.5 s runs. That is longer than the one-second
    // delay, so a report still on its way would have arrived.
    stepUntil([] { return false; }, 1.5);
    EXPECT_EQ(o.finished + o.errors, 0);
    EXPECT_TRUE(fs::exists(path)) << "the file landed whole all the same";
    EXPECT_FALSE(fs::exists(path + ".part"));
}

} // namespace

namespace {

// A TLS server on 127.0.0.1 with a certificate nobody signed: downloads and
// list requests from it must fail, verification being on.
TEST_F(CFileDownTest, ASelfSignedServerIsRefused)
{
    const std::string key = tempDir() + "key.pem", cert = tempDir() + "cert.pem";
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + key + "' -out '" + cert +
                            "' -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl is installed by tools/setup.sh";
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    // Serves a proper icon, so a client that skipped verification would finish and fail the test.
    tls.Get("/icons/1.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(promo::PromoServer::iconPng(1), "image/png");
    });
    // Binding before the thread starts makes the port number known here without any waiting.
    const int tlsPort = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    // Waits for the server to run, with at most 2000 sleeps of 1 ms each, so a server that fails
    // to start cannot block the test.
    for (int i = 0; i < 2000 && !tls.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Outcome o;
    const std::string path = tempDir() + "tls.png";
    RefPtr<CFileDown> down = start("https://127.0.0.1:" + std::to_string(tlsPort) + "/icons/1.png", path, o);
    const bool reported = stepUntil([&] { return o.finished + o.errors > 0; }, 8);
    // Stop and join come before the assertion: it returns on failure, and destroying a thread that
    // was not joined ends the whole process.
    tls.stop();
    serving.join();
    ASSERT_TRUE(reported);
    EXPECT_EQ(o.errors, 1);
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
