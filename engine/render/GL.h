#pragma once
// OpenGL ES 2.0 with the OES extensions the engine checks for.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
