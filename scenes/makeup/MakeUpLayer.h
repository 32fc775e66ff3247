#pragma once
// The makeup's pages, one category at a time: hair, eyebrows, eyelashes, eye
// pupils, eyeshadow, lipstick, blusher, then the accessory page (earrings,
// necklace, tattoo by three buttons) and the show finale.
//
// Each page has up to two lists: a horizontal bottom row (colours, variants)
// and a vertical side column in a panel that slides in from the right
// (shapes, styles, accessories). An empty list is not shown; with no side
// column the panel hides. Items apply by a tap (the face part's picture is
// swapped) or by a drag: the finger rubs the page's canvas 120 points above
// itself, revealing the new look, with the item's picture hanging just under
// that brush point, so the spot being painted stays in sight.
//
//   category   bottom row              side column
//   1 hair     tap: colour             tap: style
//   2, 3       drag: colour, painted   tap: shape (shows once a colour is
//   brows,     in the current shape    dragged on)
//   lashes
//   4 pupils   tap                     —
//   5, 6, 7    drag                    —
//   8, 9, 10   —                       tap
//
// Selections: one (bottom-row choice, side-column choice) pair per category,
// picture numbers (item + 1; 0 is nothing). On the accessory page the
// bottom-row value of 8–10 is the number of the highlighted button. The ten
// pairs go to the finale, and from there to the dress-up. What each category
// is (pictures, lists, tap or drag, canvas) is the table of MakeUpCategory.h.
//
// The drag callbacks are the list items' hooks; the layer has no touch
// listener of its own. Paging is ignored while a drag runs.
#include "engine/engine.h"
#include "engine/ui/Widget.h"
#include "scenes/makeup/MakeUpCategory.h"

class CanvasNode;
class MySprite;
class PriceDataModel;
class vaqUITableView;

class MakeUpLayer : public eng::Layer {
public:
    using Selections = MakeUpSelections;

    static MakeUpLayer* create();
    ~MakeUpLayer() override;

    void onEnter() override;

    virtual int getMoney() const { return m_money; }
    virtual void setMoney(int v) { m_money = v; }
    // The face container of the scene (not retained; its parent is the scene).
    virtual eng::Node* getPanelNode() const { return m_panelNode; }
    virtual void setPanelNode(eng::Node* v) { m_panelNode = v; }

    void initView();
    // (Re)builds the bottom row (`bottomRow`) or the side column of `category`.
    void loadListView(bool bottomRow, int category);
    // Fill the list's current cell (cell-process callbacks).
    void _cellProcessW(eng::Node* cell);
    void _cellProcessH(eng::Node* cell);
    // Refresh the highlight of the list's current cell (cell-show callbacks).
    void _cellShowW(eng::Node* cell);
    void _cellShowH(eng::Node* cell);
    // Tap choices of the bottom row and the side column (sender: the icon).
    void onSelectStateW(eng::Ref* sender);
    void onSelectStateH(eng::Ref* sender);
    // The drag of a drag item (its hooks).
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    // Before each move: the bottom row stops scrolling once the finger has left it upward.
    void onMoveEnabled(eng::Touch* touch, eng::Event* event);
    // After the release: the bottom row scrolls again.
    void onEndEnabled(eng::Touch* touch, eng::Event* event);
    // Records `pictureNumber` as the bottom-row choice and attaches the new look to the canvas.
    void adjustChild(int pictureNumber);
    // Shows the current category's choice on the face.
    void onChangeActorState();
    // The face part of a category ("hair" … "tattoo"), or null.
    eng::Node* getHandleSprite(int category) const;
    // The page's canvas: eyebrow, eyelash, eyeshadow, lipstick or blusher; none for the others.
    void setCanvasNode(int category);
    // Previous (tag 1) and next (tag 2).
    void onNextPage(eng::Ref* sender);
    // The accessory page's three buttons and its side column.
    void loadOtherView();
    void menu_callBack_Ex(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // Button 1000 + n at scale 1.5, the other accessory buttons at 1.2.
    void onChangeBtnState(int n);

    // The view picture pattern of a category's face part (takes the picture number).
    static const char* getListFileName(int category);
    // The face part's name of a category, or null.
    static const char* handleName(int category);

    int getCategory() const { return m_category; }
    bool getIsDragging() const { return m_isDragging; }
    const Selections& getSelections() const { return m_selections; }
    CanvasNode* getCanvas() const { return m_canvas; }
    vaqUITableView* getBottomRow() const { return m_bottomRow; }
    vaqUITableView* getSideColumn() const { return m_sideColumn; }
    eng::Sprite* getSidePanel() const { return m_sidePanel; }
    eng::Sprite* getDragSprite() const { return m_dragSprite; }
    MySprite* getPreviousButton() const { return m_previousButton; }
    MySprite* getNextButton() const { return m_nextButton; }

    static constexpr int kAccessoryTagBase = 1000;
    // The dragged picture's position rides this far above the finger, and the
    // brush this far above that; the picture hangs under the brush, its top
    // edge kBrushClearance below the brush's disc.
    static constexpr float kDragLift = 80, kBrushLift = 40;
    static constexpr float kBrushClearance = 4;

protected:
    MakeUpLayer();

private:
    int itemCount(bool bottomRow, int category) const;
    void processCell(bool bottomRow);
    void showCell(bool bottomRow);
    // A tap choice of the bottom row or the side column.
    void select(bool bottomRow, eng::Ref* sender);
    void reportPage(int category) const;
    void openFinale();

    int m_money = 0;
    eng::Node* m_panelNode = nullptr;
    bool m_isDragging = false;
    int m_dragTouchId = 0; // the finger that drags: other fingers neither move nor end the drag
    int m_category = kMakeUpHair;
    eng::Sprite* m_sidePanel = nullptr; // child of the layer
    Selections m_selections;
    CanvasNode* m_canvas = nullptr;     // child of the panel node
    eng::Sprite* m_dragSprite = nullptr; // child of the layer while a drag runs
    PriceDataModel** m_bottomCounts = nullptr;
    PriceDataModel** m_sideCounts = nullptr;
    vaqUITableView* m_bottomRow = nullptr;  // child of the layer
    vaqUITableView* m_sideColumn = nullptr; // child of the side panel
    MySprite* m_previousButton = nullptr;
    MySprite* m_nextButton = nullptr;
    eng::Vec2 m_lastTouch;
};
