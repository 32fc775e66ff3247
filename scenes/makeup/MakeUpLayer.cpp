/*
 * Runs the makeup page by page, with m_category telling which category is open. Turning a page
 * picks the category's canvas and rebuilds the bottom row and side column, whose cells are filled
 * through the lists' callbacks. A tap or a drag first writes the picture number into m_selections;
 * the highlights and the face are then brought up to date from there. Drags paint the new look
 * onto the canvas with a brush held above the finger. The next arrow on the accessory page hands
 * the photo node and the selections to the finale and removes this layer.
 */
#include "scenes/makeup/MakeUpLayer.h"
#include "app/Audio.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "app/PriceDataManager.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "gui/vaqUITableView.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/HomeScene.h"
#include "scenes/makeup/MakeUpListItem.h"
#include "scenes/makeup/ShaderSprite.h"
#include "scenes/makeup/ShowLayer.h"
#include "engine/ui/Button.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/events/Touch.h"
#include "engine/nodes/SpriteFrameCache.h"
#include <string>

using namespace eng;

namespace {

constexpr float kSlideSeconds = 0.5f;
// Both arrows call onNextPage, which tells them apart by these tags.
constexpr int kPreviousTag = 1;
constexpr int kNextTag = 2;

Size winSize() { return Director::getInstance()->getWinSize(); }

void playClick() { Audio::getInstance()->playEffect("music/click.wav"); }

} // namespace

MakeUpLayer* MakeUpLayer::create() { return eng::twoPhaseCreate(new MakeUpLayer(), &MakeUpLayer::init); }

MakeUpLayer::MakeUpLayer() : m_selections(kInitialMakeUpSelections) {}

MakeUpLayer::~MakeUpLayer()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void MakeUpLayer::onEnter()
{
    Layer::onEnter();
    initView();
}

// This is the pattern of the face part's picture, not of the list icons, which MakeUpListItem
// supplies.
const char* MakeUpLayer::getListFileName(int category)
{
    const MakeUpCategory* c = MakeUpCategory::find(category);
    return c ? c->viewPattern : nullptr;
}

const char* MakeUpLayer::handleName(int category)
{
    const MakeUpCategory* c = MakeUpCategory::find(category);
    return c ? c->partName : nullptr;
}

// Gives null for a category outside 1 to 10, before the photo node has been set, or when the node
// has no child of that name, so callers test the result.
Node* MakeUpLayer::getHandleSprite(int category) const
{
    const char* name = handleName(category);
    return name && m_panelNode ? m_panelNode->getChildByName(name) : nullptr;
}

void MakeUpLayer::reportPage(int category) const
{
    CPlatformDelegate::getInstance()->doEventByName(vaq_PictureName("makeup%d", category));
}

// ---- building ----

void MakeUpLayer::initView()
{
    const Size w = winSize();
    m_money = GameData::getInstance()->getGoldNum();

    Sprite* bar = vaq_CreateSprite("img/dibutiao.png");
    bar->setAnchorPoint(Vec2(0.5f, 0));
    bar->setPosition(Vec2(0.5f * w.width, 0));
    addChild(bar);

    m_sidePanel = vaq_CreateSprite("img/renwujiemian.png");
    // Parked beyond the right edge; loadListView slides it in when the category has a side list.
    m_sidePanel->setPosition(
        Vec2(w.width + m_sidePanel->getContentSize().width - 25, 0.54f * w.height + GameConfig::kBannerBand));
    addChild(m_sidePanel);

    auto arrow = [this](int tag, float fx) {
        auto* a = MySprite::createWithSpriteFrameName("other_icon/xiayixiang.png", [this](Ref* s) { onNextPage(s); }, Gray);
        a->setPosition(perVec(fx, 0.18f) + Vec2(0, GameConfig::kBannerBand));
        a->setIsSwallowTouch(true);
        a->setTag(tag);
        addChild(a);
        return a;
    };
    m_previousButton = arrow(kPreviousTag, 0.1f);
    m_previousButton->setVisible(false);
    m_nextButton = arrow(kNextTag, 0.9f);
    // Both arrows use the same picture, so this one is mirrored.
    m_nextButton->setRotationSkewY(180);

    auto* back = MySprite::createWithSpriteFrameName("other_icon/fanhui.png", [](Ref*) { HomeScene::returnFromActivity(); }, Shrink);
    back->setPosition(perVec(0.1f, 0.9f));
    addChild(back);

    PriceDataManager* prices = PriceDataManager::getInstance();
    // The counts must be in place before the first loadListView, because itemCount treats a
    // missing table as an empty list.
    m_bottomCounts = prices->getMakeUpListA();
    m_sideCounts = prices->getMakeUpListV();
    // No canvas is chosen here, since the first page is the hair, which changes by taps and has
    // none.
    m_category = kMakeUpHair;
    loadListView(true, m_category);
    loadListView(false, m_category);
    reportPage(m_category);
}

int MakeUpLayer::itemCount(bool bottomRow, int category) const
{
    if (category < 1 || category > PriceDataManager::kMakeUpPlaces) return 0;
    // A list the item icons have no pictures for is never shown, whatever the price table says.
    if (!MakeUpListItem::getListFileName(category, bottomRow ? 1 : 2)) return 0;
    PriceDataModel** lists = bottomRow ? m_bottomCounts : m_sideCounts;
    PriceDataModel* list = lists ? lists[category - 1] : nullptr;
    return list ? list->getCount() : 0;
}

// Replaces one of the two lists with a new one for the category and slides it in. With no items
// the list pointer stays null, which the cell and drag code checks for.
void MakeUpLayer::loadListView(bool bottomRow, int category)
{
    const Size w = winSize();
    if (bottomRow) {
        // The accessory buttons stand where the bottom row goes, so loading a bottom row clears
        // them, even when the new row is empty. Loading a side list leaves them alone.
        for (int tag = kAccessoryTagBase + 1; tag <= kAccessoryTagBase + 3; ++tag) removeChildByTag(tag);
        if (m_bottomRow) m_bottomRow->removeFromParent();
        m_bottomRow = nullptr;
        const int count = itemCount(true, category);
        if (count <= 0) return;
        auto* list = vaqUITableView::create(Size(w.width, 0.2f * w.height), Size(0.217f * w.width, 0.2f * w.height), true);
        list->setAnchorPoint(Vec2(0.5f, 0));
        list->setDirection(true);
        const Vec2 place = perVec(0.5f, MakeUpCategory::find(category)->bottomRowFy) + Vec2(0, GameConfig::kBannerBand);
        list->setCellProcessCallback(CallFuncN::create([this](Node* cell) { _cellProcessW(cell); }));
        list->setCellShowCallback(CallFuncN::create([this](Node* cell) { _cellShowW(cell); }));
        addChild(list);
        // processCell and showCell reach the list through this member, not through the node they
        // are called with, so it is set before reloadData.
        m_bottomRow = list;
        list->cellCount = unsigned(count);
        list->reloadData();
        // Placed one window width to the right, so the relative move ends exactly on the row's
        // place.
        list->setPosition(place + Vec2(w.width, 0));
        list->runAction(MoveBy::create(kSlideSeconds, Vec2(-w.width, 0)));
        return;
    }

    if (m_sideColumn) m_sideColumn->removeFromParent();
    m_sideColumn = nullptr;
    const int count = itemCount(false, category);
    if (count <= 0) {
        m_sidePanel->setVisible(false);
        return;
    }
    m_sidePanel->setVisible(true);
    auto* list = vaqUITableView::create(Size(0.215f * w.width, 710), Size(0.215f * w.width, 156), true);
    list->setAnchorPoint(Vec2(0.5f, 0.5f));
    list->setDirection(false);
    list->setPosition(perVec(0.29f, 0.505f, m_sidePanel));
    list->setCellProcessCallback(CallFuncN::create([this](Node* cell) { _cellProcessH(cell); }));
    list->setCellShowCallback(CallFuncN::create([this](Node* cell) { _cellShowH(cell); }));
    // The list is a child of the panel, so it slides in and hides together with it.
    m_sidePanel->addChild(list);
    m_sideColumn = list;
    list->cellCount = unsigned(count);
    list->reloadData();
    const float panelWidth = m_sidePanel->getContentSize().width;
    // The move below is relative, so a slide still running from a quick page turn must be stopped
    // and the start set again. In a 640-point window with a 200-point panel it runs from 815 to
    // 615.
    m_sidePanel->stopAllActions();
    m_sidePanel->setPositionX(w.width + panelWidth - 25);
    m_sidePanel->runAction(MoveBy::create(kSlideSeconds, Vec2(-panelWidth, 0)));
}

// ---- list cells ----

void MakeUpLayer::_cellProcessW(Node*) { processCell(true); }
void MakeUpLayer::_cellProcessH(Node*) { processCell(false); }
void MakeUpLayer::_cellShowW(Node*) { showCell(true); }
void MakeUpLayer::_cellShowH(Node*) { showCell(false); }

// Fills the list's current cell, either by re-pointing the item already in it or by making a new
// one. The highlight compares index with picture number - 1: picture 3 marks index 2, and picture
// 0 gives -1, which matches no cell.
void MakeUpLayer::processCell(bool bottomRow)
{
    vaqUITableView* list = bottomRow ? m_bottomRow : m_sideColumn;
    if (!list) return;
    const int kind = bottomRow ? 1 : 2;
    const int i = int(list->currentIndex);
    const auto& choice = m_selections[size_t(m_category - 1)];
    TableViewCell* cell = list->getCurrentCell();
    if (!cell) cell = list->addCell();

    // The name "content" marks a cell that has been filled before. Its callbacks stay as they were
    // first set, which holds because every category gets a new list.
    if (auto* item = dynamic_cast<MakeUpListItem*>(cell->getChildByName("content"))) {
        // A reused cell: re-pointed at index i, highlighted by the list's rule.
        item->setTag(1);
        if (bottomRow)
            item->onScaleShow(i == int(choice.first) - 1);
        else
            item->onSelectShow(i == int(choice.second) - 1);
        item->updateRecord(m_category, kind, i);
        return;
    }

    MakeUpListItem* item = MakeUpListItem::create(m_category, kind, i);
    if (!item) return;
    item->setTag(1);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(perVec(0.5f, 0.5f, cell));
    item->setName("content");
    cell->addChild(item);
    if (!bottomRow) {
        // The side column is chosen by tapping on every page; for the bottom row the table decides
        // between taps and drags.
        item->setSelectCallback([this](Ref* s) { onSelectStateH(s); });
        item->onSelectShow(i == int(choice.second) - 1);
    } else if (const MakeUpCategory* category = MakeUpCategory::find(m_category); category && category->bottomTaps) {
        item->setSelectCallback([this](Ref* s) { onSelectStateW(s); });
        item->onScaleShow(i == int(choice.first) - 1);
    } else {
        item->onScaleShow(i == int(choice.first) - 1); // the current look, as the tap rows show theirs
        item->setTouchBeganCallback([this](Touch* t, Event* e) { return onTouchBegan(t, e); });
        item->setTouchMovedCallback([this](Touch* t, Event* e) { onTouchMoved(t, e); });
        item->setTouchEndedCallback([this](Touch* t, Event* e) { onTouchEnded(t, e); });
        item->setMoveEnabledCallback([this](Touch* t, Event* e) { onMoveEnabled(t, e); });
        item->setEndEnabledCallback([this](Touch* t, Event* e) { onEndEnabled(t, e); });
    }
}

// Refreshes just the highlight of a cell that is already filled. A cell without an item is left
// alone.
void MakeUpLayer::showCell(bool bottomRow)
{
    vaqUITableView* list = bottomRow ? m_bottomRow : m_sideColumn;
    TableViewCell* cell = list ? list->getCurrentCell() : nullptr;
    auto* item = cell ? dynamic_cast<MakeUpListItem*>(cell->getChildByName("content")) : nullptr;
    if (!item) return;
    const int i = int(list->currentIndex);
    const auto& choice = m_selections[size_t(m_category - 1)];
    if (bottomRow)
        item->onScaleShow(i == int(choice.first) - 1);
    else
        item->onSelectShow(i == int(choice.second) - 1);
}

// ---- tap choices ----

void MakeUpLayer::onSelectStateW(Ref* sender) { select(true, sender); }
void MakeUpLayer::onSelectStateH(Ref* sender) { select(false, sender); }

// Stores the tapped icon's tag as the picture number before anything is redrawn, because both the
// highlight and the face read it from m_selections. Tapping tag 3 in the side column sets the
// second number to 3 and marks index 2.
void MakeUpLayer::select(bool bottomRow, Ref* sender)
{
    playClick();
    auto* icon = dynamic_cast<Node*>(sender);
    // After the finale has opened m_category is 0, which would index before the start of the
    // selections.
    if (!icon || m_category < kMakeUpHair) return;
    auto& choice = m_selections[size_t(m_category - 1)];
    (bottomRow ? choice.first : choice.second) = float(icon->getTag());
    if (vaqUITableView* list = bottomRow ? m_bottomRow : m_sideColumn) list->onShowTable();
    onChangeActorState();
}

// Shows a tapped choice on the face. On the brow and lash canvases the shape goes on uncoloured,
// and adjustChild replaces it with a tinted one when the next drag starts.
void MakeUpLayer::onChangeActorState()
{
    const MakeUpCategory* category = MakeUpCategory::find(m_category);
    if (!category) return;
    const std::string picture = category->viewPicture(m_selections[size_t(m_category - 1)]);
    if (category->isTinted()) {
        // The new shape shows only where the next colour is rubbed in.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
            if (m_canvas) m_canvas->setTopImage(Sprite::createWithSpriteFrame(frame));
    } else if (!category->hasCanvas) {
        // Painted parts change by drags only; the others swap their picture.
        if (auto* part = dynamic_cast<Sprite*>(getHandleSprite(m_category)))
            part->setSpriteFrame(vaq_GetSpriteFrame(picture));
    }
}

// Canvas pages get their face part as the drag's target, and the others null, which the drag code
// takes as nothing to paint on. Call it on every page change, or drags would go on painting the
// previous page's part.
void MakeUpLayer::setCanvasNode(int category)
{
    m_canvas = nullptr;
    if (const MakeUpCategory* c = MakeUpCategory::find(category); c && c->hasCanvas)
        m_canvas = dynamic_cast<CanvasNode*>(getHandleSprite(category));
    if (m_canvas) m_canvas->setIsRender(true);
}

// ---- the drag ----

bool MakeUpLayer::onTouchBegan(Touch* touch, Event* event)
{
    playClick();
    if (m_isDragging) return false; // a second finger starts no second drag
    auto* icon = event ? dynamic_cast<Sprite*>(event->getCurrentTarget()) : nullptr;
    if (!icon) return false;
    // onTouchMoved works with the distance from this point, so it needs a start value before the
    // first move.
    m_lastTouch = touch->getLocation();
    m_isDragging = true;
    m_dragTouchId = touch->getId();
    // Stores the choice and loads the look into the canvas. It comes before the highlight refresh,
    // which reads that choice.
    adjustChild(icon->getTag());
    if (m_bottomRow) m_bottomRow->onShowTable(); // the chosen item is highlighted at once, as in the tap rows
    if (!m_dragSprite) {
        m_dragSprite = Sprite::createWithSpriteFrame(icon->getSpriteFrame());
        const Size& s = icon->getContentSize();
        m_dragSprite->setPosition(convertToNodeSpace(icon->convertToWorldSpace(Vec2(s.width / 2, s.height / 2))) +
                                  Vec2(0, kDragLift));
        m_dragSprite->setName("MoveSprite");
        // The picture hangs under the brush, its top edge clear of the brush's
        // disc: centred 40 points under the brush, a 120-point picture would
        // hide the very spot being painted.
        const float h = m_dragSprite->getContentSize().height;
        // With a lift of 40, a radius of 20, a clearance of 5 and a 120-point picture, the anchor
        // is 1 - 15 / 120 = 0.875. The top edge is then 15 points above the sprite's position, 5
        // below the brush's lower edge at 20.
        const float radius = m_canvas ? m_canvas->getBrushRadius() : 0;
        if (h > 0) m_dragSprite->setAnchorPoint(Vec2(0.5f, 1 - (kBrushLift - radius - kBrushClearance) / h));
        addChild(m_dragSprite);
        // The icon's frame holds just the tile for tinted categories, so the colour swatch is laid
        // on the dragged copy separately.
        if (const MakeUpCategory* category = MakeUpCategory::find(m_category); category && category->isTinted()) {
            if (ShaderSprite* tint = ShaderSprite::createTinted(category->swatchMask, category->paletteColour(icon->getTag()))) {
                tint->setPosition(perVec(0.5f, 0.5f, m_dragSprite));
                m_dragSprite->addChild(tint);
            }
        }
    }
    return true;
}

// Makes the dragged item the current choice and gives the canvas the look that rubbing will
// reveal. The number is the icon's tag, so picture 1 is the first item.
void MakeUpLayer::adjustChild(int pictureNumber)
{
    const MakeUpCategory* category = MakeUpCategory::find(m_category);
    if (!category) return;
    auto& choice = m_selections[size_t(m_category - 1)];
    choice.first = float(pictureNumber);
    Sprite* look = nullptr;
    if (category->isTinted()) {
        // The current shape in the dragged colour.
        // The brows and lashes take their colour through a tinted copy of the current shape.
        look = ShaderSprite::createTinted("#" + category->viewPicture(choice), category->paletteColour(pictureNumber));
    } else if (const char* pattern = category->viewPattern) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(vaq_PictureName(pattern, pictureNumber));
        if (!frame) return; // the canvas keeps what it has
        look = Sprite::createWithSpriteFrame(frame);
    }
    if (look && m_canvas) m_canvas->setTopImage(look);
}

// Stops the row from scrolling once the finger has left its band, so that painting on the face
// does not move the list. onEndEnabled turns scrolling on again.
void MakeUpLayer::onMoveEnabled(Touch* touch, Event*)
{
    if (!m_bottomRow) return;
    const Size w = winSize();
    const Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    // The band is wider than the window, so sideways movement still scrolls. With the layer at the
    // origin of a 640 by 960 window it covers x from -320 to 960 and y from 0 to 192.
    const Rect band(-0.5f * w.width, origin.y, 2 * w.width, 0.2f * w.height);
    ScrollView* scroll = m_bottomRow->getTableView();
    if (scroll->isTouchEnabled() && !band.containsPoint(convertToNodeSpace(touch->getLocation()))) scroll->setTouchEnabled(false);
}

void MakeUpLayer::onTouchMoved(Touch* touch, Event*)
{
    if (!m_isDragging || !m_dragSprite || touch->getId() != m_dragTouchId) return; // the dragging finger only
    if (m_canvas) {
        // The dragged sprite's position in the canvas's own coordinates, which is what rub
        // expects.
        const Vec2 p = m_canvas->convertToNodeSpace(convertToWorldSpace(m_dragSprite->getPosition())) -
                       convertToNodeSpace(Vec2::ZERO);
        const Size& cs = m_canvas->getContentSize();
        // The brush sits 40 points above the picture under the finger.
        if (Rect(p.x - 25, p.y + kBrushLift, 50, 50).intersectsRect(Rect(0, 0, cs.width, cs.height))) {
            // The test above uses a 50-point square, so the brush may paint with its centre just
            // outside the canvas. With a lift of 40, p.y = -60 gives a square from -20 to 30,
            // which touches the canvas and rubs at -20; p.y = -100 does not reach it.
            m_canvas->rub(Vec2(p.x, p.y + kBrushLift));
            if (!m_canvas->getIsRender()) m_canvas->setIsRender(true);
        }
    }
    const Vec2 location = touch->getLocation();
    // Moving by the finger's step keeps the lift given at the start, whereas setting the finger's
    // position would lose it. The rub above used the position from before this step.
    m_dragSprite->setPosition(m_dragSprite->getPosition() + (location - m_lastTouch));
    m_lastTouch = location;
}

void MakeUpLayer::onTouchEnded(Touch* touch, Event*)
{
    // Another finger's lift leaves the drag alone.
    if (m_isDragging && touch && touch->getId() != m_dragTouchId) return;
    // The strokes stay; they are merged into the canvas when the next look is attached.
    m_isDragging = false;
    // Clearing the pointer as well lets the next onTouchBegan build a new sprite for its own icon.
    if (m_dragSprite) m_dragSprite->removeFromParent();
    m_dragSprite = nullptr;
}

void MakeUpLayer::onEndEnabled(Touch*, Event*)
{
    if (!m_bottomRow) return;
    if (!m_bottomRow->getTableView()->isTouchEnabled()) m_bottomRow->getTableView()->setTouchEnabled(true);
    // Again once the icon's press feedback is over, which scaled the dragged icon back.
    m_bottomRow->onShowTable();
}

// ---- pages ----

void MakeUpLayer::onNextPage(Ref* sender)
{
    // A page turn would replace the row and the canvas that the drag is still using.
    if (m_isDragging) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    playClick();
    if (button->getTag() == kPreviousTag) {
        // From the hair page this reaches 0 and is set back to 1 with nothing reloaded. On the
        // accessory page the category may be 8, 9 or 10; necklace 9 becomes 8 and is then brought
        // down to blusher 7.
        --m_category;
        if (m_category <= kMakeUpHair) m_previousButton->setVisible(false);
        if (m_category < kMakeUpHair) {
            m_category = kMakeUpHair;
            return;
        }
        if (m_category > kMakeUpBlusher) m_category = kMakeUpBlusher; // leaving the accessory page returns to the blusher
        // The category is final by now, and the canvas must match it before the new row can start
        // a drag.
        setCanvasNode(m_category);
        loadListView(true, m_category);
        loadListView(false, m_category);
        reportPage(m_category);
        return;
    }

    // From blusher 7 this opens the accessory page at 8. From any accessory, 8 to 10, it gives at
    // least 9, which means the finale.
    ++m_category;
    if (m_category > kMakeUpHair) m_previousButton->setVisible(true);
    setCanvasNode(m_category);
    if (m_category == kMakeUpEarrings) {
        // This call removes accessory buttons by tag, so it has to come before loadOtherView adds
        // them.
        loadListView(true, kMakeUpEarrings); // no bottom row: the accessory buttons take its place
        loadOtherView();
    } else if (m_category > kMakeUpEarrings) {
        openFinale(); // whichever accessory is shown
        return;
    } else {
        loadListView(true, m_category);
        loadListView(false, m_category);
    }
    reportPage(m_category);
}

void MakeUpLayer::openFinale()
{
    Audio::getInstance()->playEffect("music/pay.mp3");
    // With 0 the category lookups give null and select returns early.
    m_category = 0; // no page any more
    if (m_panelNode) {
        // The photo node becomes the window, the princess moved to its middle.
        const Size w = winSize();
        const Size design = *GameConfig::getDesignDeviceSize();
        // Both shifts come before setContentSize because this one needs the old width. With node
        // and design 640 wide and a 768-point window, the node moves by 64 + 64 = 128.
        m_panelNode->setPositionX(m_panelNode->getPositionX() + 0.1f * m_panelNode->getContentSize().width);
        m_panelNode->setPositionX(m_panelNode->getPositionX() + (w.width - design.width) / 2);
        m_panelNode->setContentSize(w);
        if (Node* parent = m_panelNode->getParent()) parent->setPosition(Vec2::ZERO);
    }
    if (auto* show = ShowLayer::create()) {
        // The finale gets its node, type and selections before it joins the scene, so they are
        // there when it enters.
        show->setPanelNode(m_panelNode);
        show->setType(3);
        MakeUpSelections copy = m_selections;
        show->onSaveStateHandleNumber(copy);
        if (Scene* running = Director::getInstance()->getRunningScene()) running->addChild(show);
    }
    reportPage(0);
    // Comes last because it can destroy this layer; onNextPage likewise returns straight after
    // openFinale.
    removeFromParentAndCleanup(true);
}

// Builds the accessory page: three buttons for categories 8, 9 and 10 at 0.2, 0.5 and 0.8 of the
// width, sliding in from the right, with the earrings' side list opened first.
void MakeUpLayer::loadOtherView()
{
    const Size w = winSize();
    for (int k = 0; k < 3; ++k) {
        const int category = kMakeUpEarrings + k;
        const std::string frame = vaq_PictureName("MakeUp/icon/%d.png", category);
        auto* button = ui::Button::create(frame, frame, frame, ui::TextureResType::PLIST);
        button->setTag(kAccessoryTagBase + 1 + k);
        button->setSwallowTouches(false);
        button->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { menu_callBack_Ex(s, t); });
        button->setScale(1.2f);
        const Vec2 place = perVec(0.2f + 0.3f * k, 0.05f) + Vec2(0, GameConfig::kBannerBand);
        button->setPosition(place + Vec2(w.width, 0));
        button->runAction(MoveBy::create(kSlideSeconds, Vec2(-w.width, 0)));
        addChild(button);
    }
    m_category = kMakeUpEarrings;
    loadListView(false, kMakeUpEarrings);
    // An accessory has no bottom row, so the first number of its pair holds its button instead.
    // The earrings start with 1, which enlarges the first button.
    onChangeBtnState(int(m_selections[kMakeUpEarrings - 1].first));
}

// A press shrinks the button to 1.0, and a release inside it switches the side list to that
// accessory. The choice made in the other accessories stays in their own pairs.
void MakeUpLayer::menu_callBack_Ex(Ref* sender, ui::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    switch (type) {
    case ui::Widget::TouchEventType::BEGAN: button->setScale(1.0f); return;
    case ui::Widget::TouchEventType::CANCELED: button->setScale(1.2f); return;
    case ui::Widget::TouchEventType::MOVED: return;
    case ui::Widget::TouchEventType::ENDED: break;
    }
    playClick();
    button->setScale(1.2f);
    const int k = button->getTag() - kAccessoryTagBase; // 1 earrings, 2 necklace, 3 tattoo
    if (k < 1 || k > 3) return;
    // Button 2 gives 8 - 1 + 2 = 9, the necklace. The category is set first because the side
    // list's cells read their highlight through it.
    m_category = kMakeUpEarrings - 1 + k;
    m_selections[size_t(m_category - 1)].first = float(k);
    loadListView(false, m_category);
    onChangeBtnState(int(m_selections[size_t(m_category - 1)].first));
}

// Enlarges button n and returns the others to normal size; a number outside 1 to 3 enlarges none.
void MakeUpLayer::onChangeBtnState(int n)
{
    for (int k = 1; k <= 3; ++k)
        if (Node* button = getChildByTag(kAccessoryTagBase + k)) button->setScale(k == n ? 1.5f : 1.2f);
}
