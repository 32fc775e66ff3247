#pragma once
// Draws what the node visit hands it, batching consecutive quads that share a
// texture, a program state and a blend function into one draw call.
//
// Quads are batched as they arrive and drawn when the batch state changes, on
// flush(), or at the end of the frame. Anything that touches GL directly
// (render targets, stencil clipping, draw nodes) calls flush() first. The
// renderer copies quad data, so callers may reuse their buffers at once.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include <array>
#include <cstdint>
#include <vector>

namespace eng {

struct Vertex {
    float x, y;    // world (design) coordinates
    float u, v;    // texture coordinates
    uint8_t r, g, b, a; // premultiplied colour
};
// Corners in the order top-left, bottom-left, top-right, bottom-right.
struct Quad {
    Vertex tl, bl, tr, br;
};

class Renderer {
public:
    Renderer();
    ~Renderer();

    // Orthographic projection over the given design-space rectangle; flushes first.
    void setProjection(float left, float right, float bottom, float top);
    void pushProjection(float left, float right, float bottom, float top);
    void popProjection();
    const std::array<float, 16>& getProjection() const { return _projection; }

    void drawQuads(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, const Quad* quads, size_t count);
    // Draws the pending batch now.
    void flush();
    // While pushed, every quad draws with `state` instead of its own program
    // state (a clipping node's alpha-test stencil pass). Both flush first.
    void pushProgramOverride(GLProgramState* state);
    void popProgramOverride();

    // Draw calls since the last resetStats() (tests count them).
    int getDrawCalls() const { return _drawCalls; }
    int getQuadsDrawn() const { return _quadsDrawn; }
    void resetStats() { _drawCalls = 0; _quadsDrawn = 0; }

private:
    void ensureBuffers();
    std::array<float, 16> _projection{};
    std::vector<std::array<float, 16>> _projectionStack;
    std::vector<Quad> _pending;
    std::vector<RefPtr<GLProgramState>> _overrides;
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgramState> _state;
    BlendFunc _blend;
    unsigned _vbo = 0, _ibo = 0, _generation = ~0u;
    int _drawCalls = 0, _quadsDrawn = 0;
};

} // namespace eng
