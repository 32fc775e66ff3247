/*
 * Turns runs of quads into GL draw calls and skips a frame that matches the one already shown.
 * drawQuads gathers quads in _pending, and closeBatch either stores them in _frame or hands them
 * to draw, depending on _recording. endFrame compares _frame with _shown and, when a submit is
 * needed, replays the stored batches through submitRecorded and swaps the two. The setters of
 * projection, scissor and stencil flush first, because a batch picks those up when it closes.
 */
#include "engine/render/Renderer.h"
#include "engine/render/GL.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace eng {
unsigned glContextGeneration();

namespace {
constexpr size_t kMaxQuads = 8192; // 4 vertices each: fits 16-bit indices

// Column-major, as glUniformMatrix4fv reads it untransposed, so m[12] and m[13] hold the
// translation. With l = 0 and r = 960, m[0] is 2/960 and m[12] is -1: x = 0 maps to -1 and x = 960
// to 1. l must differ from r, and b from t.
std::array<float, 16> ortho(float l, float r, float b, float t)
{
    std::array<float, 16> m{};
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -1.0f / 1024.0f;
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[15] = 1.0f;
    return m;
}
} // namespace

Renderer::Renderer() { _pending.reserve(256); }
Renderer::~Renderer() = default;

void Renderer::setProjection(float l, float r, float b, float t)
{
    // Pending quads have not stored a projection yet; without the flush they would draw with the
    // new one.
    flush();
    _projection = ortho(l, r, b, t);
}

void Renderer::pushProjection(float l, float r, float b, float t)
{
    flush();
    _projectionStack.push_back(_projection);
    _projection = ortho(l, r, b, t);
}

void Renderer::popProjection()
{
    flush();
    if (!_projectionStack.empty()) {
        _projection = _projectionStack.back();
        _projectionStack.pop_back();
    }
}

void Renderer::pushProgramOverride(GLProgramState* state)
{
    flush();
    _overrides.emplace_back(state);
}

void Renderer::popProgramOverride()
{
    flush();
    if (!_overrides.empty()) _overrides.pop_back();
}

void Renderer::ensureBuffers()
{
    if (_generation == glContextGeneration() && _vbo) return;
    _generation = glContextGeneration();
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    std::vector<uint16_t> indices(kMaxQuads * 6);
    for (size_t i = 0; i < kMaxQuads; ++i) {
        // The second quad (i = 1) has base 4 and indices 4, 5, 6 and 6, 5, 7, which relies on the
        // corner order of Quad: the diagonal from bottom-left to top-right is shared.
        uint16_t base = uint16_t(i * 4);
        uint16_t* q = &indices[i * 6];
        q[0] = base; q[1] = uint16_t(base + 1); q[2] = uint16_t(base + 2);
        q[3] = uint16_t(base + 2); q[4] = uint16_t(base + 1); q[5] = uint16_t(base + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
}

void Renderer::drawQuads(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, const Quad* quads, size_t count)
{
    if (!texture || count == 0) return;
    // The override goes in before the comparison below, so quads with different states of their
    // own can share a batch while one is pushed.
    if (!_overrides.empty()) state = _overrides.back().get();
    if (!state) state = GLProgramState::getDefault();
    if (!_pending.empty() && (_texture.get() != texture || _state.get() != state || _blend != blend)) flush();
    // With 8000 quads pending, 300 more would make 8300, past what the index buffer covers, so the
    // 8000 go first.
    if (_pending.size() + count > kMaxQuads) flush();
    _texture = texture;
    _state = state;
    _blend = blend;
    _pending.insert(_pending.end(), quads, quads + count);
}

void Renderer::flush() { closeBatch(); }

// Scissor, stencil, projection and uniforms are read here, not when the quads arrived. A uniform
// changed on the state while quads are pending therefore applies to those quads too; flush before
// changing it to keep them apart.
void Renderer::closeBatch()
{
    if (_pending.empty()) return;
    // Counted here rather than in draw, so a skipped frame still counts and a replay does not
    // count twice.
    ++_drawCalls;
    _quadsDrawn += int(_pending.size());
    countTexture(_texture.get());
    if (_recording) {
        Batch b;
        b.texture = _texture;
        b.state = _state;
        b.uniforms = _state->getUniforms(); // as they are now: a later change is a different frame
        b.projection = _projection;
        b.blend = _blend;
        b.scissor = _scissor;
        b.stencil = _stencil;
        b.first = _frame.quads.size();
        b.count = _pending.size();
        _frame.quads.insert(_frame.quads.end(), _pending.begin(), _pending.end());
        _frame.batches.push_back(std::move(b));
    } else {
        Batch b;
        b.texture = _texture;
        b.state = _state;
        b.projection = _projection;
        b.blend = _blend;
        b.scissor = _scissor;
        b.stencil = _stencil;
        b.count = _pending.size();
        draw(b, _pending.data(), &_state->getUniforms());
    }
    _pending.clear();
    _texture = nullptr;
    _state = nullptr;
}

void Renderer::applyState(const ScissorState& sc, const StencilState& st, bool force)
{
    // Only a recorded frame's replay runs with no other GL code in between;
    // elsewhere (render targets being made or cleared) the state is set anew.
    force = force || !_replaying || _stateGeneration != glContextGeneration();
    _stateGeneration = glContextGeneration();
    if (force || !(sc == _glScissor)) {
        if (sc.enabled) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(sc.x, sc.y, sc.width, sc.height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        _glScissor = sc;
    }
    if (force || !(st == _glStencil)) {
        if (st.enabled) glEnable(GL_STENCIL_TEST);
        else glDisable(GL_STENCIL_TEST);
        // Set even when the test is off, because glClear obeys the write mask for the stencil
        // buffer.
        glStencilMask(st.writeMask);
        glStencilFunc(st.func, st.ref, st.valueMask);
        glStencilOp(st.fail, st.depthFail, st.pass);
        _glStencil = st;
    }
}

void Renderer::setScissor(const ScissorState& scissor)
{
    flush();
    _scissor = scissor;
    if (!_recording) applyState(_scissor, _stencil);
}

void Renderer::setStencil(const StencilState& stencil)
{
    flush();
    _stencil = stencil;
    if (!_recording) applyState(_scissor, _stencil);
}

void Renderer::clearStencil(int value)
{
    flush();
    Batch b;
    b.scissor = _scissor;
    b.stencil = _stencil;
    b.clearsStencil = true;
    b.clearValue = value;
    if (_recording) _frame.batches.push_back(std::move(b));
    else draw(b, nullptr, nullptr);
}

void Renderer::draw(const Batch& batch, const Quad* quads, const std::vector<GLProgramState::Uniform>* uniforms)
{
    // Comes before the stencil clear too, since glClear is limited by the scissor box and the
    // stencil write mask.
    applyState(batch.scissor, batch.stencil);
    if (batch.clearsStencil) {
        glClearStencil(batch.clearValue);
        glClear(GL_STENCIL_BUFFER_BIT);
        return;
    }
    ensureBuffers();
    GLProgramState* state = batch.state.get();
    GLProgram* program = state->getGLProgram();
    if (!program || !program->getProgram()) program = GLProgram::getDefault();
    program->use();
    glUniformMatrix4fv(program->getUniformLocation("u_MVPMatrix"), 1, GL_FALSE, batch.projection.data());
    glUniform1i(program->getUniformLocation("u_texture"), 0);
    if (program == state->getGLProgram()) GLProgramState::applyUniforms(program, uniforms ? *uniforms : batch.uniforms);

    // A picture whose pixels are still decoding (a render target drawn while
    // a scene is built) is finished first, never drawn empty.
    Texture2D::finishPending(batch.texture.get());
    glActiveTexture(GL_TEXTURE0);
    // Bound after finishPending, which may bind textures itself while uploading and may give this
    // one the name it lacked.
    glBindTexture(GL_TEXTURE_2D, batch.texture->getName());
    glEnable(GL_BLEND);
    const BlendFunc& blend = batch.blend;
    if (blend.srcAlpha == BlendFunc::kSameAsColour && blend.dstAlpha == BlendFunc::kSameAsColour)
        glBlendFunc(blend.src, blend.dst);
    else
        glBlendFuncSeparate(blend.src, blend.dst, blend.srcAlpha == BlendFunc::kSameAsColour ? blend.src : blend.srcAlpha,
                            blend.dstAlpha == BlendFunc::kSameAsColour ? blend.dst : blend.dstAlpha);

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.count * sizeof(Quad)), quads, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::ATTRIB_TEXCOORD);
    glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
    glVertexAttribPointer(GLProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
    glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, r));
    glDrawElements(GL_TRIANGLES, GLsizei(batch.count * 6), GL_UNSIGNED_SHORT, nullptr);
}

// Drops immediate repeats to keep the list short; endFrame removes the rest. Draws from A, A, B, A
// leave A, B, A here and A, B there.
void Renderer::countTexture(Texture2D* texture)
{
    if (_frameTextures.empty() || _frameTextures.back() != texture) _frameTextures.push_back(texture);
}

// ---- frames ----

bool FrameTarget::operator==(const FrameTarget& o) const
{
    return clearColor == o.clearColor && std::equal(std::begin(viewport), std::end(viewport), std::begin(o.viewport)) &&
           frameWidth == o.frameWidth && frameHeight == o.frameHeight;
}

// Textures and states compare by address. This works because the shown frame holds references: an
// address cannot be freed and reused for another object while that frame is kept. New pixels in
// the same texture are not noticed here, so drawDirectly has to force the submit.
bool Renderer::Batch::operator==(const Batch& o) const
{
    return texture.get() == o.texture.get() && state.get() == o.state.get() && blend == o.blend && first == o.first &&
           count == o.count && clearsStencil == o.clearsStencil && clearValue == o.clearValue && scissor == o.scissor &&
           stencil == o.stencil && projection == o.projection && uniforms == o.uniforms;
}

bool Renderer::Frame::sameAs(const Frame& o) const
{
    // Sizes are compared before the bytes, so memcmp does not read past the shorter vector. A
    // Vertex is four floats and four bytes, 20 in total without padding; 0.0 against -0.0 counts
    // as a difference and just costs a redraw.
    return target == o.target && endScissor == o.endScissor && endStencil == o.endStencil && batches == o.batches &&
           quads.size() == o.quads.size() &&
           (quads.empty() || std::memcmp(quads.data(), o.quads.data(), quads.size() * sizeof(Quad)) == 0);
}

void Renderer::Frame::clear()
{
    batches.clear(); // keeps the capacity: a still screen allocates nothing
    quads.clear();
    valid = false;
}

void Renderer::clearFrame(const FrameTarget& target)
{
    // Every frame starts from the same state, whatever the last one left.
    applyState(ScissorState{}, StencilState{}, true);
    glClearColor(target.clearColor.r, target.clearColor.g, target.clearColor.b, target.clearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::beginFrame(const FrameTarget& target)
{
    flush(); // quads left from outside the frame are not part of it
    _inFrame = true;
    _frame.clear();
    _frame.target = target;
    _frameTextures.clear();
    _scissor = ScissorState{};
    _stencil = StencilState{};
    _recording = _skipUnchanged;
    if (!_recording) clearFrame(target);
}

void Renderer::submitRecorded()
{
    clearFrame(_frame.target);
    // Set after clearFrame, whose forced applyState makes _glScissor and _glStencil match GL; from
    // there the batches can skip state that has not changed.
    _replaying = true;
    for (const Batch& b : _frame.batches) draw(b, _frame.quads.data() + b.first, nullptr);
    _replaying = false;
    applyState(_scissor, _stencil); // what is drawn next, directly, draws under the state set last
    _recording = false;
}

// Inside a frame, ending the recording also makes endFrame forget the shown frame, so the frame
// after this one submits too. Outside a frame, a flag carries the request to the next endFrame.
void Renderer::drawDirectly()
{
    flush();
    if (!_inFrame) {
        _directSinceFrame = true;
        return;
    }
    if (_recording) submitRecorded();
}

bool Renderer::endFrame(bool mustSubmit)
{
    flush();
    _inFrame = false;
    std::sort(_frameTextures.begin(), _frameTextures.end());
    _frameTextures.erase(std::unique(_frameTextures.begin(), _frameTextures.end()), _frameTextures.end());
    _frameTextureBytes = 0;
    for (const Texture2D* t : _frameTextures) _frameTextureBytes += size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;

    bool directSince = _directSinceFrame;
    _directSinceFrame = false;
    if (!_recording) {
        // Already drawn as it was built; with parts drawn directly (or not
        // recorded at all) it cannot stand for the next frame.
        forgetLastFrame();
        ++_submittedFrames;
        return true;
    }
    _frame.endScissor = _scissor;
    _frame.endStencil = _stencil;
    bool same = !mustSubmit && !directSince && _shown.valid && _shown.generation == glContextGeneration() &&
                _frame.sameAs(_shown);
    if (same) {
        // _shown stays as the frame to compare with next time. Recording must go off, or batches
        // closed between frames would be stored instead of drawn.
        _recording = false;
        _frame.clear();
        return false;
    }
    submitRecorded();
    // The swap keeps the submitted batches for comparison without copying them, and passes the
    // older frame's vectors on for reuse.
    std::swap(_frame, _shown);
    _shown.valid = true;
    _shown.generation = glContextGeneration();
    _frame.clear();
    _frame.target = FrameTarget{};
    ++_submittedFrames;
    return true;
}

void Renderer::forgetLastFrame()
{
    _shown.clear(); // lets go of the textures and states it held
    // During a frame, _frame holds what has been recorded so far, so it is left alone.
    if (!_inFrame) _frame.clear();
}

} // namespace eng
