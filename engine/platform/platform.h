#pragma once
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/platform/GLViewSDL.h"
#include "engine/platform/Language.h"
#include "engine/platform/MessageBox.h"
