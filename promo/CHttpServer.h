#pragma once
// Sends the promotion traffic through the engine's HTTP client and routes
// each reply, by its request's tag, to the handler registered for that tag:
// the body of a successful reply (an empty body as empty text), "HttpError"
// for any failure, a reply larger than PromoLimits::kMaxReplyBytes once
// decoded included. A reply whose tag has no handler is dropped.
//
// Texts placed into a URL (the filter id, the installed list, a game's SN)
// are percent-encoded as query values, so a reply cannot add parameters or
// change the path; commas stay, the server splits the installed list by them.
//
// Main thread only.
#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"
#include "platform/CSingleton.h"
#include "promo/CMsgHandler.h"
#include <map>
#include <memory>
#include <string>

class CHttpServer : public eng::Ref, public CSingleton<CHttpServer> {
    friend class CSingleton<CHttpServer>;

public:
    // Deletes the handlers, the engine's shared HTTP client and clears the singleton pointer.
    ~CHttpServer() override;

    // A promotion list of `type` (tag: the type in decimal), with the installed list when given.
    void send(int type, bool isGet, const std::string& installed);
    // Any address under any tag.
    void send(const std::string& url, const std::string& tag, bool isGet);
    // The filter id becomes "Android_" + id.
    void setFilterIdAutoPlatform(const std::string& id);
    const std::string& getFilterId() const { return m_filterId; }
    const std::string& getRequestBase() const { return m_requestBase; }

    // Replies tagged `tag` go to receiver->member from now on (replacing an earlier handler).
    template <typename T> void regHandler(const std::string& tag, T* receiver, typename CHandlerFunction<T>::HandlerFun member)
    {
        m_handlers[tag] = std::make_unique<CMsgHandler<T>>(receiver, member);
    }

    void onHttpCompleted(eng::HttpClient* client, eng::HttpResponse* response);

    // `text` as a URL query value: letters, digits, "-._~" and `keep` as they are, every other byte as %XX.
    static std::string escapeQueryValue(const std::string& text, const std::string& keep = "");

private:
    CHttpServer();
    std::string m_requestBase;
    std::string m_filterId;
    std::map<std::string, std::unique_ptr<IMsgHandler>> m_handlers;
};
