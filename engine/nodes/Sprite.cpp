/*
 * Draws one rectangle of a texture as a single quad. The init methods and setters all fill the
 * same state: texture, rectangle, rotation flag, trim offset and content size. makeQuad() reads
 * that state afresh for each draw, so changes show without a refresh step. Plain textures go
 * through setTextureRect(), which clears the offset, while sprite frames go through
 * setSpriteFrame(), which brings its own. A failed init resets the sprite to an empty rectangle,
 * which draw() skips.
 */
#include "engine/nodes/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

// A sprite whose picture is missing is an empty sprite, never null.
Sprite* Sprite::create() { return autoreleased(new Sprite(), &Sprite::init); }
Sprite* Sprite::create(const std::string& filename) { return autoreleased(new Sprite(), &Sprite::initWithFile, filename); }
Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    // The lambda picks the overload; a bare &Sprite::initWithTexture would name two methods.
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return autoreleased(new Sprite(), &Sprite::initWithSpriteFrame, frame);
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name)
{
    return autoreleased(new Sprite(), &Sprite::initWithSpriteFrameName, name);
}

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }

bool Sprite::initWithFile(const std::string& filename)
{
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!t) {
        initWithTexture(nullptr, Rect::ZERO);
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    Rect r = texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
    return initWithTexture(texture, r);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    _texture = texture;
    setTextureRect(rect, rotated);
    // No texture with a zero-width rectangle counts as success, which is what lets init() return
    // true. A null texture with a 64 × 64 rectangle returns false, yet the node still takes that
    // size.
    return texture != nullptr || rect.size.width == 0;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        initWithTexture(nullptr, Rect::ZERO);
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        log("sprite: no sprite frame '%s' — is its atlas loaded?", name.c_str());
        initWithTexture(nullptr, Rect::ZERO);
        return false;
    }
    return initWithSpriteFrame(f);
}

void Sprite::setTexture(Texture2D* texture)
{
    _texture = texture;
    // A sprite that already has a rectangle keeps it, so a texture with the same layout can be
    // swapped in without losing the selected part. Only an empty sprite takes the whole texture.
    if (texture && _rect.size.width == 0 && _rect.size.height == 0) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    // A failed load keeps the old picture. A successful one, unlike the overload above, always
    // resets the rectangle to the whole texture.
    if (!t) return;
    _texture = t;
    setTextureRect(Rect(Vec2::ZERO, t->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) { setTextureRect(rect, rotated, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rect = rect;
    _rectRotated = rotated;
    // Clears the trim offset of an earlier frame, which would otherwise shift the new picture off
    // centre.
    _frameOffset = Vec2::ZERO;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    // Null changes nothing, so the overload taking a name keeps the current picture when the
    // lookup finds no frame.
    if (!frame) return;
    _texture = frame->getTexture();
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    _frameOffset = frame->getOffset();
    // The node takes the untrimmed size, so frames trimmed differently from equal originals leave
    // its size unchanged.
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    // Built from the sprite's current fields, not remembered from setSpriteFrame(). The content
    // size serves as the original size, so a later setContentSize() shows up in the result.
    return SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _frameOffset, _contentSize);
}

GLProgramState* Sprite::getGLProgramState() const
{
    // The fallback is fetched on each call and not stored, so _programState stays null until one
    // is set.
    return _programState ? _programState.get() : GLProgramState::getDefault();
}

Quad Sprite::makeQuad(const AffineTransform& t) const
{
    // The packed rectangle sits centred in the untrimmed content, moved by the offset.
    float w = _rect.size.width, h = _rect.size.height;
    // With content 100 wide, a rectangle 60 wide and an offset of 5, x0 is 25 and x1 is 85. The
    // quad keeps the rectangle's size: a larger content size recentres the picture and does not
    // stretch it.
    float x0 = (_contentSize.width - w) * 0.5f + _frameOffset.x;
    float y0 = (_contentSize.height - h) * 0.5f + _frameOffset.y;
    float x1 = x0 + w, y1 = y0 + h;

    float tw = _texture ? float(_texture->getPixelsWide()) : 1.f, th = _texture ? float(_texture->getPixelsHigh()) : 1.f;
    float u0, v0, u1, v1;
    Vertex tl{}, bl{}, tr{}, br{};
    if (!_rectRotated) {
        u0 = _rect.origin.x / tw; u1 = (_rect.origin.x + w) / tw;
        v0 = _rect.origin.y / th; v1 = (_rect.origin.y + h) / th;
        if (_flippedX) std::swap(u0, u1);
        if (_flippedY) std::swap(v0, v1);
        tl.u = u0; tl.v = v0; bl.u = u0; bl.v = v1; tr.u = u1; tr.v = v0; br.u = u1; br.v = v1;
    } else {
        // Stored turned 90° clockwise: the frame's top-left is the stored top-right.
        u0 = _rect.origin.x / tw; u1 = (_rect.origin.x + h) / tw;
        // The stored block is h wide and w tall, so u spans the height and v the width. A 40 × 20
        // frame packed at (100, 50) covers 100 to 120 across and 50 to 90 down, and its top-left
        // corner reads (120, 50).
        v0 = _rect.origin.y / th; v1 = (_rect.origin.y + w) / th;
        tl.u = u1; tl.v = v0; tr.u = u1; tr.v = v1; bl.u = u0; bl.v = v0; br.u = u0; br.v = v1;
        // The picture's horizontal axis runs along v here, so swapping u0 and u1 as above would
        // flip the wrong way. Whole corner coordinates are exchanged instead, and both flips can
        // be combined.
        if (_flippedX) { std::swap(tl.u, tr.u); std::swap(tl.v, tr.v); std::swap(bl.u, br.u); std::swap(bl.v, br.v); }
        if (_flippedY) { std::swap(tl.u, bl.u); std::swap(tl.v, bl.v); std::swap(tr.u, br.u); std::swap(tr.v, br.v); }
    }
    // Node space runs upwards, so y1 is the top edge, while v grows downwards from the picture's
    // top row.
    Vec2 ptl = t.apply({x0, y1}), pbl = t.apply({x0, y0}), ptr = t.apply({x1, y1}), pbr = t.apply({x1, y0});
    tl.x = ptl.x; tl.y = ptl.y; bl.x = pbl.x; bl.y = pbl.y; tr.x = ptr.x; tr.y = ptr.y; br.x = pbr.x; br.y = pbr.y;

    float op = _displayedOpacity / 255.f;
    bool premultiply = _blend.src == BlendFunc::ALPHA_PREMULTIPLIED.src; // ONE: colour carries the opacity
    // Without premultiplied blending the colour stays at full strength and only the alpha carries
    // the opacity.
    uint8_t r = uint8_t(_displayedColor.r * (premultiply ? op : 1.f) + 0.5f);
    uint8_t g = uint8_t(_displayedColor.g * (premultiply ? op : 1.f) + 0.5f);
    uint8_t b = uint8_t(_displayedColor.b * (premultiply ? op : 1.f) + 0.5f);
    for (Vertex* v : {&tl, &bl, &tr, &br}) {
        v->r = r; v->g = g; v->b = b; v->a = _displayedOpacity;
    }
    // This corner order matches the quads of Scale9Sprite::makeQuads(), which go to the same
    // drawQuads() call.
    return {tl, bl, tr, br};
}

void Sprite::draw(Renderer* renderer, const AffineTransform& t)
{
    // makeQuad() accepts a missing texture by dividing by 1, so this test is what keeps an empty
    // sprite from being submitted.
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    Quad q = makeQuad(t);
    renderer->drawQuads(_texture.get(), getGLProgramState(), _blend, &q, 1);
}

} // namespace eng
