#pragma once
#if !defined(SALON_ENGINE_INTERNALS)
#error "engine/platform/internal/DynamicLibrary.h is the engine's own: include engine/platform/platform.h"
#endif
// Opens a shared library by file name and finds its functions, for libraries
// the game needs only now and then (HTTP, the sound device): left out of the
// executable's links, they cost no memory in a run that never uses them.
// A library, once opened, is never closed, so the functions found stay
// callable for the rest of the process. Any thread.
#include <string>

namespace eng {

class DynamicLibrary {
public:
    // The handle of `file` (a file name such as "libz.so.1" is searched for as
    // the dynamic linker does); null with the reason in `error` when it cannot
    // be opened.
    static void* open(const std::string& file, std::string* error);

    // Sets `function` to the symbol `name` of `handle`; false with the reason
    // in `error` when the library has no such symbol.
    template <typename F> static bool find(void* handle, const char* name, F& function, std::string* error)
    {
        void* address = symbol(handle, name, error);
        if (!address) return false;
        function = reinterpret_cast<F>(address);
        return true;
    }

private:
    static void* symbol(void* handle, const char* name, std::string* error);
};

} // namespace eng
