/*
 * Turns a category, kind and item number into an icon, using the category's entry in the
 * MakeUpCategory table. The icon takes one of three forms: a shared base under a tinted mask, the
 * item's own picture, or a picture on a tile. initView builds the form and updateRecord changes it
 * in place; both choose it with the same two predicates, so a reused item must keep the category
 * and kind it was built with. Touches travel from the icon's hooks to the callbacks installed on
 * the item.
 */
#include "scenes/makeup/MakeUpListItem.h"
#include "gui/MySprite.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/MakeUpCategory.h"
#include "scenes/makeup/ShaderSprite.h"
#include <string>

using namespace eng;

namespace {

// False for an unknown category, so a true result also guarantees that find() succeeds in
// swatchColour.
bool isColourSwatch(int category, int kind)
{
    const MakeUpCategory* c = MakeUpCategory::find(category);
    return kind == 1 && c && c->isTinted();
}

// The palette colour of item `itemNumber` of a swatch row.
Color4F swatchColour(int category, int itemNumber)
{
    // Dereferences the table entry unchecked: call it only after isColourSwatch has returned true.
    // The palette is asked by picture number, so item 0 takes colour 1.
    return MakeUpCategory::find(category)->paletteColour(itemNumber + 1);
}

// The icon is the item's own picture: the bottom rows and the hair styles; the rest sit on a tile.
bool iconIsPicture(int category, int kind)
{
    const MakeUpCategory* c = MakeUpCategory::find(category);
    return kind == 1 || (c && !c->sideOnTile);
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
    const MakeUpCategory* c = MakeUpCategory::find(category);
    return c ? c->swatchMask : nullptr;
}

const char* MakeUpListItem::getListFileName(int category, int kind)
{
    const MakeUpCategory* c = MakeUpCategory::find(category);
    if (!c) return nullptr;
    // A kind other than 1 or 2 gives null just as an unknown category does, so callers must allow
    // for a missing pattern.
    return kind == 1 ? c->bottomIcons : kind == 2 ? c->sideIcons : nullptr;
}

void MakeUpListItem::initView(int category, int kind, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getListFileName(category, kind);
    // A std::string must not be built from a null pointer, so a missing pattern becomes an empty
    // string.
    const std::string p = pattern ? pattern : "";
    auto click = [this](Ref* sender) { onSelectClick(sender); };

    if (isColourSwatch(category, kind)) {
        // Every swatch of a category shares its base (picture 0) and its mask (picture 1).
        m_icon = MySprite::createWithSpriteFrameName(vaq_PictureName(p.c_str(), 0).c_str(), click, Shrink);
        // Without a tint the swatch stays a bare base, and updateRecord then finds no child to
        // recolour.
        if (ShaderSprite* tint = ShaderSprite::createTinted(swatchMaskName(category), swatchColour(category, itemNumber))) {
            tint->setPosition(perVec(0.5f, 0.5f, m_icon));
            // updateRecord finds the child again by this name.
            tint->setName("Sprite");
            m_icon->addChild(tint);
        }
    } else if (iconIsPicture(category, kind)) {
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

    // Each hook looks up its callback when the touch arrives, so callbacks can be installed or
    // replaced after create(), and an unset one is skipped. The bool from the began callback is
    // not passed on.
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

// Keeps the icon node, its hooks and the select frame, and swaps only the tint colour or picture.
// The highlight is left as it was, so the caller must refresh it for the new item.
void MakeUpListItem::updateRecord(int category, int kind, int itemNumber)
{
    const int n = itemNumber + 1;
    const char* pattern = getListFileName(category, kind);
    if (isColourSwatch(category, kind)) {
        if (auto* tint = dynamic_cast<ShaderSprite*>(m_icon->getChildByName("Sprite")))
            tint->setBlendColor4F(swatchColour(category, itemNumber));
    } else if (pattern && iconIsPicture(category, kind)) {
        m_icon->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName(pattern, n)));
    } else if (pattern) {
        if (auto* picture = dynamic_cast<Sprite*>(m_icon->getChildByName("Sprite")))
            picture->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName(pattern, n)));
    }
    // The tag follows the item even when no picture was swapped: re-pointing from item 2 to item 6
    // changes it from 3 to 7.
    m_icon->setTag(n);
}

void MakeUpListItem::onSelectShow(bool show)
{
    if (m_selectFrame) m_selectFrame->setVisible(show);
}

void MakeUpListItem::onScaleShow(bool show)
{
    if (!m_icon) return;
    // A press under way (the finger that took this look out of the row) goes
    // back to the highlight, not to the scale it started from.
    m_icon->setScaleAtRest(show ? 1.3f : 1.0f);
}

void MakeUpListItem::onSelectClick(Ref* sender)
{
    if (m_selectCallback) m_selectCallback(sender);
}
