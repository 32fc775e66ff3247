#pragma once
// Where the desktop game finds its assets when neither --assets nor
// SALON_ASSETS names a folder.
#include <string>

namespace AssetFolder {
// `assets/` beside the executable (the build tree) when that folder exists,
// else the installed layout, `installedFromExecutable` seen from the
// executable's folder (in the package: /usr/games/ → /usr/share/games/<package>/);
// when neither exists, the folder beside it, whose absence the loading then reports.
// Both end in "/".
std::string find(const std::string& executableDir, const std::string& installedFromExecutable);
// The folder of the running executable, ending in "/" ("./" when unknown).
std::string executableDir();
} // namespace AssetFolder
