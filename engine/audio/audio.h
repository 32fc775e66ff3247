#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SimpleAudioEngine.h"
