#include "engine/network/internal/HttpReply.h"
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
    response->release();
}

} // namespace eng
