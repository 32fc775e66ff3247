#include "engine/base/Threads.h"
#include <atomic>

namespace eng {

namespace {
// Emscripten defines __EMSCRIPTEN_PTHREADS__ only for a build with shared memory.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kBuiltWithThreads = false;
#else
constexpr bool kBuiltWithThreads = true;
#endif
std::atomic<bool> g_unavailable{false};
} // namespace

bool Threads::available() { return kBuiltWithThreads && !g_unavailable.load(std::memory_order_relaxed); }

void Threads::setUnavailableForTesting(bool unavailable) { g_unavailable = unavailable; }

} // namespace eng
