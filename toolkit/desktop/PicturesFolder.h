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
    // source's own name when `name` is empty or has a path in it), whole or not
    // at all: a hidden temporary (".<name>.tmp-XXXXXX"), every write checked,
    // synced, renamed, the folder synced. A name already in the album is never
    // replaced: the copy goes under the next free number ("a-2.png"). True only
    // when the whole picture is there; otherwise one log line says why.
    // `target`, when given, gets the picture's path in the album (where it was
    // meant to go when the copy failed; "" when no file name could be had).
    static bool copyInto(const std::string& source, const std::string& name, const std::string& folder,
                         std::string* target = nullptr);
    // True for the names copyInto's temporaries are made for (".<picture>.png").
    static bool isAlbumTemporaryName(const std::string& name);
    // Removes from the album `folder` the temporaries of copies that never
    // finished (the game was killed mid-copy); one still being written by
    // another game stays. Returns how many went.
    static int removeStaleTemporaries(const std::string& folder);
};

} // namespace toolkit
