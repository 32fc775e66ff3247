#pragma once
// The public face of engine/events/: what the game may include, all at once
// here or header by header.
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
