#pragma once
// The public face of engine/render/: what the game may include, all at once
// here or header by header. Its internal/ and its back ends (desktop/)
// are the engine's own: their headers do not compile outside it.
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
