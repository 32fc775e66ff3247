#pragma once
// A full-screen container (the visible area), and one filled with a colour.
#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
protected:
    Layer();
};

class LayerColor : public Layer {
public:
    // Full-screen layer of the colour (alpha becomes its opacity).
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create();
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void draw(Renderer* renderer, const AffineTransform& transform) override;
private:
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace eng
