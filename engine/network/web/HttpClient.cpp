// The web build's HTTP back end: the browser's fetch through emscripten_fetch
// behind the same HttpClient interface as the desktop's libcurl one
// (engine/network/desktop/HttpClient.cpp). The browser runs the transfers itself, so there is
// no worker thread: each reply comes back on the main thread, is posted to the
// MainThreadQueue like the other back end's, and the transfer is counted by a
// MainThreadQueue ticket that ends with it. The browser follows redirects and
// verifies TLS; only http and https addresses are sent.
#include "engine/network/HttpClient.h"
#include "engine/network/internal/HttpReply.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Trace.h"
#include <emscripten/fetch.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace eng {

namespace {
using Outcome = HttpOutcome;

bool isHttpAddress(const std::string& url)
{
    auto starts = [&](const char* scheme) {
        size_t n = std::strlen(scheme);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower((unsigned char)url[i]) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}
} // namespace

struct HttpClient::Core : HttpWaitingRequests {
    // Transfers the browser still runs, closed when the client goes.
    std::map<unsigned long long, emscripten_fetch_t*> active;
    unsigned long long nextId = 1;
    std::weak_ptr<Core> self;

    void post(unsigned long long id, Outcome outcome);
};

namespace {
// Each fetch carries its transfer id and the client's core, held weakly.
struct FetchContext {
    std::function<void(Outcome)> done; // hands the outcome to the client, if it is still there
    std::vector<char> body;            // kept alive until the fetch ends
    size_t maxBytes = 0;               // the request's cap on the reply (0: none)
    MainThreadQueue::Ticket work;      // ends when the fetch is over and its context deleted
};

void finished(emscripten_fetch_t* fetch)
{
    auto* context = static_cast<FetchContext*>(fetch->userData);
    Outcome o;
    o.code = fetch->status;
    if (o.code == 0) {
        o.error = fetch->statusText[0] ? fetch->statusText : "no reply (network error, refused or timed out)";
    } else {
        o.succeed = o.code >= 200 && o.code < 300;
        if (!o.succeed) o.error = "HTTP " + std::to_string(o.code);
        if (context->maxBytes && fetch->numBytes > context->maxBytes) {
            // The browser has it whole by now; the game still never sees more than the cap.
            o.succeed = false;
            o.error = "the reply is larger than " + std::to_string(context->maxBytes) + " bytes";
        } else if (fetch->data && fetch->numBytes > 0) {
            o.data.assign(fetch->data, fetch->data + fetch->numBytes);
        }
    }
    context->done(std::move(o));
    emscripten_fetch_close(fetch);
    delete context;
}
} // namespace

void HttpClient::Core::post(unsigned long long id, Outcome outcome)
{
    MainThreadQueue::instance().post([weak = self, id, outcome = std::move(outcome)]() mutable {
        if (auto core = weak.lock()) core->deliver(id, outcome);
    });
}

HttpClient::HttpClient() : _core(std::make_shared<Core>())
{
    _core->owner = this;
    _core->self = _core;
}

HttpClient::~HttpClient()
{
    forgetInstance(this);
    _core->owner = nullptr;
    // Abandoned: their replies will never be delivered, so the frame stops waiting.
    for (auto& [id, fetch] : _core->active) {
        delete static_cast<FetchContext*>(fetch->userData);
        emscripten_fetch_close(fetch);
    }
    _core->active.clear();
    _core->waiting.clear();
}

void HttpClient::send(HttpRequest* request)
{
    if (!request) return;
    const bool post = request->getRequestType() == HttpRequest::Type::POST;
    Trace::instance().record("http", {{"method", post ? "POST" : "GET"}, {"url", request->getUrl()},
                                      {"tag", request->getTag()}});
    unsigned long long id = _core->nextId++;
    _core->waiting[id] = request;
    MainThreadQueue::Ticket work = MainThreadQueue::instance().countWork();
    if (!isHttpAddress(request->getUrl())) {
        Outcome o;
        o.error = "only http and https addresses are fetched";
        _core->post(id, std::move(o));
        return; // the ticket ends here, after the post
    }
    auto* context = new FetchContext;
    context->work = std::move(work);
    context->done = [weak = std::weak_ptr<Core>(_core), id](Outcome o) {
        if (auto core = weak.lock()) {
            core->active.erase(id);
            core->post(id, std::move(o));
        }
    };
    if (post) context->body = request->getRequestData();
    context->maxBytes = request->getMaxResponseSize();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has no separate connect timeout: the whole transfer gets the read one.
    attr.timeoutMSecs = unsigned(std::max(_connectTimeout, _readTimeout)) * 1000u;
    attr.userData = context;
    attr.onsuccess = finished;
    attr.onerror = finished;
    if (post && !context->body.empty()) {
        attr.requestData = context->body.data();
        attr.requestDataSize = context->body.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->getUrl().c_str());
    if (fetch) _core->active[id] = fetch;
}

} // namespace eng
