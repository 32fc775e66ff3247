/*
 * Makes requests that the autorelease pool will release, so callers retain what they keep.
 */
#include "engine/network/HttpRequest.h"

namespace eng {

HttpRequest* HttpRequest::create()
{
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

} // namespace eng
