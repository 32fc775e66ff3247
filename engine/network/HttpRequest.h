#pragma once
// One HTTP request: address, method, optional body, a tag for routing the
// reply, and the callback that receives it on the main thread.
//
// Create with `new HttpRequest()` (or create(), autoreleased), fill it in,
// hand it to HttpClient::send() (which retains it until its callback has run)
// and release your reference. Main thread only; do not change a request after
// sending it.
#include "engine/base/Ref.h"
#include <functional>
#include <string>
#include <vector>

namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    // Called once on the main thread with the client and the reply (which lives until the callback returns).
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    // An empty GET request, autoreleased.
    static HttpRequest* create();

    // Full address, "http://" or "https://".
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    // GET (the default) or POST. A POST carries no body unless setRequestData() gave one.
    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    // Free text that comes back with the reply, to tell replies apart.
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getResponseCallback() const { return _callback; }
    // POST body, copied (`size` bytes). Ignored for GET.
    void setRequestData(const char* data, size_t size) { _data.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return _data; }
    size_t getRequestDataSize() const { return _data.size(); }
    // The most bytes the reply's body may have once decoded (a gzip body
    // counts as what it unpacks to); a longer one fails the request, its body
    // dropped. 0 (the default): no cap.
    void setMaxResponseSize(size_t bytes) { _maxResponseSize = bytes; }
    size_t getMaxResponseSize() const { return _maxResponseSize; }

private:
    std::string _url;
    Type _type = Type::GET;
    std::string _tag;
    Callback _callback;
    std::vector<char> _data;
    size_t _maxResponseSize = 0;
};

} // namespace eng
