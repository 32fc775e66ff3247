#include "promo/CHttpServer.h"
#include "promo/PromoLimits.h"
#include "promo/PromoServerUrl.h"
#include <cstdio>

using namespace eng;

CHttpServer::CHttpServer() : m_requestBase(PromoServerUrl::get() + "/api/Promotion?type=") {}

CHttpServer::~CHttpServer()
{
    m_handlers.clear();
    HttpClient::destroyInstance();
    CSingleton<CHttpServer>::m_this = nullptr;
}

// Works byte by byte, so a UTF-8 character outside ASCII becomes several %XX groups. Unsigned char
// keeps the table index in 0 to 15: byte 0xE9 gives 14 and 9, hence "%E9", where a signed char
// could index below zero.
std::string CHttpServer::escapeQueryValue(const std::string& text, const std::string& keep)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                           c == '_' || c == '~' || keep.find(char(c)) != std::string::npos;
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void CHttpServer::setFilterIdAutoPlatform(const std::string& id) { m_filterId = "Android_" + id; }

void CHttpServer::send(int type, bool isGet, const std::string& installed)
{
    std::string url = m_requestBase + std::to_string(type) + "&sn=" + escapeQueryValue(m_filterId);
    if (!installed.empty()) url += "&installed=" + escapeQueryValue(installed, ",");
    send(url, std::to_string(type), isGet);
}

void CHttpServer::send(const std::string& url, const std::string& tag, bool isGet)
{
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(isGet ? HttpRequest::Type::GET : HttpRequest::Type::POST);
    request->setTag(tag);
    request->setMaxResponseSize(PromoLimits::kMaxReplyBytes); // a longer reply is an HTTP failure
    request->setResponseCallback([this](HttpClient* client, HttpResponse* response) { onHttpCompleted(client, response); });
    HttpClient::getInstance()->send(request);
    request->release();
}

void CHttpServer::onHttpCompleted(HttpClient*, HttpResponse* response)
{
    if (!response || !response->getHttpRequest()) return;
    // find rather than [], which would store a null handler for an unknown tag.
    auto it = m_handlers.find(response->getHttpRequest()->getTag());
    if (it == m_handlers.end()) return;
    if (response->isSucceed()) {
        const std::vector<char>* data = response->getResponseData();
        it->second->dealWith(std::string(data->begin(), data->end()));
    } else {
        it->second->dealWith("HttpError");
    }
}
