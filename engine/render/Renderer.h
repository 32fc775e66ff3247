#pragma once
// Draws what the node visit hands it, batching consecutive quads that share a
// texture, a program state and a blend function into one draw call.
//
// Quads are batched as they arrive; a batch closes when the batch state
// changes, on flush(), or at the end of the frame. Outside a frame a closed
// batch is drawn at once. Inside a frame (beginFrame .. endFrame) batches are
// recorded, with the uniform values and projection they draw with, and the
// frame reaches GL only at endFrame and only when it differs from the last
// one submitted: a still screen costs no drawing, and the framebuffer keeps
// the pixels of the frame it last showed.
//
// The scissor box and the stencil state are the renderer's too (set them
// here, never in GL): each batch is recorded with the state it draws under.
// Anything else that touches GL in the middle of a frame (a render target
// bound) calls drawDirectly() first: what was recorded so far is drawn, the
// rest of the frame is drawn as it comes, and the frame is submitted. The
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

// Every frame starts with the scissor test off and this stencil state.
struct ScissorState {
    bool enabled = false;
    int x = 0, y = 0, width = 0, height = 0; // framebuffer pixels
    bool operator==(const ScissorState& o) const
    {
        return enabled == o.enabled && x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
struct StencilState {
    bool enabled = false;
    unsigned writeMask = 0xFF;
    unsigned func = 0x0207; // GL_ALWAYS
    int ref = 0;
    unsigned valueMask = 0xFF;
    unsigned fail = 0x1E00, depthFail = 0x1E00, pass = 0x1E00; // GL_KEEP
    bool operator==(const StencilState& o) const
    {
        return enabled == o.enabled && writeMask == o.writeMask && func == o.func && ref == o.ref &&
               valueMask == o.valueMask && fail == o.fail && depthFail == o.depthFail && pass == o.pass;
    }
};

// What a frame starts from: the colour it is cleared to and where it lands.
struct FrameTarget {
    Color4F clearColor;
    int viewport[4] = {0, 0, 0, 0}; // the design area in framebuffer pixels
    int frameWidth = 0, frameHeight = 0;
    bool operator==(const FrameTarget& o) const;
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
    // Closes the pending batch (drawn now outside a frame or while drawing directly).
    void flush();
    // While pushed, every quad draws with `state` instead of its own program
    // state (a clipping node's alpha-test stencil pass). Both flush first.
    void pushProgramOverride(GLProgramState* state);
    void popProgramOverride();

    // Both flush first; what follows draws under the new state.
    void setScissor(const ScissorState& scissor);
    const ScissorState& getScissor() const { return _scissor; }
    void setStencil(const StencilState& stencil);
    const StencilState& getStencil() const { return _stencil; }
    // Clears the stencil buffer to `value` under the current write mask and scissor box; flushes first.
    void clearStencil(int value);

    // ---- frames ----
    // Starts a frame into the bound framebuffer (viewport already set): its
    // clear and batches are recorded from here on.
    void beginFrame(const FrameTarget& target);
    // Ends the frame. Submits it (clear and every batch) unless it equals the
    // last submitted frame, nothing was drawn directly since, and `mustSubmit`
    // is false (the window lost its pixels). True when it was submitted: the
    // caller presents it then, and keeps the shown frame otherwise.
    bool endFrame(bool mustSubmit = false);
    bool isInFrame() const { return _inFrame; }
    // GL is about to be used directly (a render target bound, stencil or
    // scissor state set): draws what the frame recorded so far, draws the rest
    // of it as it comes, and makes this frame and the next one submit (what a
    // render target shows may have changed).
    void drawDirectly();
    // Off: every frame is submitted, as it is built (for measuring the saving).
    void setSkipUnchangedFrames(bool on) { _skipUnchanged = on; }
    bool getSkipUnchangedFrames() const { return _skipUnchanged; }
    // Frames that reached GL since the renderer was made.
    unsigned getSubmittedFrames() const { return _submittedFrames; }
    // Forgets the last submitted frame (the next one submits) and lets go of
    // the textures and program states it held.
    void forgetLastFrame();

    // Batches and quads since the last resetStats(): what the frames built,
    // whether or not they were submitted (tests count them).
    int getDrawCalls() const { return _drawCalls; }
    int getQuadsDrawn() const { return _quadsDrawn; }
    void resetStats() { _drawCalls = 0; _quadsDrawn = 0; }
    // Bytes of the distinct textures the last frame drew from (RGBA8).
    size_t getFrameTextureBytes() const { return _frameTextureBytes; }

private:
    struct Batch {
        RefPtr<Texture2D> texture;
        RefPtr<GLProgramState> state;
        std::vector<GLProgramState::Uniform> uniforms;
        std::array<float, 16> projection{};
        BlendFunc blend;
        ScissorState scissor;
        StencilState stencil;
        size_t first = 0, count = 0; // in the frame's quads
        bool clearsStencil = false;  // a stencil clear to `clearValue` instead of quads
        int clearValue = 0;
        bool operator==(const Batch& o) const;
    };
    struct Frame {
        FrameTarget target;
        ScissorState endScissor; // the state left after the last batch
        StencilState endStencil;
        std::vector<Batch> batches;
        std::vector<Quad> quads;
        unsigned generation = 0;
        bool valid = false;
        bool sameAs(const Frame& o) const;
        void clear();
    };
    void ensureBuffers();
    void closeBatch();
    // Draws with `uniforms`, or the batch's recorded ones when null.
    void draw(const Batch& batch, const Quad* quads, const std::vector<GLProgramState::Uniform>* uniforms);
    void clearFrame(const FrameTarget& target);
    // Draws the recorded part of the current frame and stops recording it.
    void submitRecorded();
    void countTexture(Texture2D* texture);
    // GL's scissor and stencil state made `scissor` / `stencil` (when they differ from what it has, or `force`).
    void applyState(const ScissorState& scissor, const StencilState& stencil, bool force = false);

    std::array<float, 16> _projection{};
    std::vector<std::array<float, 16>> _projectionStack;
    std::vector<Quad> _pending;
    std::vector<RefPtr<GLProgramState>> _overrides;
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgramState> _state;
    BlendFunc _blend;
    ScissorState _scissor, _glScissor;
    StencilState _stencil, _glStencil;
    unsigned _vbo = 0, _ibo = 0, _generation = ~0u;
    int _drawCalls = 0, _quadsDrawn = 0;

    Frame _frame, _shown;        // the frame being built; the one the framebuffer holds
    bool _inFrame = false;
    bool _recording = false;     // batches of this frame are kept, not drawn yet
    bool _replaying = false;     // drawing a recorded frame: GL's state is the one last applied
    unsigned _stateGeneration = ~0u;
    bool _directSinceFrame = false; // drawn directly between frames: the next one submits
    bool _skipUnchanged = true;
    unsigned _submittedFrames = 0;
    std::vector<const Texture2D*> _frameTextures;
    size_t _frameTextureBytes = 0;
};

} // namespace eng
