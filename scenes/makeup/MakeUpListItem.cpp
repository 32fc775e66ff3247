#include "scenes/makeup/MakeUpListItem.h"
#include "app/GameData.h"
#include "gui/MySprite.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/ShaderSprite.h"
#include <cstdio>
#include <string>

using namespace eng;

namespace {


bool isColourSwatch(int category, int kind) { return kind == 1 && (category == 2 || category == 3); }

// The palette colour of item `itemNumber` of a swatch row.
Color4F swatchColour(int category, int itemNumber)
{
    // Eyebrow colours are palette 1–8, eyelash colours 9–16.
    return GameData::getInstance()->getColors(category == 2 ? itemNumber + 1 : itemNumber + 9);
}

} // namespace

MakeUpListItem* MakeUpListItem::create(int category, int kind, int itemNumber)
{
    return eng::twoPhaseCreate(new MakeUpListItem(), [&](MakeUpListItem* item) {
        if (!item->Sprite::init()) return false;
        item->initView(category, kind, itemNumber);
        return true;
    });
}

MakeUpListItem::~MakeUpListItem()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

const char* MakeUpListItem::swatchMaskName(int category)
{
    return category == 2 ? "#MakeUp/eyebrow/eyebrowcolor_icon/1.png" : "#MakeUp/eyelash/eyelashcolor/1.png";
}

const char* MakeUpListItem::getListFileName(int category, int kind)
{
    if (kind == 1) {
        switch (category) {
        case 1: return "hairStyle/haircolor_icon/%d.png";
        case 2: return "MakeUp/eyebrow/eyebrowcolor_icon/%d.png";
        case 3: return "MakeUp/eyelash/eyelashcolor/%d.png";
        case 4: return "MakeUp/eyepupil/eyepupil_icon/%d.png";
        case 5: return "MakeUp/eyeshadow/eyeshadowcolor/%d.png";
        case 6: return "MakeUp/lipstick/lipstick_icon/%d.png";
        case 7: return "MakeUp/blusher/blusher_icon/%d.png";
        default: return nullptr;
        }
    }
    if (kind == 2) {
        switch (category) {
        case 1: return "hairStyle/hairstyle_icon/%d.png";
        case 2: return "MakeUp/eyebrow/eyebrowstyle_icon/%d.png";
        case 3: return "MakeUp/eyelash/eyelash_icon/%d.png";
        case 8: return "MakeUp/earrings/earrings_icon/%d.png";
        case 9: return "MakeUp/necklace/necklace_icon/%d.png";
        case 10: return "MakeUp/tattoo/tattoo_icon/%d.png";
        default: return nullptr;
        }
    }
    return nullptr;
}

void MakeUpListItem::initView(int category, int kind, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getListFileName(category, kind);
    const std::string p = pattern ? pattern : "";
    auto click = [this](Ref* sender) { onSelectClick(sender); };

    if (isColourSwatch(category, kind)) {
        // Every swatch of a category shares its base (picture 0) and its mask (picture 1).
        m_icon = MySprite::createWithSpriteFrameName(vaq_PictureName(p.c_str(), 0).c_str(), click, Shrink);
        if (ShaderSprite* tint = ShaderSprite::createTinted(swatchMaskName(category), swatchColour(category, itemNumber))) {
            tint->setPosition(perVec(0.5f, 0.5f, m_icon));
            tint->setName("Sprite");
            m_icon->addChild(tint);
        }
    } else if (kind == 1 || category == 1) {
        m_icon = MySprite::createWithSpriteFrameName(pattern ? vaq_PictureName(pattern, n).c_str() : nullptr, click, Shrink);
    } else {
        // Shapes and accessories sit on a neutral tile.
        m_icon = MySprite::createWithSpriteFrameName("MakeUp/mk_icon_di.png", click, Shrink);
        Sprite* picture = vaq_CreateSprite(pattern ? vaq_PictureName(pattern, n) : "");
        picture->setPosition(perVec(0.53f, 0.5f, m_icon));
        picture->setName("Sprite");
        m_icon->addChild(picture);
    }
    m_icon->setIsSwallowTouch(false); // the list scrolls under a finger that started on an icon
    m_icon->setTag(n);
    addChild(m_icon);

    m_icon->touchBeganHook = [this](Touch* t, Event* e) {
        if (m_touchBeganCallback) m_touchBeganCallback(t, e);
    };
    m_icon->touchMovedHook = [this](Touch* t, Event* e) {
        if (m_touchMovedCallback) m_touchMovedCallback(t, e);
    };
    m_icon->touchEndedHook = [this](Touch* t, Event* e) {
        if (m_touchEndedCallback) m_touchEndedCallback(t, e);
    };
    m_icon->preMovedHook = [this](Touch* t, Event* e) {
        if (m_moveEnabledCallback) m_moveEnabledCallback(t, e);
    };
    m_icon->postEndedHook = [this](Touch* t, Event* e) {
        if (m_endEnabledCallback) m_endEnabledCallback(t, e);
    };

    m_selectFrame = vaq_CreateSprite("MakeUp/select_kuang.png");
    m_selectFrame->setPosition(perVec(0.5f, 0.5f, m_icon));
    m_selectFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_selectFrame->setVisible(false);
    m_icon->addChild(m_selectFrame);
}

void MakeUpListItem::updateRecord(int category, int kind, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getListFileName(category, kind);
    if (isColourSwatch(category, kind)) {
        if (auto* tint = dynamic_cast<ShaderSprite*>(m_icon->getChildByName("Sprite")))
            tint->setBlendColor4F(swatchColour(category, itemNumber));
    } else if (pattern && (kind == 1 || category == 1)) {
        m_icon->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName(pattern, n)));
    } else if (pattern) {
        if (auto* picture = dynamic_cast<Sprite*>(m_icon->getChildByName("Sprite")))
            picture->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName(pattern, n)));
    }
    m_icon->setTag(n);
}

void MakeUpListItem::onSelectShow(bool show)
{
    if (m_selectFrame) m_selectFrame->setVisible(show);
}

void MakeUpListItem::onScaleShow(bool show)
{
    if (!m_icon) return;
    // A press feedback still scaling back would undo the highlight.
    m_icon->stopAllActions();
    m_icon->setScale(show ? 1.3f : 1.0f);
}

void MakeUpListItem::onSelectClick(Ref* sender)
{
    if (m_selectCallback) m_selectCallback(sender);
}
