// The web build links SDL2_mixer: the table is its functions.
#include "engine/audio/internal/MixerLibrary.h"

namespace eng {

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

void MixerLibrary::loadInBackground() {}

} // namespace eng
