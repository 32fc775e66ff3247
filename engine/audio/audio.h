#pragma once
// The public face of engine/audio/: what the game may include, all at once
// here or header by header. Its internal/ and its back ends (desktop/, web/)
// are the engine's own: their headers do not compile outside it.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
