/*
 * Finds folders by probing the disk and Linux's /proc link, answering failures with a fallback
 * path rather than an error.
 */
#include "desktop/AssetFolder.h"
#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}
} // namespace

std::string AssetFolder::find(const std::string& executableDir, const std::string& installedFromExecutable)
{
    // With an error code passed in, a path that cannot be examined counts as no directory instead
    // of throwing.
    std::error_code ec;
    fs::path exe(executableDir.empty() ? "." : executableDir);
    fs::path beside = exe / "assets";
    if (fs::is_directory(beside, ec)) return withSlash(beside.string());
    // Folds ".." textually, without following links: "/usr/games/" with "../share/x" becomes
    // "/usr/share/x".
    fs::path installed = (exe / installedFromExecutable).lexically_normal();
    if (!installedFromExecutable.empty() && fs::is_directory(installed, ec)) return withSlash(installed.string());
    return withSlash(beside.string());
}

std::string AssetFolder::executableDir()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return withSlash(exe.parent_path().string());
}
