#pragma once
// The public face of engine/platform/: what the game may include, all at once
// here or header by header. Its internal/ and its back ends (desktop/, web/)
// are the engine's own: their headers do not compile outside it.
// Offered beside it for their platforms: GLViewWeb.h (the page's canvas, the
// web only) and JniBridge.h (the Java bridge over JNI, with a JDK).
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/platform/GLViewSDL.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Language.h"
#include "engine/platform/MessageBox.h"
