// The desktop opens libcurl and SDL2_mixer when first needed; the web build links what it uses.
#include "engine/platform/internal/DynamicLibrary.h"
#include <dlfcn.h>

namespace eng {

void* DynamicLibrary::open(const std::string& file, std::string* error)
{
    // RTLD_LOCAL: the library's symbols stay out of the way of everything loaded later.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char* why = dlerror();
        *error = why ? why : file + ": cannot be opened";
    }
    return handle;
}

void* DynamicLibrary::symbol(void* handle, const char* name, std::string* error)
{
    dlerror(); // clear what an earlier call left
    void* address = handle ? dlsym(handle, name) : nullptr;
    if (!address && error) {
        const char* why = dlerror();
        *error = why ? why : std::string("no function ") + name;
    }
    return address;
}

} // namespace eng
