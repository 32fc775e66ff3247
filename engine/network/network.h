#pragma once
// The public face of engine/network/: what the game may include, all at once
// here or header by header. Its internal/ and its back ends (desktop/, web/)
// are the engine's own: their headers do not compile outside it.
#include "engine/network/FileDownload.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
