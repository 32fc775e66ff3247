#pragma once
// Sends HttpRequests off the main thread and delivers each reply on it.
//
// Transfers run on one worker thread (libcurl, several at once); every reply
// is posted to the MainThreadQueue, and each transfer is counted by a queue
// ticket until then, so a headless frame waits for it instead of racing
// it. Every sent request gets exactly one callback: success means the
// transfer completed with a 2xx status; an error status (a 500) is a failed
// response with that code and its body; no reply at all (refused connection,
// DNS or TLS failure, timeout) is a failed response with code 0 and libcurl's
// error text. TLS certificates and host names are verified; only http and
// https are spoken. Redirects are followed (at most 5) only to the same host
// and never from https to http (isRedirectAllowed); any other redirect is a
// failed response with its 3xx code. A reply larger than the request's
// setMaxResponseSize() fails as it comes in. libcurl is opened by
// the first client (CurlLibrary); when it cannot be, every request fails that
// way too, with the reason as its error text.
//
// The trace gets an "http" line when a request is sent and an "http-reply"
// line when its reply is delivered. Transfers count as network work of the
// MainThreadQueue. Main thread only (apart from the worker).
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include <memory>

namespace eng {

class HttpClient {
public:
    // The shared client, created (with its worker thread) on first use. Owned by the engine.
    static HttpClient* getInstance();
    // Stops the worker and deletes the client: transfers in flight are
    // abandoned, replies not yet delivered are dropped, and no callback runs
    // afterwards. A later getInstance() starts a new client with default timeouts.
    static void destroyInstance();

    // Starts the transfer; the client retains `request` until its callback has
    // run. Null is ignored. Settings are read now: later changes to the
    // request or the timeouts do not affect it.
    void send(HttpRequest* request);

    // Seconds allowed to establish the connection (default 10, at least 1).
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return _connectTimeout; }
    // Seconds the whole transfer may take, connection included (default 10,
    // at least 1): a server that never answers fails after this long.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return _readTimeout; }

    // Whether a reply at `from` may send the request on to `to`: the same host
    // (letters compared without case), and the same scheme and port, or from
    // http to https.
    static bool isRedirectAllowed(const std::string& from, const std::string& to);

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    // A client being destroyed stops being the instance.
    static void forgetInstance(const HttpClient* client);

    struct Core;
    std::shared_ptr<Core> _core; // shared with posted replies, which hold it weakly
    int _connectTimeout = 10;
    int _readTimeout = 10;
};

} // namespace eng
