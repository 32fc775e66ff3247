#pragma once
// While it lives, the engine behaves as the build without threads does (the
// web page that is not cross-origin isolated): work it would hand to a thread
// runs on the main thread.
#include "engine/base/Threads.h"

namespace testsupport {

class WithoutThreads {
public:
    WithoutThreads() { eng::Threads::setUnavailableForTesting(true); }
    ~WithoutThreads() { eng::Threads::setUnavailableForTesting(false); }
    WithoutThreads(const WithoutThreads&) = delete;
    WithoutThreads& operator=(const WithoutThreads&) = delete;
};

} // namespace testsupport
