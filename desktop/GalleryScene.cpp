/*
 * Builds one static page of a contact sheet in a single pass during creation. Each atlas is
 * registered with the frame cache first, since the sprites are later made by name alone; the names
 * are then parsed out of the same atlases, sorted, and cut into pages of a fixed grid.
 */
#include "desktop/GalleryScene.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Plist.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "scenes/front/LoadingScene.h"
#include <algorithm>
#include <string>
#include <vector>

using namespace eng;

GalleryScene* GalleryScene::create(int page)
{
    // The base scene must initialise before any child is added; the && skips the layout if it
    // fails.
    return eng::twoPhaseCreate(new GalleryScene(),
                               [&](GalleryScene* s) { return s->init() && s->initWithPage(page); });
}

bool GalleryScene::initWithPage(int page)
{
    auto* textures = Director::getInstance()->getTextureCache();
    auto* frames = SpriteFrameCache::getInstance();
    std::vector<std::string> names;
    for (const char* atlas : LoadingScene::kAtlases) {
        std::string texture(atlas);
        // Relies on each atlas name ending in a six-character extension: "a.plist" becomes
        // "a.png".
        texture.replace(texture.size() - 6, 6, ".png");
        frames->readAtlas(atlas); // a big atlas's picture comes in bands: read first, it loads whole
        frames->addSpriteFramesWithFile(atlas, textures->addImage(texture));
    }
    // The cache does not list its names: read them back from the atlases.
    for (const char* atlas : LoadingScene::kAtlases) {
        PlistValue root;
        // An atlas that does not parse adds no names, and the others are still shown.
        if (!parsePlist(FileUtils::getInstance().getStringFromFile(atlas), root, atlas)) continue;
        if (const PlistValue* f = root.find("frames"))
            for (const auto& [name, value] : f->dict) names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(Color4B(236, 232, 240, 255)));
    const int perPage = kColumns * kRows;
    // Rounds up: 100 names at 48 a page give 147 / 48 = 3 pages. At least one page keeps the
    // clamp's range valid when there are no names.
    const int pages = std::max(1, int((names.size() + perPage - 1) / perPage));
    page = std::clamp(page, 0, pages - 1);
    auto* title = Label::createWithSystemFont("page " + std::to_string(page) + " of " + std::to_string(pages - 1) + " — " +
                                                  std::to_string(names.size()) + " frames",
                                              "Arial", 22);
    title->setTextColor(Color4B(60, 40, 80, 255));
    title->setPosition(Vec2(win.width / 2, win.height - 20));
    addChild(title);

    const float cellW = win.width / kColumns, cellH = (win.height - 40) / kRows;
    for (int i = 0; i < perPage; ++i) {
        size_t index = size_t(page * perPage + i);
        if (index >= names.size()) break;
        // Cell centre, with row 0 at the top under a 40-point title strip. On a 720x1280 stage, i
        // = 7 is column 1, row 1: x = 180, y = 1240 - 232.5 = 1007.5.
        float x = cellW * (float(i % kColumns) + 0.5f), y = win.height - 40 - cellH * (float(i / kColumns) + 0.5f);
        // Adding the row makes a chequerboard; with an even column count, i alone would give
        // vertical stripes.
        auto* cell = LayerColor::create((i + i / kColumns) % 2 ? Color4B(196, 190, 208, 255) : Color4B(212, 206, 222, 255),
                                        cellW - 4, cellH - 4);
        cell->setPosition(Vec2(x - cellW / 2 + 2, y - cellH / 2 + 2));
        addChild(cell);
        auto* sprite = Sprite::createWithSpriteFrameName(names[index]);
        Size s = sprite->getContentSize();
        // Shrinks to fit but never enlarges; the extra height held back leaves room for the name.
        // The inner max avoids dividing by a zero size.
        float fit = std::min({1.0f, (cellW - 12) / std::max(1.0f, s.width), (cellH - 34) / std::max(1.0f, s.height)});
        sprite->setScale(fit);
        sprite->setPosition(Vec2(x, y + 8));
        addChild(sprite);
        auto* label = Label::createWithSystemFont(names[index], "Arial", 11, Size(cellW - 6, 0), TextHAlignment::CENTER);
        label->setTextColor(Color4B(40, 40, 40, 255));
        label->setPosition(Vec2(x, y - cellH / 2 + 14));
        addChild(label);
    }
    return true;
}
