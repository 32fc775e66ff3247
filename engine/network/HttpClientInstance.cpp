// What the HTTP client is whichever back end carries its requests (libcurl
// on the desktop, the browser's fetch on the web): the game's one instance
// and its time limits.
#include "engine/network/HttpClient.h"
#include <algorithm>

namespace eng {

namespace {
HttpClient* g_client = nullptr;
} // namespace

HttpClient* HttpClient::getInstance()
{
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

void HttpClient::destroyInstance()
{
    HttpClient* client = g_client;
    g_client = nullptr;
    delete client;
}

void HttpClient::forgetInstance(const HttpClient* client)
{
    if (g_client == client) g_client = nullptr;
}

void HttpClient::setTimeoutForConnect(int seconds) { _connectTimeout = std::max(1, seconds); }
void HttpClient::setTimeoutForRead(int seconds) { _readTimeout = std::max(1, seconds); }

} // namespace eng
