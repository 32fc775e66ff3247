/*
 * Sizes a node to the Director's window and, for the coloured kind, paints its rectangle with one
 * quad. The initialiser stores colour and alpha in the inherited node fields, and draw reads the
 * displayed values derived from them, so fades and cascading parents affect the fill.
 */
#include "engine/nodes/Layer.h"
#include "engine/base/Director.h"

namespace eng {

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Layer* Layer::create() { return twoPhaseCreate(new Layer(), &Layer::init); }

bool Layer::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color)
{
    return twoPhaseCreate(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float w, float h)
{
    return twoPhaseCreate(new LayerColor(), [&](LayerColor* l) { return l->initWithColor(color, w, h); });
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float w, float h)
{
    _color = Color3B(color.r, color.g, color.b);
    _opacity = color.a;
    // Displayed values are set here too, as these direct writes bypass the setters that refresh
    // them.
    _displayedColor = _color;
    _displayedOpacity = _opacity;
    setContentSize(Size(w, h));
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& t)
{
    // Premultiplied zero alpha adds nothing, but another blend mode may still change the target.
    if (_displayedOpacity == 0 && _blend == BlendFunc::ALPHA_PREMULTIPLIED) return;
    float op = _displayedOpacity / 255.f;
    // Premultiplies and rounds: red 200 at opacity 128 gives 100.
    uint8_t r = uint8_t(_displayedColor.r * op + 0.5f), g = uint8_t(_displayedColor.g * op + 0.5f),
            b = uint8_t(_displayedColor.b * op + 0.5f), a = _displayedOpacity;
    float w = _contentSize.width, h = _contentSize.height;
    Vec2 tl = t.apply({0, h}), bl = t.apply({0, 0}), tr = t.apply({w, h}), br = t.apply({w, 0});
    // Every corner samples the white texture's centre, leaving only the vertex colour.
    Quad q{{tl.x, tl.y, 0.5f, 0.5f, r, g, b, a}, {bl.x, bl.y, 0.5f, 0.5f, r, g, b, a},
           {tr.x, tr.y, 0.5f, 0.5f, r, g, b, a}, {br.x, br.y, 0.5f, 0.5f, r, g, b, a}};
    renderer->drawQuads(Texture2D::getWhite(), nullptr, _blend, &q, 1);
}

} // namespace eng
