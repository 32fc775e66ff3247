// HttpResponse is header-only; this unit keeps one source per class.
#include "engine/network/HttpResponse.h"
