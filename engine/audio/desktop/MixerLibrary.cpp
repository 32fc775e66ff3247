// The desktop opens SDL2_mixer when the first sound device opens, so a run
// without sound never maps it or its decoder libraries.
#include "engine/audio/internal/MixerLibrary.h"
#include "engine/platform/internal/LazyLibrary.h"

namespace eng {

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
    static auto* l = new LazyLibrary<MixerLibrary>(MixerLibrary::kFile, fill);
    return *l;
}
} // namespace

const MixerLibrary* MixerLibrary::get(std::string* error) { return library().get(error); }

void MixerLibrary::setFile(const std::string& file) { library().setFile(file); }

void MixerLibrary::loadInBackground() { library().loadInBackground(); }

} // namespace eng
