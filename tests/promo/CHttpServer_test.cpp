// The promotion requests: exact URLs and tags, query values that cannot
// escape their place, replies routed by tag, every failure as "HttpError".
#include "promo/PromoTestSupport.h"

using namespace eng;

namespace {

// Keeps each reply in order of arrival. The tests wait on the number of bodies and then read them
// by index. Handlers are registered with its address, so it must stay alive while replies can
// still come.
struct Receiver {
    std::vector<std::string> bodies;
    void onReply(const std::string& body) { bodies.push_back(body); }
};

class CHttpServerTest : public promotest::PromoTest {};

TEST_F(CHttpServerTest, ATypedRequestAsksForTheTypeWithTheFilterIdUnderItsTag)
{
    CHttpServer* http = CHttpServer::getInstance();
    http->setFilterIdAutoPlatform("Sorrelwick");
    Receiver r, other;
    // The tag is the request type as text: send(2, ...) is answered to "2", and the handler under
    // "3" must stay empty.
    http->regHandler("2", &r, &Receiver::onReply);
    http->regHandler("3", &other, &Receiver::onReply);
    http->send(2, true, "");
    ASSERT_TRUE(stepUntil([&] { return !r.bodies.empty(); }));
    // The filter id gains the Android_ prefix, and an empty installed list leaves that parameter
    // out altogether.
    EXPECT_EQ(server.requests().back(), "GET /api/Promotion?type=2&sn=Android_Sorrelwick");
    EXPECT_EQ(r.bodies[0], promo::PromoServer::listJson(promo::PromoServer::defaultGames()));
    EXPECT_TRUE(other.bodies.empty());
    EXPECT_EQ(http->getRequestBase(), server.baseUrl() + "/api/Promotion?type=");
}

TEST_F(CHttpServerTest, QueryValuesArePercentEncodedButTheInstalledListKeepsItsCommas)
{
    CHttpServer* http = CHttpServer::getInstance();
    // Each special character here would change the query if sent raw: & would start a new
    // parameter and # would end the query.
    http->setFilterIdAutoPlatform("x&type=9 #");
    Receiver r;
    http->regHandler("2", &r, &Receiver::onReply);
    http->send(2, true, "com.a,com.b&sn=evil");
    ASSERT_TRUE(stepUntil([&] { return !r.bodies.empty(); }));
    // The server sees one parameter each, with the texts as they were.
    EXPECT_EQ(server.lastParams("type"), std::vector<std::string>{"2"});
    EXPECT_EQ(server.lastParams("sn"), std::vector<std::string>{"Android_x&type=9 #"});
    EXPECT_EQ(server.lastParams("installed"), std::vector<std::string>{"com.a,com.b&sn=evil"});
    // On the wire: type first, then the filter, then the list with its commas as they are.
    EXPECT_EQ(server.requests().back(), "GET /api/Promotion?type=2&sn=Android_x%26type%3D9%20%23&installed=com.a,com.b%26sn%3Devil");
    // The second argument lists characters to leave alone. The comma stays, while the slash, which
    // is not listed, becomes %2F.
    EXPECT_EQ(CHttpServer::escapeQueryValue("a b&c=d/e,f", ","), "a%20b%26c%3Dd%2Fe,f");
    EXPECT_EQ(CHttpServer::escapeQueryValue("Abc-._~9"), "Abc-._~9");
}

TEST_F(CHttpServerTest, AnEmptyBodyIsEmptyTextAndEveryFailureIsHttpError)
{
    CHttpServer* http = CHttpServer::getInstance();
    Receiver r;
    http->regHandler("2", &r, &Receiver::onReply);
    server.setListBody(std::string());
    http->send(2, true, "");
    ASSERT_TRUE(stepUntil([&] { return r.bodies.size() == 1; }));
    EXPECT_EQ(r.bodies[0], "") << "a successful empty reply is not an error";
    server.setFault(promo::PromoServer::Fault::Error500);
    http->send(2, true, "");
    // Each request is waited for before the next is sent, so the index in bodies tells which
    // request was answered.
    ASSERT_TRUE(stepUntil([&] { return r.bodies.size() == 2; }));
    EXPECT_EQ(r.bodies[1], "HttpError");
    // Goes to another address, so the Error500 fault still set on the test server plays no part.
    http->send("http://127.0.0.1:1/nothing", "2", true); // refused
    ASSERT_TRUE(stepUntil([&] { return r.bodies.size() == 3; }));
    EXPECT_EQ(r.bodies[2], "HttpError");
    server.setFault(promo::PromoServer::Fault::Silent);
    http->send(2, true, "");
    // A longer limit, since this reply only comes once the request has timed out.
    ASSERT_TRUE(stepUntil([&] { return r.bodies.size() == 4; }, 10));
    EXPECT_EQ(r.bodies[3], "HttpError") << "a silent server fails on the timeout";
}

TEST_F(CHttpServerTest, ASecondHandlerReplacesTheFirstAndUnknownTagsAreDropped)
{
    CHttpServer* http = CHttpServer::getInstance();
    Receiver first, second;
    http->regHandler("2", &first, &Receiver::onReply);
    http->regHandler("2", &second, &Receiver::onReply);
    http->send(2, false, "");
    http->send(server.baseUrl() + "/api/MyAdShowEvent?sn=G1", "G1", false); // no handler: dropped
    ASSERT_TRUE(stepUntil([&] { return !second.bodies.empty(); }));
    // Five more frames give a second delivery, or one to the replaced handler, the chance to show
    // before the counts are checked.
    step(5);
    EXPECT_TRUE(first.bodies.empty());
    EXPECT_EQ(second.bodies.size(), 1u);
}

} // namespace
