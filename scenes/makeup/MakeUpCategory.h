#pragma once
// The makeup's ten categories and what each one is: its face part, its
// pictures, its lists and how their items apply. The makeup layer, its list
// items and the dress-up's small face all read this one table.
//
// The numbers are the game's own: the price table's list order, the analytics
// events "makeup%d", the selection pairs handed to the dress-up and the paging
// order of the makeup layer all count categories 1 to 10 this way.
//
// Selections: one (bottom-row choice, side-column choice) pair per category,
// picture numbers (item + 1; 0 is nothing), entry category − 1.
#include "engine/base/Types.h"
#include <array>
#include <string>
#include <utility>

enum EMakeUpCategory : int {
    kMakeUpHair = 1,
    kMakeUpEyebrow = 2,
    kMakeUpEyelash = 3,
    kMakeUpEyePupil = 4,
    kMakeUpEyeshadow = 5,
    kMakeUpLipstick = 6,
    kMakeUpBlusher = 7,
    kMakeUpEarrings = 8,
    kMakeUpNecklace = 9,
    kMakeUpTattoo = 10,
};

// The makeup choices: (bottom-row, side-column) picture numbers, entry category − 1.
using MakeUpSelections = std::array<std::pair<float, float>, 10>;

// The face the makeup starts from: shape and colour 1 for brows and lashes,
// pupil 1, lipstick 1, no eyeshadow, blusher or accessories.
inline constexpr MakeUpSelections kInitialMakeUpSelections{
    {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 0}, {1, 0}, {1, 0}}};

struct MakeUpCategory {
    // Which choice numbers the face part's picture takes.
    enum class Shows {
        StyleAndColour, // hair: (side-column style, bottom-row colour)
        Bottom,         // the bottom-row choice
        Side,           // the side-column choice (brows and lashes: the shape, tinted by the bottom row)
    };

    EMakeUpCategory number;
    const char* partName;     // the face part in the makeup's photo node
    const char* dollPartName; // the same part on the dress-up's small face
    const char* viewPattern;  // the face part's picture (numbers: see shows)
    Shows shows;
    const char* bottomIcons;  // the bottom row's icon pattern (picture number), or null: no bottom row
    const char* sideIcons;    // the side column's icon pattern, or null: no side column
    bool bottomTaps;          // bottom-row items apply by a tap; otherwise by a drag onto the canvas
    bool sideOnTile;          // side-column pictures sit on a neutral tile (all but the hair styles)
    bool hasCanvas;           // the face part is a rub canvas the drags paint on
    float bottomRowFy;        // the bottom row's height, as a fraction of the window, above the banner band
    // Tinted categories (brows, lashes): their colours are palette entries,
    // colour picture n being palette n + paletteOffset; every swatch is drawn
    // through swatchMask ("#" frame). Null mask: not tinted.
    const char* swatchMask;
    int paletteOffset;

    // The category `number`, or null outside 1–10.
    static const MakeUpCategory* find(int number);
    static const std::array<MakeUpCategory, 10>& all();

    bool isTinted() const { return swatchMask != nullptr; }
    // The palette colour of colour picture `pictureNumber` (tinted categories).
    eng::Color4F paletteColour(int pictureNumber) const;
    // The picture the face part shows for `choice`.
    std::string viewPicture(const std::pair<float, float>& choice) const;
};
