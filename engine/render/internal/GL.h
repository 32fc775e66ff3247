#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/render/internal/GL.h is the engine's own: include engine/render/render.h (the blend factors are BlendFunc's, in engine/base/Types.h)"
#endif
// OpenGL ES 2.0 with the OES extensions the engine checks for.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
