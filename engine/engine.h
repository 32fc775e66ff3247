#pragma once
// Everything the game may use of the engine.
#include "engine/base/base.h"
#include "engine/render/render.h"
#include "engine/nodes/nodes.h"
#include "engine/actions/actions.h"
#include "engine/events/events.h"
#include "engine/platform/platform.h"
#include "engine/audio/audio.h"
#include "engine/network/network.h"
#include "engine/ui/ui.h"
