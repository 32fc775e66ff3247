#pragma once
// Where the promotion icons live and what may become one.
//
// Icons have a folder of their own, "promo-icons/" under the writable
// directory, so no name the server sends can reach the player's settings,
// logs or photos: an icon's file name is the last part of its path on the
// server, and only a plain name (letters, digits, ".", "_", "-", at most 64
// bytes, not starting with "." nor ending in ".part") is used at all. Only
// files in that folder are ever deleted as icons.
//
// A file becomes an icon only when it is a whole PNG or JPEG within the caps
// of PromoLimits (bytes; width and height read from its header before it is
// decoded) that decodes. Any thread (files and decoding only).
#include <string>

class PromoIcon {
public:
    // The icon folder: the writable directory + "promo-icons/".
    static std::string folder();
    // Makes the folder when it is missing; false when it cannot be made.
    static bool makeFolder();
    // The file name of an icon at `imagePath` on the server, or "" when it is not a plain name.
    static std::string fileNameOf(const std::string& imagePath);
    // folder() + `fileName`.
    static std::string pathOf(const std::string& fileName);
    // True when `path` names a file directly inside the icon folder.
    static bool isInFolder(const std::string& path);
    // Size in bytes and width and height from the header within the caps (nothing decoded).
    static bool fitsCaps(const std::string& path);
    // fitsCaps, the file ends where a whole picture ends, and it decodes.
    static bool isWholePicture(const std::string& path);
    // Deletes "*.part" files left in the icon folder by a run that was cut off; returns how many.
    static int removeStaleParts();
};
