#pragma once
// Filled shapes in the node's local coordinates (design points): discs,
// rectangles, convex polygons and thick segments, in colours given as
// straight-alpha Color4F (0..1).
//
// Shapes are kept until clear() and drawn as triangles through the renderer
// with the white texture, so they batch with colour layers of the same blend.
// The blend function applies to the whole node; {GL_ONE, GL_ZERO} with a colour
// of (0, 0, 0, 0) writes transparent pixels: drawn into a RenderTexture that
// erases exactly the shape (the rub canvas's eraser).
// Node opacity and colour multiply the shapes' colours.
#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"
#include <vector>

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A disc of `radius` points at `center`, as a fan of `segments` triangles
    // starting at `angle` (radians).
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);
    // A disc with enough segments to look round at its size.
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A line `radius` points either side of from→to, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // The axis-aligned rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A filled polygon (convex, or star-shaped around its first vertex), with an
    // optional border `borderWidth` points wide centred on its edges.
    void drawPolygon(const Vec2* vertices, size_t count, const Color4F& fillColor, float borderWidth = 0,
                     const Color4F& borderColor = Color4F(0, 0, 0, 0));
    void drawSolidPoly(const Vec2* vertices, size_t count, const Color4F& color) { drawPolygon(vertices, count, color); }
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    // Forgets every shape.
    void clear();
    // Triangles currently kept (tests).
    size_t getTriangleCount() const { return _triangles.size(); }

    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    DrawNode();

private:
    struct Triangle {
        Vec2 a, b, c;
        Color4F color;
    };
    std::vector<Triangle> _triangles;
    std::vector<Quad> _quads; // reused between frames
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace eng
