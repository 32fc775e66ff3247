#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/network/internal/HttpReply.h is the engine's own: include engine/network/network.h"
#endif
// What a transfer came to, and its hand-over to the request's callback: the
// same for every back end of the HTTP client.
#include "engine/network/HttpRequest.h"
#include <string>
#include <vector>

namespace eng {

class HttpClient;

struct HttpOutcome {
    bool succeed = false;
    long code = 0;
    std::vector<char> data;
    std::string error;
};

// On the main thread: traces the reply, builds the response and calls the
// request's callback with `client`. The callback may send more requests or
// even destroy the client; after it returns only locals are touched.
void deliverHttpReply(HttpClient* client, HttpRequest* request, HttpOutcome& outcome);

} // namespace eng
