#pragma once
// A developer's page of every sprite frame in the game's atlases, each in a
// cell with its name, sorted by name: the quickest way to see what the art
// pipeline made. `salon --gallery N` shows page N (from 0).
#include "engine/nodes/Scene.h"

class GalleryScene : public eng::Scene {
public:
    // Loads the atlases synchronously and lays out page `page`.
    static GalleryScene* create(int page);
    static constexpr int kColumns = 6, kRows = 8;

private:
    bool initWithPage(int page);
};
