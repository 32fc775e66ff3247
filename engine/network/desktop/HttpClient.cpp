#include "engine/network/HttpClient.h"
#include "engine/network/internal/HttpReply.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Trace.h"
#include "engine/network/desktop/CurlLibrary.h"
#include <algorithm>
#include <condition_variable>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// Threads and ownership
//   Main thread: send(), delivery, and everything holding Refs (requests and
//   responses; their counts are not atomic, so the worker never touches them).
//   Worker: a plain Transfer copied from the request, and the curl handles.
//   A delivery job holds the Core weakly: once destroyInstance() has dropped
//   it, replies still sitting in the queue run as no-ops.
// Rejected: one thread per request. Abandoning those at shutdown means either
// joining (a hanging server stalls the game's exit) or detaching threads that
// outlive the client; one worker on a curl multi handle can be woken and
// joined at once.

namespace eng {

namespace {
struct Transfer {
    unsigned long long id = 0;
    std::string url;
    bool post = false;
    std::vector<char> body;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 10000;
    size_t maxBytes = 0; // 0: no cap
    MainThreadQueue::Ticket ticket; // the frames wait for the reply while it counts
    // Worker only, once queued:
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> received;
    bool tooBig = false;
    int redirects = 0;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy) curl->easy_cleanup(easy);
        if (headers) curl->slist_free_all(headers);
    }
};

using Outcome = HttpOutcome;

size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->maxBytes && n > t->maxBytes - std::min(t->maxBytes, t->received.size())) {
        t->tooBig = true;
        return 0; // libcurl ends the transfer: a write error
    }
    t->received.insert(t->received.end(), data, data + n);
    return n;
}

// Builds the easy handle; false when libcurl refuses (the error text says why).
bool prepare(Transfer& t)
{
    const CurlLibrary& curl = *t.curl;
    t.easy = curl.easy_init();
    if (!t.easy) {
        snprintf(t.error, sizeof t.error, "libcurl could not create a transfer handle (out of memory?)");
        return false;
    }
    CURL* e = t.easy;
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L); // no SIGALRM from a worker thread
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed by hand (follow()), each one checked first.
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.connectTimeoutMs);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, t.totalTimeoutMs);
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_USERAGENT, "salon-engine/1.0");
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, collectBody);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    // No "Expect: 100-continue" round trip before a body.
    t.headers = curl.slist_append(nullptr, "Expect:");
    curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (t.post) {
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, t.body.empty() ? "" : t.body.data());
    } else {
        curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    return true;
}

Outcome outcomeOf(Transfer& t, CURLcode result)
{
    Outcome o;
    if (t.tooBig) {
        o.error = "the reply is larger than " + std::to_string(t.maxBytes) + " bytes";
        return o;
    }
    if (result != CURLE_OK) {
        o.error = t.error[0] ? t.error : t.curl->easy_strerror(result);
        return o;
    }
    t.curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &o.code);
    o.succeed = o.code >= 200 && o.code < 300;
    if (!o.succeed) o.error = "HTTP " + std::to_string(o.code);
    if (o.code >= 300 && o.code < 400) o.error += ": redirect not followed (another host, a weaker scheme, or too many)";
    o.data = std::move(t.received);
    return o;
}

constexpr int kMaxRedirects = 5;

// A completed transfer that answered with a redirect the rules allow: the
// handle is pointed at the new address (a POST answered 301, 302 or 303
// becomes a GET, as browsers do) and true is returned; it then runs again.
bool follow(Transfer& t, CURLcode result)
{
    if (result != CURLE_OK || t.tooBig || t.redirects >= kMaxRedirects) return false;
    long code = 0;
    t.curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    if (code != 301 && code != 302 && code != 303 && code != 307 && code != 308) return false;
    char* next = nullptr;
    if (t.curl->easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) return false;
    const std::string to = next;
    if (!HttpClient::isRedirectAllowed(t.url, to)) {
        log("http: redirect from %s to %s not followed", t.url.c_str(), to.c_str());
        return false;
    }
    ++t.redirects;
    t.url = to;
    t.received.clear();
    t.error[0] = 0;
    t.curl->easy_setopt(t.easy, CURLOPT_URL, t.url.c_str());
    if (t.post && code != 307 && code != 308) {
        t.post = false;
        t.curl->easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    }
    return true;
}

// "scheme://host:port" of an address, lower case, with the scheme's default port filled in; "" when it has none.
struct Origin {
    std::string scheme, host, port;
};
bool originOf(const std::string& url, Origin& o)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    o.scheme = url.substr(0, sep);
    for (char& c : o.scheme) c = char(std::tolower((unsigned char)c));
    std::string authority = url.substr(sep + 3, url.find_first_of("/?#", sep + 3) - (sep + 3));
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']', colon) != std::string::npos) colon = std::string::npos; // [v6] without a port
    o.host = authority.substr(0, colon);
    o.port = colon == std::string::npos ? "" : authority.substr(colon + 1);
    for (char& c : o.host) c = char(std::tolower((unsigned char)c));
    if (o.port.empty()) o.port = o.scheme == "https" ? "443" : o.scheme == "http" ? "80" : "";
    return !o.host.empty();
}
} // namespace

bool HttpClient::isRedirectAllowed(const std::string& from, const std::string& to)
{
    Origin a, b;
    if (!originOf(from, a) || !originOf(to, b) || a.host != b.host) return false;
    if (b.scheme != "http" && b.scheme != "https") return false;
    if (a.scheme == b.scheme) return a.port == b.port;
    return a.scheme == "http" && b.scheme == "https"; // an upgrade, never the other way
}

struct HttpClient::Core : HttpWaitingRequests {
    // Main thread only (and the owner and waiting requests of HttpWaitingRequests).
    unsigned long long nextId = 1;
    std::weak_ptr<Core> self;

    // Shared with the worker, which links libcurl (milliseconds of dynamic
    // linking the frames need not wait for) and then has the main thread set
    // it up: until it is `ready`, requests queue; once ready without a multi,
    // each fails at once.
    std::mutex mutex;
    std::condition_variable setUp;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false, ready = false;
    const CurlLibrary* curl = nullptr; // null when libcurl could not be loaded
    CURLM* multi = nullptr;
    std::thread worker;
    std::string unavailable = "libcurl is unavailable"; // the error of every request when there is no multi

    void run(const std::string& file);
    // Worker: links libcurl from `file` and waits for the main thread's set-up;
    // false (every queued request failed) without it, or when stopping.
    bool load(const std::string& file);
    // Main thread: libcurl's global set-up and the transfer engine, for the worker.
    void setUpOnMainThread(const CurlLibrary* lib, const std::string& file);
    // Either thread: without libcurl for `why`, the client is ready all the
    // same, and every request queued so far, and each one sent from now on, fails.
    void giveUp(const std::string& why);
    void post(unsigned long long id, MainThreadQueue::Ticket ticket, Outcome outcome);
    void shutdown();
};

// Worker: hand the outcome to the main thread, then let the frame go on.
void HttpClient::Core::post(unsigned long long id, MainThreadQueue::Ticket ticket, Outcome outcome)
{
    MainThreadQueue::instance().post([weak = self, id, outcome = std::move(outcome)]() mutable {
        if (auto core = weak.lock()) core->deliver(id, outcome);
    });
    ticket.end();
}

void HttpClient::Core::giveUp(const std::string& why)
{
    // Said before `ready` is: whoever finds the client ready finds the line logged too.
    log("http: %s; every request will fail", why.c_str());
    std::deque<std::unique_ptr<Transfer>> refused;
    {
        std::lock_guard<std::mutex> lock(mutex);
        unavailable = why;
        ready = true;
        refused.swap(incoming);
    }
    setUp.notify_all();
    for (auto& t : refused) {
        Outcome o;
        o.error = why;
        post(t->id, std::move(t->ticket), std::move(o));
    }
}

bool HttpClient::Core::load(const std::string& file)
{
    std::string error;
    const CurlLibrary* lib = CurlLibrary::open(file, &error);
    if (!lib) {
        giveUp("libcurl is unavailable (" + error + ")");
        return false;
    }
    // Early: a frame waiting for this client's replies runs it while it waits.
    MainThreadQueue::instance().postEarly([weak = self, lib, file] {
        if (auto core = weak.lock()) core->setUpOnMainThread(lib, file);
    });
    std::unique_lock<std::mutex> lock(mutex);
    setUp.wait(lock, [this] { return ready || stopping; });
    return multi != nullptr && !stopping;
}

void HttpClient::Core::setUpOnMainThread(const CurlLibrary* lib, const std::string& file)
{
    std::string error;
    if (!CurlLibrary::setUp(lib, file, &error)) return giveUp("libcurl is unavailable (" + error + ")");
    CURLM* m = lib->multi_init();
    if (!m) return giveUp("libcurl could not create its transfer engine (out of memory?)");
    {
        std::lock_guard<std::mutex> lock(mutex);
        curl = lib;
        multi = m;
        ready = true;
    }
    setUp.notify_all();
}

void HttpClient::Core::run(const std::string& file)
{
    if (!load(file)) return;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) break;
            fresh.swap(incoming);
        }
        for (auto& t : fresh) {
            t->curl = curl;
            if (prepare(*t) && curl->multi_add_handle(multi, t->easy) == CURLM_OK) {
                CURL* easy = t->easy;
                active[easy] = std::move(t);
            } else {
                Outcome o;
                o.error = t->error[0] ? t->error : "libcurl refused the transfer";
                post(t->id, std::move(t->ticket), std::move(o));
            }
        }
        int running = 0;
        curl->multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            CURLcode result = msg->data.result;
            curl->multi_remove_handle(multi, msg->easy_handle);
            if (follow(*it->second, result) && curl->multi_add_handle(multi, it->second->easy) == CURLM_OK) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            post(t->id, std::move(t->ticket), outcomeOf(*t, result));
        }
        // Sleeps until a socket is ready, a curl timer is due or send()/shutdown wakes it.
        curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Abandoned: no reply will come for these, so the frame stops waiting
    // (their tickets end with them).
    std::lock_guard<std::mutex> lock(mutex);
    incoming.clear();
    for (auto& [easy, t] : active) curl->multi_remove_handle(multi, easy);
    active.clear();
}

void HttpClient::Core::shutdown()
{
    owner = nullptr;
    if (worker.joinable()) {
        CURLM* polling = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            polling = multi; // still linking or set up: it sees `stopping` before it first polls
        }
        setUp.notify_all();
        if (polling) curl->multi_wakeup(polling);
        worker.join();
    }
    if (multi) curl->multi_cleanup(multi);
    multi = nullptr;
    waiting.clear(); // releases the requests, on the main thread
}

HttpClient::HttpClient() : _core(std::make_shared<Core>())
{
    _core->owner = this;
    _core->self = _core;
    // The library file is the one chosen now, though it opens on the worker.
    _core->worker = std::thread([core = _core.get(), file = CurlLibrary::currentFile()] { core->run(file); });
}

HttpClient::~HttpClient()
{
    forgetInstance(this);
    _core->shutdown();
}

void HttpClient::send(HttpRequest* request)
{
    if (!request) return;
    const bool post = request->getRequestType() == HttpRequest::Type::POST;
    Trace::instance().record("http", {{"method", post ? "POST" : "GET"}, {"url", request->getUrl()},
                                      {"tag", request->getTag()}});
    auto t = std::make_unique<Transfer>();
    t->id = _core->nextId++;
    t->url = request->getUrl();
    t->post = post;
    if (post) t->body = request->getRequestData();
    t->connectTimeoutMs = long(_connectTimeout) * 1000;
    t->totalTimeoutMs = long(_readTimeout) * 1000;
    t->maxBytes = request->getMaxResponseSize();
    _core->waiting[t->id] = request;

    t->ticket = MainThreadQueue::instance().countNetworkWork();
    CURLM* polling = nullptr;
    {
        std::lock_guard<std::mutex> lock(_core->mutex);
        if (_core->ready && !_core->multi) {
            Outcome o;
            o.error = _core->unavailable;
            _core->post(t->id, std::move(t->ticket), std::move(o));
            return;
        }
        _core->incoming.push_back(std::move(t));
        polling = _core->multi; // null while libcurl loads: the worker finds the request when it starts
    }
    if (polling) _core->curl->multi_wakeup(polling);
}

} // namespace eng
