#include "engine/audio/MixerLibrary.h"
#if !defined(__EMSCRIPTEN__)
#include "engine/platform/DynamicLibrary.h"
#include <map>
#include <memory>
#include <mutex>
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
struct Loaded {
    std::unique_ptr<MixerLibrary> table; // null: the load failed for `error`
    std::string error;
};

// Made once and never destroyed: threads still at work when the process
// exits (an HTTP transfer, the sound device) call through the tables.
struct Tables {
    std::mutex mutex;
    std::string file = MixerLibrary::kFile;
    std::map<std::string, Loaded> loaded; // by file
};
Tables& tables()
{
    static Tables* t = new Tables();
    return *t;
}

Loaded load(const std::string& file)
{
    Loaded out;
    void* handle = DynamicLibrary::open(file, &out.error);
    if (!handle) return out;
    auto table = std::make_unique<MixerLibrary>();
#define ENG_MIXER_FIND(slot, function)                                                                     \
    if (!DynamicLibrary::find(handle, #function, table->slot, &out.error)) return out;
    ENG_MIXER_FUNCTIONS(ENG_MIXER_FIND)
#undef ENG_MIXER_FIND
    out.table = std::move(table);
    return out;
}
} // namespace

const MixerLibrary* MixerLibrary::get(std::string* error)
{
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.loaded.find(t.file);
    if (it == t.loaded.end()) it = t.loaded.emplace(t.file, load(t.file)).first;
    if (!it->second.table && error) *error = it->second.error;
    return it->second.table.get();
}

void MixerLibrary::setFile(const std::string& file)
{
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.file = file.empty() ? kFile : file;
}

#endif

} // namespace eng
