#pragma once
// The reply to one HttpRequest, made by the HttpClient on the main thread and
// passed to the request's callback. It lives until the callback returns;
// retain it to keep it longer.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include <string>
#include <vector>

namespace eng {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : _request(request) {}

    // The request this answers (retained by the response).
    HttpRequest* getHttpRequest() const { return _request.get(); }
    // True when the transfer completed with a 2xx status.
    bool isSucceed() const { return _succeed; }
    // HTTP status of the reply; 0 when no reply came (refused, DNS, TLS, timeout).
    long getResponseCode() const { return _code; }
    // The body as received (also for error statuses such as 500). Owned by the response.
    std::vector<char>* getResponseData() { return &_data; }
    // Why it failed: libcurl's error text, or "HTTP <code>"; empty on success.
    const char* getErrorBuffer() const { return _error.c_str(); }

    // Filled in by the HttpClient before the callback runs.
    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _code = code; }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }
    void setErrorBuffer(const std::string& error) { _error = error; }

private:
    RefPtr<HttpRequest> _request;
    bool _succeed = false;
    long _code = 0;
    std::vector<char> _data;
    std::string _error;
};

} // namespace eng
