/*
 * Cuts a texture rectangle into a 3 × 3 grid and turns it into up to nine quads. Every init path
 * ends in initWithTexture(), which stores the picture, its rotation and its insets, and sets the
 * content size to the picture's own size. Nothing is cached: draw() has makeQuads() work out the
 * grid again from those fields and the current content size, so setters need no refresh step. A
 * preferred size has to be set after init, because init overwrites it.
 */
#include "engine/nodes/Scale9Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include <algorithm>

namespace eng {

Scale9Sprite::Scale9Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

// A failed init still hands back the (empty) sprite: callers never get null.
Scale9Sprite* Scale9Sprite::create()
{
    return autoreleased(new Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    return autoreleased(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(file, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name)
{
    return createWithSpriteFrameName(name, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    // Only logs; the null frame goes on to initWithSpriteFrame(), which leaves the sprite empty.
    if (!f) log("nine-slice sprite: no sprite frame '%s' — is its atlas loaded?", name.c_str());
    return createWithSpriteFrame(f, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return autoreleased(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

bool Scale9Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false, Rect::ZERO); }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets)
{
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(file);
    if (!t) {
        init();
        return false;
    }
    return initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()), false, capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame || !frame->getTexture()) {
        init();
        return false;
    }
    return initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets)
{
    _texture = texture;
    // Without a texture the rectangle is forced to zero, so the node gets size zero and
    // makeQuads() stops at its first test.
    _rect = texture ? rect : Rect::ZERO;
    _rotated = rotated;
    _originalSize = _rect.size;
    _capInsets = capInsets;
    Node::setContentSize(_originalSize);
    return texture != nullptr;
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(Size(std::max(size.width, 0.f), std::max(size.height, 0.f)));
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    // Unlike initWithSpriteFrame(), a missing frame leaves the current picture in place.
    if (!frame || !frame->getTexture()) return;
    // Copied first because initWithTexture() resets the content size. It is put back only if both
    // sides are positive; 200 × 0 gives way to the frame's size.
    Size keep = _contentSize;
    initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
    if (keep.width > 0 && keep.height > 0) Node::setContentSize(keep);
}

// Reads _texture unchecked; makeQuads() tests it before any call. For a rotated 40 × 20 picture
// packed at (100, 50), pixel (0, 0) maps to texture pixel (120, 50).
void Scale9Sprite::texCoord(float px, float py, float& u, float& v) const
{
    float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    if (!_rotated) {
        u = (_rect.origin.x + px) / tw;
        v = (_rect.origin.y + py) / th;
    } else {
        // Stored turned 90° clockwise: picture (x, y) is stored at (height − y, x).
        u = (_rect.origin.x + _rect.size.height - py) / tw;
        v = (_rect.origin.y + px) / th;
    }
}

size_t Scale9Sprite::makeQuads(const AffineTransform& t, Quad out[9]) const
{
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return 0;
    float W = _rect.size.width, H = _rect.size.height;
    Rect c = _capInsets;
    // One empty side is enough to choose the middle third in both directions.
    if (c.size.width <= 0 || c.size.height <= 0) c = Rect(W / 3, H / 3, W / 3, H / 3);
    float left = std::clamp(c.origin.x, 0.f, W), top = std::clamp(c.origin.y, 0.f, H);
    // Limiting the right cap to W - left keeps the caps within the picture when the insets overrun
    // it: with W = 30 and insets x = 20, width = 20, left is 20 and right is 0.
    float right = std::clamp(W - c.getMaxX(), 0.f, W - left), bottom = std::clamp(H - c.getMaxY(), 0.f, H - top);

    // Corners keep their size unless the preferred size cannot hold two of them.
    float PW = _contentSize.width, PH = _contentSize.height;
    // The division runs only when left + right exceeds PW, which is not negative, so the divisor
    // is above zero. Caps of 10 + 10 in a width of 15 scale by 0.75 to 7.5 each.
    float sx = left + right > PW ? PW / (left + right) : 1.f;
    float sy = top + bottom > PH ? PH / (top + bottom) : 1.f;
    // The grid lines pair up by index with pxs: a 30 wide picture with caps of 10 stretched to 100
    // puts 0, 10, 90, 100 against picture columns 0, 10, 20, 30.
    const float xs[4] = {0, left * sx, PW - right * sx, PW};
    const float ys[4] = {0, bottom * sy, PH - top * sy, PH}; // node space, bottom-up
    const float pxs[4] = {0, left, W - right, W};
    const float pys[4] = {H, H - bottom, top, 0}; // picture rows at those node heights

    float op = _displayedOpacity / 255.f;
    bool premultiply = _blend.src == BlendFunc::ALPHA_PREMULTIPLIED.src;
    // Adding 0.5 rounds, as the cast truncates: 255 at opacity 128 becomes 128.
    uint8_t r = uint8_t(_displayedColor.r * (premultiply ? op : 1.f) + 0.5f);
    uint8_t g = uint8_t(_displayedColor.g * (premultiply ? op : 1.f) + 0.5f);
    uint8_t b = uint8_t(_displayedColor.b * (premultiply ? op : 1.f) + 0.5f);
    uint8_t a = _displayedOpacity;
    auto vertex = [&](int i, int j) {
        Vertex vx{};
        Vec2 p = t.apply({xs[i], ys[j]});
        vx.x = p.x; vx.y = p.y;
        texCoord(pxs[i], pys[j], vx.u, vx.v);
        vx.r = r; vx.g = g; vx.b = b; vx.a = a;
        return vx;
    };
    size_t n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Drops cells without area, such as the centre when the caps fill the whole size, so
            // `out` is filled without gaps.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            out[n++] = {vertex(i, j + 1), vertex(i, j), vertex(i + 1, j + 1), vertex(i + 1, j)};
        }
    return n;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& t)
{
    Quad quads[9];
    size_t n = makeQuads(t, quads);
    if (n > 0) renderer->drawQuads(_texture.get(), nullptr, _blend, quads, n);
}

} // namespace eng
