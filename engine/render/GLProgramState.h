#pragma once
// A program plus the uniform values one sprite draws with. Sprites drawn with
// different program states never share a draw call.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include <array>
#include <string>
#include <vector>

namespace eng {

class GLProgramState : public Ref {
public:
    // A fresh state over `program` (each call returns a new state).
    static GLProgramState* create(GLProgram* program);
    // A state of its own over `program` for one sprite (a new one each call, so
    // sprites sharing a cached program keep their own uniform values).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program) { return create(program); }
    // The state the engine shares between all default-drawn sprites.
    static GLProgramState* getDefault();

    GLProgram* getGLProgram() const { return _program.get(); }
    void setUniformFloat(const std::string& name, float v);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    // Uploads every stored uniform to the (bound) program.
    void applyUniforms();
    // Value last set for a uniform (tests), or false when never set.
    bool getUniform(const std::string& name, std::array<float, 4>& out) const;

    struct Uniform {
        std::string name;
        int components;
        std::array<float, 4> v;
        bool operator==(const Uniform& o) const { return components == o.components && v == o.v && name == o.name; }
    };
    // Every uniform set so far, in the order first set (the renderer keeps a
    // frame's values to draw it later).
    const std::vector<Uniform>& getUniforms() const { return _uniforms; }
    // Uploads `uniforms` to `program` (bound).
    static void applyUniforms(GLProgram* program, const std::vector<Uniform>& uniforms);

private:
    void set(const std::string& name, int components, std::array<float, 4> v);
    RefPtr<GLProgram> _program;
    std::vector<Uniform> _uniforms;
};

} // namespace eng
