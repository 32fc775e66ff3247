#pragma once
// What a transfer came to, and its hand-over to the request's callback: the
// same for every back end of the HTTP client.
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include <map>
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

// The requests a client has sent and not yet had answered, by transfer id:
// the part of every back end's client core that hands replies over. Main thread only.
struct HttpWaitingRequests {
    HttpClient* owner = nullptr; // null once the client is going: replies are dropped
    std::map<unsigned long long, RefPtr<HttpRequest>> waiting;

    // Hands `outcome` to the request waiting under `id` (once; it stops waiting
    // first, so the callback may send more). Unknown ids and a gone client do nothing.
    void deliver(unsigned long long id, HttpOutcome& outcome);
};

} // namespace eng
