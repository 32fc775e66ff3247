#pragma once
// The headless view every benchmark draws into: 720 × 1280, the generated
// assets as resource root, the log kept quiet. Created once per process.
// Unchanged frames are drawn anyway: a benchmark times the drawing of the
// frames it repeats (Idle_bench turns the skipping back on to measure it).
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/GLViewHeadless.h"
#include "engine/render/Renderer.h"

inline eng::GLViewHeadless* benchView()
{
    static eng::RefPtr<eng::GLViewHeadless> view;
    if (!view) {
        eng::setLogQuiet(true);
        eng::FileUtils::getInstance().setResourceRoot(SALON_ASSET_DIR);
        view = eng::GLViewHeadless::create(720, 1280);
        view->setDesignResolutionSize(720, 1280, eng::ResolutionPolicy::SHOW_ALL);
        eng::Director::getInstance()->setOpenGLView(view.get());
        eng::Director::getInstance()->getRenderer()->setSkipUnchangedFrames(false);
    }
    return view.get();
}
