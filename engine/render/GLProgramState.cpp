/*
 * Keeps uniform values in memory and sends them to GL only when applied. The typed setters all go
 * through set, which pads each value to four floats and records how many count. Applying needs the
 * program bound first, since GL writes uniforms to the program in use.
 */
#include "engine/render/GLProgramState.h"
#include "engine/render/internal/GL.h"

namespace eng {
unsigned glContextGeneration();

GLProgramState* GLProgramState::create(GLProgram* program)
{
    if (!program) return nullptr;
    auto* s = new GLProgramState();
    s->_program = program;
    s->autorelease();
    return s;
}

GLProgramState* GLProgramState::getDefault()
{
    static RefPtr<GLProgramState> state;
    static unsigned generation = ~0u;
    // The shared state holds the default program, so it has to be replaced along with it when the
    // context changes.
    if (!state || generation != glContextGeneration()) {
        auto* s = new GLProgramState();
        s->_program = GLProgram::getDefault();
        state = s;
        s->release();
        generation = glContextGeneration();
    }
    return state.get();
}

// One entry per name: setting again overwrites in place, type included, and keeps the first-set
// order. A float 0.5 is stored as 1 component and {0.5, 0, 0, 0}; a later vec2 of that name makes
// it 2.
void GLProgramState::set(const std::string& name, int components, std::array<float, 4> v)
{
    for (auto& u : _uniforms) {
        if (u.name == name) {
            u.components = components;
            u.v = v;
            return;
        }
    }
    _uniforms.push_back({name, components, v});
}

void GLProgramState::setUniformFloat(const std::string& n, float v) { set(n, 1, {v, 0, 0, 0}); }
void GLProgramState::setUniformVec2(const std::string& n, float x, float y) { set(n, 2, {x, y, 0, 0}); }
void GLProgramState::setUniformVec3(const std::string& n, float x, float y, float z) { set(n, 3, {x, y, z, 0}); }
void GLProgramState::setUniformVec4(const std::string& n, float x, float y, float z, float w) { set(n, 4, {x, y, z, w}); }

// `out` is left untouched when the name was never set.
bool GLProgramState::getUniform(const std::string& name, std::array<float, 4>& out) const
{
    for (auto& u : _uniforms)
        if (u.name == name) {
            out = u.v;
            return true;
        }
    return false;
}

void GLProgramState::applyUniforms() { applyUniforms(_program.get(), _uniforms); }

void GLProgramState::applyUniforms(GLProgram* program, const std::vector<Uniform>& uniforms)
{
    if (!program) return;
    for (auto& u : uniforms) {
        int loc = program->getUniformLocation(u.name);
        // The program has no such active uniform, perhaps because the shader never uses it; the
        // value stays stored.
        if (loc < 0) continue;
        switch (u.components) {
        case 1: glUniform1f(loc, u.v[0]); break;
        case 2: glUniform2f(loc, u.v[0], u.v[1]); break;
        case 3: glUniform3f(loc, u.v[0], u.v[1], u.v[2]); break;
        default: glUniform4f(loc, u.v[0], u.v[1], u.v[2], u.v[3]); break;
        }
    }
}

} // namespace eng
