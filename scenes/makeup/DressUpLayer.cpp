/*
 * Runs the dress-up screen: a column of category buttons, a sliding side panel with the list of
 * the current category, and the doll in m_panelNode. A category button sets m_category and
 * rebuilds the list; a pick in the list stores its number in m_selections, from which the list
 * marks and the doll's picture are then derived. The next button hands the doll to RedCarpetLayer
 * and removes this layer. The starting hair, necklace and earring numbers are read in initView, so
 * they must be set before the layer enters the stage.
 */
#include "scenes/makeup/DressUpLayer.h"
#include "app/Audio.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "app/PriceDataManager.h"
#include "engine/ui/Button.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "gui/MySprite.h"
#include "gui/vaqUITableView.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/HomeScene.h"
#include "scenes/makeup/DressUpCategory.h"
#include "scenes/makeup/DressUpListItem.h"
#include "scenes/makeup/RedCarpetLayer.h"
#include <cstdio>
#include <string>

using namespace eng;

namespace {

constexpr float kPanelSlideSeconds = 0.5f;
constexpr float kButtonSlideSeconds = 0.2f;

Size winSize() { return Director::getInstance()->getWinSize(); }
void playClick() { Audio::getInstance()->playEffect("music/click.wav"); }

} // namespace

DressUpLayer* DressUpLayer::create() { return eng::twoPhaseCreate(new DressUpLayer(), &DressUpLayer::init); }

DressUpLayer::~DressUpLayer()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void DressUpLayer::onEnter()
{
    Layer::onEnter();
    initView();
}

const char* DressUpLayer::partName(int category)
{
    const DressUpCategory* c = DressUpCategory::find(category);
    return c ? c->partName : nullptr;
}

// Both hair categories lead to the same "hair" node. The result is null for an unknown category,
// before the doll node is set, or when it has no child of that name.
Node* DressUpLayer::getHandleSprite(int category) const
{
    const char* name = partName(category);
    return name && m_panelNode ? m_panelNode->getChildByName(name) : nullptr;
}

// Fills the buffer from the category's view pattern. Hair combines two choices: picking style 3
// while colour 2 is selected gives "img/MakeUp/hairStyle/hair_3/2.png", and then picking colour 5
// gives "hair_3/5.png" in the same folder. Other categories use the number alone. snprintf cuts a
// name that does not fit and still terminates it.
void DressUpLayer::setViewFileName(int category, int number, char* buffer, size_t size) const
{
    const DressUpCategory* c = DressUpCategory::find(category);
    if (!c) {
        // A zero size leaves no room even for the terminator, so nothing is written then.
        if (size) buffer[0] = '\0';
        return;
    }
    // The hair's picture is (style, colour): the number is one, the other choice the other.
    if (category == kDressUpHairStyle)
        std::snprintf(buffer, size, c->viewPattern, number, getSelection(kDressUpHairColour));
    else if (category == kDressUpHairColour)
        std::snprintf(buffer, size, c->viewPattern, getSelection(kDressUpHairStyle), number);
    else
        std::snprintf(buffer, size, c->viewPattern, number);
}

void DressUpLayer::initView()
{
    const Size w = winSize();
    m_money = GameData::getInstance()->getGoldNum();

    Scale9Sprite* panel = vaq_CreateScale9Sprite("img/renwujiemian.png", Size(251, 800));
    panel->setContentSize(Size(251, 800));
    panel->setPosition(Vec2(w.width + panel->getContentSize().width - 25, 0.5f * w.height));
    addChild(panel);
    m_sidePanel = panel;

    auto* back = MySprite::createWithSpriteFrameName("other_icon/fanhui.png", [](Ref*) { HomeScene::returnFromActivity(); }, Shrink);
    back->setPosition(perVec(0.1f, 0.9f));
    addChild(back);

    auto* next = MySprite::create("show_next.png", [this](Ref*) { onRedCarpet(); }, Shrink);
    next->setPosition(perVec(0.9f, 0.9f));
    next->setScale(0.7f);
    addChild(next);

    m_counts = PriceDataManager::getInstance()->getDressUpList();
    m_category = kDressUpHairStyle;
    // Zero means nothing is chosen in that category. Slots are indexed by category number minus
    // one.
    m_selections = {};
    // m_hairNumber carries the colour in x and the style in y, the reverse of the category order.
    m_selections[kDressUpHairStyle - 1] = int(m_hairNumber.y);
    m_selections[kDressUpHairColour - 1] = int(m_hairNumber.x);
    m_selections[kDressUpNecklace - 1] = m_necklaceNumber;
    m_selections[kDressUpEarrings - 1] = m_earringsNumber;

    // The order matters: loadView creates the tagged buttons that setVisibleToBtn looks up, and
    // loadListView needs the side panel made above.
    loadView();
    loadListView(m_category);
    setVisibleToBtn(m_category);
}

void DressUpLayer::loadView()
{
    const Size w = winSize();
    // The buttons start left of the screen at -0.1 and slide 0.2 of the width to rest at 0.1. Each
    // stands 0.08 of the height below the previous one, so the first is at 0.775 and the eighth at
    // 0.215.
    const Vec2 start = perVec(-0.1f, 0.775f);
    for (int i = kDressUpHairStyle; i <= kDressUpShoes; ++i) {
        const std::string frame = vaq_PictureName("DressUp/dressup_%d.png", i);
        auto* button = ui::Button::create(frame, frame, frame, ui::TextureResType::PLIST);
        button->setTag(i);
        button->setSwallowTouches(false);
        button->addTouchEventListener([this](Ref* s, ui::Widget::TouchEventType t) { menu_callBack(s, t); });
        button->setPosition(start - Vec2(0, float(i - 1) * 0.08f * w.height));
        button->runAction(MoveBy::create(kButtonSlideSeconds, Vec2(0.2f * w.width, 0)));
        Sprite* highlight = vaq_CreateSprite(vaq_PictureName("DressUp/dressup_select_%d.png", i));
        vaq_ToNodeCenter(highlight, button);
        highlight->setName("selectIcon");
        button->addChild(highlight);
        addChild(button);
    }
}

void DressUpLayer::menu_callBack(Ref* sender, ui::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // The category changes only on ENDED. A cancelled touch just restores the scale and the
    // highlight of the category still in force.
    switch (type) {
    case ui::Widget::TouchEventType::BEGAN: button->setScale(0.9f); break;
    case ui::Widget::TouchEventType::ENDED:
        playClick();
        button->setScale(1.0f);
        if (tag < 100) {
            m_category = tag;
            loadListView(tag);
            setVisibleToBtn(tag);
        }
        break;
    case ui::Widget::TouchEventType::CANCELED:
        button->setScale(1.0f);
        if (tag < 100) setVisibleToBtn(m_category);
        break;
    case ui::Widget::TouchEventType::MOVED: break;
    }
}

// Finds the buttons by tags 1 to 8 among the layer's direct children, so no other direct child may
// use those tags.
void DressUpLayer::setVisibleToBtn(int category)
{
    for (int i = kDressUpHairStyle; i <= kDressUpShoes; ++i)
        if (Node* button = getChildByTag(i))
            if (Node* highlight = button->getChildByName("selectIcon")) highlight->setVisible(i == category);
}

// Returns 0 for a category outside the price table or without a list, which makes loadListView
// hide the panel.
int DressUpLayer::itemCount(int category) const
{
    if (category < 1 || category > PriceDataManager::kDressUpPlaces || !m_counts) return 0;
    PriceDataModel* list = m_counts[category - 1];
    return list ? list->getCount() : 0;
}

void DressUpLayer::loadListView(int category)
{
    if (m_list) m_list->removeFromParent();
    // Cleared before the early return, because the cell callbacks and onSelectState test m_list
    // and must not reach a removed list.
    m_list = nullptr;
    const int count = itemCount(category);
    if (count <= 0) {
        m_sidePanel->setVisible(false);
        return;
    }
    m_sidePanel->setVisible(true);
    const Size w = winSize();
    auto* list = vaqUITableView::create(Size(0.3f * w.width, 770), Size(0.3f * w.width, 156), true);
    list->setAnchorPoint(Vec2(0.5f, 0.5f));
    list->setDirection(false);
    list->setPosition(perVec(0.3f, 0.505f, m_sidePanel));
    list->setCellProcessCallback(CallFuncN::create([this](Node* cell) { _cellProcess(cell); }));
    list->setCellShowCallback(CallFuncN::create([this](Node* cell) { _cellShow(cell); }));
    m_sidePanel->addChild(list);
    // The cell callbacks work through m_list, so it is assigned, and the cell count set, before
    // the reload.
    m_list = list;
    list->cellCount = unsigned(count);
    list->reloadData();
    const float panelWidth = m_sidePanel->getContentSize().width;
    // MoveBy is relative, so a slide cut short by a quick second tap would shift the end point.
    // Stopping it and resetting x gives the same path each time: with a 251 wide panel, from the
    // width plus 226 to the width minus 25.
    m_sidePanel->stopAllActions();
    m_sidePanel->setPositionX(w.width + panelWidth - 25);
    m_sidePanel->runAction(MoveBy::create(kPanelSlideSeconds, Vec2(-panelWidth, 0)));
}

// Fills the table's current cell. A cell that already has a "content" item is reused by pointing
// the item at the new category and row; otherwise an item is created, and if that fails the cell
// stays empty.
void DressUpLayer::_cellProcess(Node*)
{
    if (!m_list) return;
    const int i = int(m_list->currentIndex);
    TableViewCell* cell = m_list->getCurrentCell();
    if (!cell) cell = m_list->addCell();
    // Rows count from 0 and selections from 1: selection 4 marks row 3, and selection 0 gives -1,
    // which marks no row.
    const bool chosen = i == getSelection(m_category) - 1;
    if (auto* item = dynamic_cast<DressUpListItem*>(cell->getChildByName("content"))) {
        item->setTag(1);
        item->onSelectShow(chosen);
        item->updateRecord(m_category, i);
        return;
    }
    DressUpListItem* item = DressUpListItem::create(m_category, i);
    if (!item) return;
    item->setTag(1);
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    item->setPosition(perVec(0.5f, 0.5f, cell));
    item->setSelectCallback([this](Ref* s) { onSelectState(s); });
    item->setName("content");
    cell->addChild(item);
    item->onSelectShow(chosen);
}

// Refreshes only the chosen mark and leaves the item's record as _cellProcess set it.
void DressUpLayer::_cellShow(Node*)
{
    TableViewCell* cell = m_list ? m_list->getCurrentCell() : nullptr;
    if (auto* item = cell ? dynamic_cast<DressUpListItem*>(cell->getChildByName("content")) : nullptr)
        item->onSelectShow(int(m_list->currentIndex) == getSelection(m_category) - 1);
}

void DressUpLayer::onSelectState(Ref* sender)
{
    playClick();
    auto* icon = dynamic_cast<Node*>(sender);
    if (!icon || !DressUpCategory::find(m_category)) return;
    // The sender's tag must be the picture number counted from 1. It is stored first because the
    // list marks and onChangeActorState both read the selection.
    m_selections[size_t(m_category - 1)] = icon->getTag();
    if (m_list) m_list->onShowTable();
    onChangeActorState();
}

// Does nothing when the doll or the part is absent. A frame without a texture leaves the old
// picture in place, but the visibility is still applied.
void DressUpLayer::dressPart(const char* part, const std::string& picture, bool show) const
{
    auto* s = m_panelNode ? dynamic_cast<Sprite*>(m_panelNode->getChildByName(part)) : nullptr;
    if (!s) return;
    SpriteFrame* frame = vaq_GetSpriteFrame(picture);
    if (frame->getTexture()) s->setSpriteFrame(frame);
    s->setVisible(show);
}

// Settles the conflict between skirt and jacket or trousers first, then puts on the picked piece
// in the common last step. m_isSkirt limits the swap to the moment the outfit kind changes, so
// going from one skirt to another only changes the picture.
void DressUpLayer::onChangeActorState()
{
    if (!DressUpCategory::find(m_category)) return;
    if (m_category == kDressUpSkirt && !m_isSkirt) {
        // A skirt is worn alone.
        m_isSkirt = true;
        dressPart("jacket", "img/Jacket/jacket_0.png", false);
        dressPart("pants", "img/Pants/pants_0.png", false);
        // With both numbers at 0, neither list shows a chosen row when it is opened next.
        m_selections[kDressUpJacket - 1] = m_selections[kDressUpTrousers - 1] = 0;
    } else if ((m_category == kDressUpJacket || m_category == kDressUpTrousers) && m_isSkirt) {
        // A jacket or trousers take the skirt off; the other half is the basic piece.
        m_isSkirt = false;
        dressPart("skirt", "img/Skirt/Skirt_1.png", false);
        if (m_category == kDressUpJacket)
            dressPart("pants", "img/Pants/pants_0.png", true);
        else
            dressPart("jacket", "img/Jacket/jacket_0.png", true);
        m_selections[kDressUpSkirt - 1] = 0;
    }
    char picture[96];
    setViewFileName(m_category, m_selections[size_t(m_category - 1)], picture, sizeof picture);
    dressPart(partName(m_category), picture, true);
}

void DressUpLayer::onRedCarpet()
{
    Audio::getInstance()->playEffect("music/pay.mp3");
    if (m_panelNode) {
        const Size w = winSize();
        const Size design = *GameConfig::getDesignDeviceSize();
        // Shifts the doll by half the difference between window and design width: a window 80
        // wider moves it 40 to the right.
        m_panelNode->setPositionX(m_panelNode->getPositionX() + (w.width - design.width) / 2);
        m_panelNode->setContentSize(w);
    }
    if (backgroundCallback) backgroundCallback();
    if (auto* carpet = RedCarpetLayer::create()) {
        carpet->setPhotoNode(m_panelNode);
        // The carpet joins the running scene, not this layer, so it outlives the removal below.
        if (Scene* running = Director::getInstance()->getRunningScene()) running->addChild(carpet);
    }
    // This comes last because the removal may destroy the layer; no member may be used after it.
    removeFromParentAndCleanup(true);
}
