#pragma once
// The dress-up's eight categories and what each one is: the doll part it
// dresses, its list's icons and the part's pictures. The dress-up layer and
// its list items read this one table. The numbers are the game's own: the
// price table's dress-up list order, the category buttons' tags and pictures
// ("DressUp/dressup_%d.png") count them this way.
enum EDressUpCategory : int {
    kDressUpHairStyle = 1,
    kDressUpHairColour = 2,
    kDressUpSkirt = 3,
    kDressUpJacket = 4,
    kDressUpTrousers = 5,
    kDressUpNecklace = 6,
    kDressUpEarrings = 7,
    kDressUpShoes = 8,
};

struct DressUpCategory {
    EDressUpCategory number;
    const char* partName;    // the doll part in the dress-up's photo node
    const char* iconPattern; // the list's icon picture (picture number)
    // The doll part's picture of a picture number; the hair's takes (style, colour).
    const char* viewPattern;
    bool iconOnTile;         // the icon's picture sits on a neutral tile (all but the hair styles)
    float iconPictureFy;     // where on the tile, as a fraction of its height

    // The category `number`, or null outside 1–8.
    static const DressUpCategory* find(int number);
};
