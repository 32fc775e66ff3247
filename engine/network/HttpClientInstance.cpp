// The one client of the game, whichever back end carries its requests
// (libcurl on the desktop, the browser's fetch on the web).
#include "engine/network/HttpClient.h"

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

} // namespace eng
