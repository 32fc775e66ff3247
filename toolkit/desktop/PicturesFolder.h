#pragma once
// The desktop's photo album: a game folder under the user's pictures directory.
//
// The pictures directory is, first found: the folder given to the toolkit,
// $SALON_PICTURES_DIR, what `xdg-user-dir PICTURES` answers (unless it is just
// the home folder), $XDG_PICTURES_DIR, ~/Pictures.
#include <string>

namespace toolkit {

class PicturesFolder {
public:
    // The game's album folder (ends with '/'), "<pictures>/Salon/". `override`: a pictures directory to use instead.
    static std::string albumFolder(const std::string& override = "");
    // Copies the file at `source` into `folder` as `name` (a plain file name; the
    // source's own name when `name` is empty or has a path in it). Writes a
    // temporary file, syncs it and renames it, so the album never holds half a
    // picture. True only when the picture is there; otherwise one log line says why.
    // `target`, when given, gets the picture's path in the album ("" when no file name could be had).
    static bool copyInto(const std::string& source, const std::string& name, const std::string& folder,
                         std::string* target = nullptr);
};

} // namespace toolkit
