/*
 * Gives a fuzz process its scratch folder, file writing and a fatal exit. The first scratchDir
 * call creates the folder and registers its removal; later calls return the same path.
 */
#include "fuzz/FuzzSupport.h"
#include "engine/base/Log.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fuzzsupport {

namespace {
void removeScratch()
{
    // With an error code, a failed removal is ignored instead of throwing during exit.
    std::error_code ec;
    std::filesystem::remove_all(scratchDir(), ec);
}
} // namespace

const std::string& scratchDir()
{
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string& dir = *new std::string([] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        // The process id keeps targets running side by side out of each other's files.
        std::filesystem::path d = base / ("salon-fuzz-" + std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(d, ec);
        std::filesystem::create_directories(d);
        std::atexit(removeScratch);
        return d.string() + "/";
    }());
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file; fclose is checked because buffered
    // bytes may fail only when flushed.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) fail("cannot write the input file");
}

void quietLogs() { eng::setLogQuiet(true); }

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace fuzzsupport
