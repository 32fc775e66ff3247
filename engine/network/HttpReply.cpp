/*
 * Turns a transfer's outcome into an HttpResponse and passes it to the callback of the request
 * that was waiting under the transfer's id.
 */
#include "engine/network/HttpReply.h"
#include "engine/base/Trace.h"
#include "engine/network/HttpResponse.h"

namespace eng {

void deliverHttpReply(HttpClient* client, HttpRequest* request, HttpOutcome& outcome)
{
    Trace::instance().record("http-reply", {{"url", request->getUrl()}, {"tag", request->getTag()},
                                            {"code", (long long)outcome.code}, {"success", outcome.succeed}});
    auto* response = new HttpResponse(request);
    response->setSucceed(outcome.succeed);
    response->setResponseCode(outcome.code);
    response->setResponseData(std::move(outcome.data));
    response->setErrorBuffer(outcome.error);
    if (const auto& callback = request->getResponseCallback()) callback(client, response);
    // Drops the creating reference; a callback that retained the response keeps it alive.
    response->release();
}

void HttpWaitingRequests::deliver(unsigned long long id, HttpOutcome& outcome)
{
    auto it = waiting.find(id);
    if (it == waiting.end() || !owner) return;
    // The map's reference goes with the entry, so this local one keeps the request alive through
    // the callback.
    RefPtr<HttpRequest> request = std::move(it->second);
    waiting.erase(it);
    deliverHttpReply(owner, request.get(), outcome);
}

} // namespace eng
