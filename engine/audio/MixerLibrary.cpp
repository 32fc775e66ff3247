/*
 * Supplies the table of SDL2_mixer functions that get() hands out. The web build fills it once
 * from the linked functions; elsewhere a LazyLibrary is given fill(), which looks up each name and
 * fails at the first one missing.
 */
#include "engine/audio/MixerLibrary.h"
#if !defined(__EMSCRIPTEN__)
#include "engine/platform/LazyLibrary.h"
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)

const MixerLibrary* MixerLibrary::get(std::string*)
{
    static const MixerLibrary linked = [] {
        MixerLibrary table;
#define ENG_MIXER_TAKE(slot, function) table.slot = &::function;
        ENG_MIXER_FUNCTIONS(ENG_MIXER_TAKE)
#undef ENG_MIXER_TAKE
        return table;
    }();
    return &linked;
}

void MixerLibrary::setFile(const std::string&) {}

#else

namespace {
bool fill(void* handle, const std::string&, MixerLibrary& table, std::string* error)
{
#define ENG_MIXER_FIND(slot, function)                                                                     \
    if (!DynamicLibrary::find(handle, #function, table.slot, error)) return false;
    ENG_MIXER_FUNCTIONS(ENG_MIXER_FIND)
#undef ENG_MIXER_FIND
    return true;
}

LazyLibrary<MixerLibrary>& library()
{
    // Never deleted, so code that runs during static destruction, such as a late backend
    // destructor, can still reach it.
    static auto* l = new LazyLibrary<MixerLibrary>(MixerLibrary::kFile, fill);
    return *l;
}
} // namespace

const MixerLibrary* MixerLibrary::get(std::string* error) { return library().get(error); }

void MixerLibrary::setFile(const std::string& file) { library().setFile(file); }

#endif

} // namespace eng
