/*
 * Cuts each shape into triangles, keeps them in local coordinates with straight-alpha colours, and
 * turns the kept list into renderer quads on each draw. The shape calls all end in drawTriangle,
 * so triangles are drawn in the order they were added and later shapes lie on top. draw() leaves
 * that list untouched: it applies the transform, tint and opacity into a second array, so moving
 * or fading the node needs no shape to be added again.
 */
#include "engine/nodes/DrawNode.h"
#include <algorithm>
#include <cmath>

namespace eng {

DrawNode::DrawNode() = default;

DrawNode* DrawNode::create() { return twoPhaseCreate(new DrawNode(), &DrawNode::init); }

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color)
{
    _triangles.push_back({a, b, c, color});
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color)
{
    // Fewer than three segments enclose no area, so nothing is added.
    if (radius <= 0 || segments < 3) return;
    const float step = 2.0f * float(M_PI) / float(segments);
    Vec2 prev(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    for (unsigned i = 1; i <= segments; ++i) {
        // Each angle comes from the index rather than from a running sum, so rounding errors do
        // not pile up and the last point meets the first.
        float t = angle + step * float(i);
        Vec2 next(center.x + radius * std::cos(t), center.y + radius * std::sin(t));
        drawTriangle(center, prev, next, color);
        prev = next;
    }
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    // About one segment per 2 points of circumference keeps the edge within a
    // fraction of a pixel of the true circle.
    unsigned segments = unsigned(std::clamp(radius * float(M_PI), 12.0f, 128.0f));
    drawSolidCircle(pos, radius, 0, segments, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    if (radius <= 0) return;
    Vec2 d = to - from;
    float len = d.length();
    // With equal ends there is no direction to divide by; only the two discs are added, which show
    // as a dot.
    if (len > 0) {
        // The line's normal, scaled to the radius: from (0, 0) to (10, 0) with radius 2 it is (0,
        // 2), so the body spans y -2 to 2.
        Vec2 n(-d.y / len * radius, d.x / len * radius);
        drawTriangle(from + n, from - n, to + n, color);
        drawTriangle(to + n, from - n, to - n, color);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    Vec2 a = origin, b(destination.x, origin.y), c = destination, d(origin.x, destination.y);
    drawTriangle(a, b, c, color);
    drawTriangle(a, c, d, color);
}

void DrawNode::drawPolygon(const Vec2* v, size_t count, const Color4F& fill, float borderWidth, const Color4F& border)
{
    if (!v || count < 3) return;
    // A fan around the first vertex: 5 vertices give 3 triangles.
    for (size_t i = 1; i + 1 < count; ++i) drawTriangle(v[0], v[i], v[i + 1], fill);
    // The border follows the fill so that it lies on top; the modulo joins the last vertex back to
    // the first.
    if (borderWidth > 0)
        for (size_t i = 0; i < count; ++i) drawSegment(v[i], v[(i + 1) % count], borderWidth * 0.5f, border);
}

void DrawNode::clear() { _triangles.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& t)
{
    if (_triangles.empty()) return;
    const float op = _displayedOpacity / 255.f;
    const Color3B& tint = _displayedColor;
    _quads.resize(_triangles.size());
    for (size_t i = 0; i < _triangles.size(); ++i) {
        const Triangle& tri = _triangles[i];
        // Vertex colours are premultiplied, like every texture the renderer draws.
        float a = std::clamp(tri.color.a * op, 0.0f, 1.0f);
        // Clamps, tints, premultiplies and rounds: colour 1 with tint 255 at alpha 0.5 gives 128,
        // the same as the alpha byte.
        auto channel = [a](float c, uint8_t k) { return uint8_t(std::clamp(c, 0.0f, 1.0f) * (k / 255.f) * a * 255.f + 0.5f); };
        uint8_t r = channel(tri.color.r, tint.r), g = channel(tri.color.g, tint.g), b = channel(tri.color.b, tint.b);
        uint8_t al = uint8_t(a * 255.f + 0.5f);
        Vec2 pa = t.apply(tri.a), pb = t.apply(tri.b), pc = t.apply(tri.c);
        // A triangle is a quad whose last corner repeats the third: the quad's
        // second triangle (tr, bl, br) has no area.
        Vertex va{pa.x, pa.y, 0.5f, 0.5f, r, g, b, al};
        Vertex vb{pb.x, pb.y, 0.5f, 0.5f, r, g, b, al};
        Vertex vc{pc.x, pc.y, 0.5f, 0.5f, r, g, b, al};
        _quads[i] = {va, vb, vc, vc};
    }
    // 10000 triangles go out as 4096, 4096 and 1808 quads.
    constexpr size_t kChunk = 4096; // stays under the renderer's per-batch limit
    for (size_t i = 0; i < _quads.size(); i += kChunk)
        renderer->drawQuads(Texture2D::getWhite(), nullptr, _blend, _quads.data() + i, std::min(kChunk, _quads.size() - i));
}

} // namespace eng
