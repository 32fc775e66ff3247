#include "engine/render/Renderer.h"
#include "engine/render/GL.h"
#include <cstddef>

namespace eng {
unsigned glContextGeneration();

namespace {
constexpr size_t kMaxQuads = 8192; // 4 vertices each: fits 16-bit indices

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
    if (!_overrides.empty()) state = _overrides.back().get();
    if (!state) state = GLProgramState::getDefault();
    if (!_pending.empty() && (_texture.get() != texture || _state.get() != state || _blend != blend)) flush();
    if (_pending.size() + count > kMaxQuads) flush();
    _texture = texture;
    _state = state;
    _blend = blend;
    _pending.insert(_pending.end(), quads, quads + count);
}

void Renderer::flush()
{
    if (_pending.empty()) return;
    ensureBuffers();
    GLProgram* program = _state->getGLProgram();
    if (!program || !program->getProgram()) program = GLProgram::getDefault();
    program->use();
    glUniformMatrix4fv(program->getUniformLocation("u_MVPMatrix"), 1, GL_FALSE, _projection.data());
    glUniform1i(program->getUniformLocation("u_texture"), 0);
    if (program == _state->getGLProgram()) _state->applyUniforms();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _texture->getName());
    glEnable(GL_BLEND);
    glBlendFunc(_blend.src, _blend.dst);

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_pending.size() * sizeof(Quad)), _pending.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glEnableVertexAttribArray(GLProgram::ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::ATTRIB_TEXCOORD);
    glEnableVertexAttribArray(GLProgram::ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, x));
    glVertexAttribPointer(GLProgram::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
    glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, r));
    glDrawElements(GL_TRIANGLES, GLsizei(_pending.size() * 6), GL_UNSIGNED_SHORT, nullptr);

    ++_drawCalls;
    _quadsDrawn += int(_pending.size());
    _pending.clear();
    _texture = nullptr;
    _state = nullptr;
}

} // namespace eng
