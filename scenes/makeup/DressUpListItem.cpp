#include "scenes/makeup/DressUpListItem.h"
#include "gui/MySprite.h"
#include "scene/vaqNodeUtils.h"
#include <cstdio>
#include <string>

using namespace eng;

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
    switch (category) {
    case 1: return "hairStyle/hairstyle_icon/%d.png";
    case 2: return "DressUp/hair_icon/%d.png";
    case 3: return "dress_up_icon/skirt_icon/%d.png";
    case 4: return "dress_up_icon/jacket_icon/%d.png";
    case 5: return "dress_up_icon/pants_icon/%d.png";
    case 6: return "MakeUp/necklace/necklace_icon/%d.png";
    case 7: return "MakeUp/earrings/earrings_icon/%d.png";
    case 8: return "dress_up_icon/shoes_icon/%d.png";
    default: return nullptr;
    }
}

void DressUpListItem::initView(int category, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getIconFileName(category);
    auto click = [this](Ref* sender) { onSelectClick(sender); };
    if (category == 1) {
        m_icon = MySprite::createWithSpriteFrameName(vaq_PictureName(pattern, n).c_str(), click, Shrink);
    } else {
        m_icon = MySprite::createWithSpriteFrameName("dress_up_icon/icon_di.png", click, Shrink);
        Sprite* picture = vaq_CreateSprite(pattern ? vaq_PictureName(pattern, n) : "");
        picture->setPosition(perVec(0.5f, category == 2 ? 0.45f : 0.5f, m_icon));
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

void DressUpListItem::updateRecord(int category, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getIconFileName(category);
    if (pattern) {
        Sprite* target = category == 1 ? m_icon : dynamic_cast<Sprite*>(m_icon->getChildByName("Sprite"));
        if (target) target->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName(pattern, n)));
    }
    m_icon->setTag(n);
}

void DressUpListItem::onSelectShow(bool show)
{
    if (m_selectFrame) m_selectFrame->setVisible(show);
}

void DressUpListItem::onSelectClick(Ref* sender)
{
    if (m_selectCallback) m_selectCallback(sender);
}
