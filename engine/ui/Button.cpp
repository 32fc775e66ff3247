/*
 * Three child sprites are created once and stay in place; a change of press state only switches
 * which of them is visible. Loading refills a sprite, and an empty pressed or disabled name marks
 * that state as following the normal picture, so a later normal load refreshes it too. Each load
 * ends by centring the sprites on the content size, which only the normal picture sets. The press
 * zoom runs on the sprites, and _zoomedIn records which way it last went, so that press changes,
 * switching the zoom off and leaving the stage agree on it.
 */
#include "engine/ui/Button.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/internal/ZoomTo.h"

namespace eng::ui {

namespace {
constexpr float kZoomSeconds = 0.05f;
}

Button::Button() = default;

Button* Button::create() { return twoPhaseCreate(new Button(), [](Button* b) { return b->init(); }); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType texType)
{
    return twoPhaseCreate(new Button(), [&](Button* b) { return b->init(normal, pressed, disabled, texType); });
}

bool Button::init()
{
    if (!Widget::init()) return false;
    _touchEnabled = true;
    _normal = Sprite::create();
    _pressed = Sprite::create();
    _disabled = Sprite::create();
    addChild(_normal);
    addChild(_pressed);
    addChild(_disabled);
    // Picks the visible sprite now, as nothing has hidden the other two yet.
    onPressStateChanged();
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType texType)
{
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, texType);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType texType)
{
    // Normal goes first: an empty pressed or disabled name copies whatever the normal sprite holds
    // at that moment.
    loadTextureNormal(normal, texType);
    loadTexturePressed(pressed, texType);
    loadTextureDisabled(disabled, texType);
}

// Fills one sprite from a file or a sprite frame. On failure the sprite is emptied, so the
// previous picture does not linger; `state` is only a word for the log. The flips are set again
// after every branch, so a new picture is mirrored like the one before.
void Button::loadInto(Sprite* sprite, const std::string& name, TextureResType texType, const char* state)
{
    if (name.empty()) {
        log("button: no %s picture given — pass an image file or sprite-frame name", state);
        sprite->initWithTexture(nullptr, Rect::ZERO);
    } else if (texType == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame) {
            sprite->setSpriteFrame(frame);
        } else {
            log("button: no sprite frame '%s' for the %s picture — load its atlas first or pass TextureResType::LOCAL",
                name.c_str(), state);
            sprite->initWithTexture(nullptr, Rect::ZERO);
        }
    } else {
        // The texture cache logs a missing file with the fix.
        Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(name);
        // The whole texture is shown; a null texture gets an empty rectangle.
        sprite->initWithTexture(tex, tex ? Rect(Vec2::ZERO, tex->getContentSize()) : Rect::ZERO);
    }
    sprite->setFlippedX(_flippedX);
    sprite->setFlippedY(_flippedY);
}

void Button::copyNormalInto(Sprite* sprite)
{
    // Shares the normal picture's texture and rectangle (no second lookup, no second log line).
    if (_normal->getTexture())
        sprite->setSpriteFrame(_normal->getSpriteFrame());
    else
        sprite->initWithTexture(nullptr, Rect::ZERO);
    sprite->setFlippedX(_flippedX);
    sprite->setFlippedY(_flippedY);
}

// The content size must be set before layoutPictures, which takes the centre from it, and the
// followers are copied only once the new normal picture is in.
void Button::loadTextureNormal(const std::string& name, TextureResType texType)
{
    loadInto(_normal, name, texType, "normal");
    setContentSize(_normal->getContentSize());
    if (_pressedFollowsNormal) copyNormalInto(_pressed);
    if (_disabledFollowsNormal) copyNormalInto(_disabled);
    layoutPictures();
}

void Button::loadTexturePressed(const std::string& name, TextureResType texType)
{
    // The flag outlives this call: a named picture keeps later normal loads from overwriting it,
    // until an empty name makes the state follow again.
    _pressedFollowsNormal = name.empty();
    if (_pressedFollowsNormal)
        copyNormalInto(_pressed);
    else
        loadInto(_pressed, name, texType, "pressed");
    layoutPictures();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType texType)
{
    _disabledFollowsNormal = name.empty();
    if (_disabledFollowsNormal)
        copyNormalInto(_disabled);
    else
        loadInto(_disabled, name, texType, "disabled");
    layoutPictures();
}

// With a normal picture of 100 × 40 the centre is (50, 20); a pressed picture of 120 × 60 then
// overhangs by 10 on every side.
void Button::layoutPictures()
{
    Vec2 centre(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    for (Sprite* s : {_normal, _pressed, _disabled}) {
        s->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        s->setPosition(centre);
    }
}

void Button::setFlippedX(bool flipped)
{
    _flippedX = flipped;
    for (Sprite* s : {_normal, _pressed, _disabled}) s->setFlippedX(flipped);
}

void Button::setFlippedY(bool flipped)
{
    _flippedY = flipped;
    for (Sprite* s : {_normal, _pressed, _disabled}) s->setFlippedY(flipped);
}

void Button::setPressedActionEnabled(bool on)
{
    _pressedActionEnabled = on;
    // Switching off during a press snaps back at once. The action is stopped first, or it would go
    // on changing the scale; clearing the flag keeps the release from starting another zoom.
    if (!on && _zoomedIn) {
        for (Sprite* s : {_normal, _pressed, _disabled}) {
            s->stopAllActionsByTag(uidetail::kZoomActionTag);
            s->setScale(1.0f);
        }
        _zoomedIn = false;
    }
}

void Button::onPressStateChanged()
{
    // The sprites do not exist until init() has made them.
    if (!_normal) return;
    // Disabled wins over pressed, and normal is what remains, so exactly one sprite is visible.
    bool disabled = !_enabled || !_bright;
    bool pressed = !disabled && _highlighted;
    _normal->setVisible(!disabled && !pressed);
    _pressed->setVisible(pressed);
    _disabled->setVisible(disabled);

    bool zoom = pressed && _pressedActionEnabled;
    // Acts only when the zoom has to change direction, so repeated notifications do not restart
    // it. With the default scale of 0.1 the target is 1.1 on press and 1.0 on release.
    if (zoom != _zoomedIn && (_pressedActionEnabled || _zoomedIn)) {
        _zoomedIn = zoom;
        float target = zoom ? 1.0f + _zoomScale : 1.0f;
        // Hidden sprites zoom too: the normal picture that appears on release then shrinks from
        // the size the pressed one had.
        for (Sprite* s : {_normal, _pressed, _disabled}) uidetail::zoomNode(s, target, kZoomSeconds);
    }
}

void Button::onExit()
{
    Widget::onExit();
    // Do not come back half-zoomed: a paused zoom would resume on the next enter.
    for (Sprite* s : {_normal, _pressed, _disabled}) {
        s->stopAllActionsByTag(uidetail::kZoomActionTag);
        s->setScale(1.0f);
    }
    // Cleared together with the scales, so the next press counts as a change and zooms again.
    _zoomedIn = false;
}

} // namespace eng::ui
