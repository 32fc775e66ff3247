/*
 * Defines the factory that makes a blank, autoreleased request.
 */
#include "engine/network/HttpRequest.h"

namespace eng {

HttpRequest* HttpRequest::create() { return autoreleased(new HttpRequest()); }

} // namespace eng
