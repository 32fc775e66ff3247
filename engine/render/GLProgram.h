#pragma once
// A linked GLSL ES 1.00 program with the engine's standard names:
//   attributes a_position (vec4, world coordinates), a_texCoord (vec2),
//              a_color (vec4, premultiplied vertex colour);
//   uniforms   u_MVPMatrix (mat4), u_texture (sampler2D).
// A failed compile or link is logged with the shader's name and leaves the
// program invalid (callers keep the default program).
#include "engine/base/Ref.h"
#include <string>
#include <unordered_map>

namespace eng {

class GLProgram : public Ref {
public:
    enum Attribute : unsigned { ATTRIB_POSITION = 0, ATTRIB_TEXCOORD = 1, ATTRIB_COLOR = 2 };

    ~GLProgram() override;
    // The program for these sources; a pair built before returns the same
    // (cached, not autoreleased) program. Null when it does not compile or link.
    static GLProgram* createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                                           const std::string& nameForLog = "");
    // Reads both sources through FileUtils, then as createWithByteArrays.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& nameForLog = "");
    unsigned getProgram() const { return _program; }
    // -1 when the program has no active uniform of that name.
    int getUniformLocation(const std::string& name);
    void use() const;

    // The engine's default sprite program (textured, vertex colour).
    static GLProgram* getDefault();
    static const char* defaultVertexSource();
    static const char* defaultFragmentSource();

private:
    unsigned _program = 0;
    std::unordered_map<std::string, int> _uniforms;
};

} // namespace eng
