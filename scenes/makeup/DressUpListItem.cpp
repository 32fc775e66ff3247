/*
 * Builds one cell's picture for the dress-up list and keeps it usable when the list reuses the
 * cell. The icon is the parent of the select frame and, for categories on a tile, of a child named
 * "Sprite" holding the item's picture. A click travels from the icon through onSelectClick to the
 * select callback, with the icon as sender, so the receiver can read the picture number from its
 * tag.
 */
#include "scenes/makeup/DressUpListItem.h"
#include "gui/MySprite.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/DressUpCategory.h"
#include <string>

using namespace eng;

namespace {
// The icon is the item's own picture (the hair styles); the others sit on a tile.
bool iconIsPicture(const DressUpCategory* c) { return c && !c->iconOnTile; }
} // namespace

DressUpListItem* DressUpListItem::create(int category, int itemNumber)
{
    return eng::twoPhaseCreate(new DressUpListItem(), [&](DressUpListItem* item) {
        if (!item->Sprite::init()) return false;
        item->initView(category, itemNumber);
        return true;
    });
}

DressUpListItem::~DressUpListItem()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

const char* DressUpListItem::getIconFileName(int category)
{
    const DressUpCategory* c = DressUpCategory::find(category);
    return c ? c->iconPattern : nullptr;
}

// Item numbers count from 0 and picture numbers from 1, so item 4 shows picture 5 and its icon
// carries tag 5.
void DressUpListItem::initView(int category, int itemNumber)
{
    const int n = itemNumber + 1;
    const DressUpCategory* c = DressUpCategory::find(category);
    const char* pattern = getIconFileName(category);
    auto click = [this](Ref* sender) { onSelectClick(sender); };
    if (iconIsPicture(c)) {
        m_icon = MySprite::createWithSpriteFrameName(vaq_PictureName(pattern, n).c_str(), click, Shrink);
    } else {
        m_icon = MySprite::createWithSpriteFrameName("dress_up_icon/icon_di.png", click, Shrink);
        Sprite* picture = vaq_CreateSprite(pattern ? vaq_PictureName(pattern, n) : "");
        picture->setPosition(perVec(0.5f, c ? c->iconPictureFy : 0.5f, m_icon));
        picture->setName("Sprite");
        m_icon->addChild(picture);
    }
    m_icon->setPosition(Vec2::ZERO);
    m_icon->setIsSwallowTouch(false); // the list scrolls under a finger that started on an icon
    m_icon->setTag(n);
    addChild(m_icon);

    m_selectFrame = vaq_CreateSprite("MakeUp/select_kuang.png");
    m_selectFrame->setPosition(perVec(0.48f, 0.5f, m_icon));
    m_selectFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_selectFrame->setVisible(false);
    m_icon->addChild(m_selectFrame);
}

// The tile or plain layout was fixed by initView, so the category must be the one the item was
// built with. The select frame keeps its state here; the caller sets it through onSelectShow.
void DressUpListItem::updateRecord(int category, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getIconFileName(category);
    if (pattern) {
        Sprite* target = iconIsPicture(DressUpCategory::find(category)) ? m_icon
                                                                        : dynamic_cast<Sprite*>(m_icon->getChildByName("Sprite"));
        if (target) target->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName(pattern, n)));
    }
    m_icon->setTag(n);
}

// Harmless before initView has made the frame.
void DressUpListItem::onSelectShow(bool show)
{
    if (m_selectFrame) m_selectFrame->setVisible(show);
}

void DressUpListItem::onSelectClick(Ref* sender)
{
    if (m_selectCallback) m_selectCallback(sender);
}
