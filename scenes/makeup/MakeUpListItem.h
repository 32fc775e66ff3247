#pragma once
// One cell's content in the makeup lists: an icon for one item of one
// category (a hair colour, an eyebrow shape, a lipstick ...), highlighted when
// it is the current choice, passing taps and drags on to the makeup layer
// through the callbacks the layer installs. Lists reuse cells, so an item can
// be re-pointed at another item number of its category (updateRecord).
//
// Kinds: 1 the bottom row (colours and variants), 2 the side column (shapes,
// styles, accessories). Item numbers count from 0; the icon's tag is the
// picture number, item number + 1. All items are free: no lock, no price.
//
// Categories: 1 hair, 2 eyebrow, 3 eyelash, 4 eye pupil, 5 eyeshadow,
// 6 lipstick, 7 blusher, 8 earrings, 9 necklace, 10 tattoo.
#include "engine/engine.h"
#include <functional>

class MySprite;

class MakeUpListItem : public eng::Sprite {
public:
    using SelectCallback = std::function<void(eng::Ref* sender)>;
    using TouchBeganCallback = std::function<bool(eng::Touch*, eng::Event*)>;
    using TouchCallback = std::function<void(eng::Touch*, eng::Event*)>;

    // The item `itemNumber` of `category`'s list `kind`. Autoreleased; null if the sprite cannot initialise.
    static MakeUpListItem* create(int category, int kind, int itemNumber);
    ~MakeUpListItem() override;

    // Builds the icon (and, for colour swatches, the tinted mask on it) and the hidden select frame.
    void initView(int category, int kind, int itemNumber);
    // Re-points a reused item at `itemNumber` of the same list.
    void updateRecord(int category, int kind, int itemNumber);
    // The icon picture pattern of a list (takes the picture number), or null for lists that do not exist.
    static const char* getListFileName(int category, int kind);
    // The mask ("#" frame) every colour swatch of the brows (2) or lashes (3) is tinted through; null for the others.
    static const char* swatchMaskName(int category);

    // The select frame of side-column items.
    void onSelectShow(bool show);
    // The bottom row's highlight: the icon at scale 1.3.
    void onScaleShow(bool show);
    // The icon's click: the select callback with the icon as sender, if one is set.
    void onSelectClick(eng::Ref* sender);

    void setSelectCallback(SelectCallback cb) { m_selectCallback = std::move(cb); }
    void setTouchBeganCallback(TouchBeganCallback cb) { m_touchBeganCallback = std::move(cb); }
    void setTouchMovedCallback(TouchCallback cb) { m_touchMovedCallback = std::move(cb); }
    void setTouchEndedCallback(TouchCallback cb) { m_touchEndedCallback = std::move(cb); }
    void setMoveEnabledCallback(TouchCallback cb) { m_moveEnabledCallback = std::move(cb); }
    void setEndEnabledCallback(TouchCallback cb) { m_endEnabledCallback = std::move(cb); }

    MySprite* getIcon() const { return m_icon; }
    eng::Sprite* getSelectFrame() const { return m_selectFrame; }

protected:
    MakeUpListItem() = default;

private:
    SelectCallback m_selectCallback;
    TouchBeganCallback m_touchBeganCallback;
    TouchCallback m_touchMovedCallback;
    TouchCallback m_touchEndedCallback;
    TouchCallback m_moveEnabledCallback;
    TouchCallback m_endEnabledCallback;
    MySprite* m_icon = nullptr;        // child of the item
    eng::Sprite* m_selectFrame = nullptr; // child of the icon
};
