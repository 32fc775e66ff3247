// A page starts no programs. The desktop toolkit's URL opener is linked into
// the web build but never used there (the web toolkit opens pages itself);
// its process start fails cleanly instead of being a missing symbol.
#include <cerrno>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[])
{
    return ENOSYS;
}
