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

std::mutex g_mutex;
std::string g_file = MixerLibrary::kFile;
std::map<std::string, Loaded> g_loaded; // by file; kept for the whole run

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
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_loaded.find(g_file);
    if (it == g_loaded.end()) it = g_loaded.emplace(g_file, load(g_file)).first;
    if (!it->second.table && error) *error = it->second.error;
    return it->second.table.get();
}

void MixerLibrary::setFile(const std::string& file)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file = file.empty() ? kFile : file;
}

#endif

} // namespace eng
