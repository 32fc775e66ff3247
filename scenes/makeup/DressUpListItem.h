#pragma once
// One cell's content in the dress-up list: an icon for one item of one
// category (a hair style on its own picture, everything else on a neutral
// tile), with a select frame on the current choice. Lists reuse cells, so an
// item can be re-pointed at another item number (updateRecord). Items are
// free: no lock, no price. The icon's tag is the picture number, item + 1.
//
// Categories: 1 hair style, 2 hair colour, 3 skirt, 4 jacket, 5 trousers,
// 6 necklace, 7 earrings, 8 shoes.
#include "engine/nodes/Sprite.h"
#include <functional>

class MySprite;

class DressUpListItem : public eng::Sprite {
public:
    using SelectCallback = std::function<void(eng::Ref* sender)>;

    // Item `itemNumber` of `category`. Autoreleased; null if the sprite cannot initialise.
    static DressUpListItem* create(int category, int itemNumber);
    ~DressUpListItem() override;

    void initView(int category, int itemNumber);
    // Re-points a reused item at `itemNumber` of the same category.
    void updateRecord(int category, int itemNumber);
    // The icon picture pattern of a category (takes the picture number), or null.
    static const char* getIconFileName(int category);
    void onSelectShow(bool show);
    void setSelectCallback(SelectCallback cb) { m_selectCallback = std::move(cb); }
    // The icon's click: the select callback with the icon as sender, if one is set.
    void onSelectClick(eng::Ref* sender);

    MySprite* getIcon() const { return m_icon; }
    eng::Sprite* getSelectFrame() const { return m_selectFrame; }

protected:
    DressUpListItem() = default;

private:
    SelectCallback m_selectCallback;
    MySprite* m_icon = nullptr;           // child of the item
    eng::Sprite* m_selectFrame = nullptr; // child of the icon
};
