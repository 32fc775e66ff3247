/*
 * Compiles and links shader pairs and looks up their uniforms. Creation from text or files goes
 * through the program cache, while getDefault keeps one program of its own and replaces it when
 * the GL context changes. initWithByteArrays does the GL work and leaves the program number at 0
 * on failure, which the other methods read as no program.
 */
#include "engine/render/GLProgram.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/internal/GL.h"
#include "engine/render/GLProgramCache.h"
#include <vector>

namespace eng {
// The number changes with each new GL context; a program built under another number belongs to a
// context that is gone.
unsigned glContextGeneration();

namespace {
// Returns 0 on failure, a number GL never gives to a shader. The name serves only the log.
unsigned compileShader(GLenum type, const std::string& source, const std::string& name)
{
    unsigned shader = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte, so a driver that offers no log prints as an empty string.
        std::vector<char> info(size_t(len > 1 ? len : 1), 0);
        glGetShaderInfoLog(shader, len, nullptr, info.data());
        log("shader: %s shader of '%s' does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            name.c_str(), info.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

GLProgram::~GLProgram()
{
    if (_program) glDeleteProgram(_program);
}

GLProgram* GLProgram::createWithByteArrays(const std::string& vs, const std::string& fs, const std::string& name)
{
    // Identical sources share one compiled program (see GLProgramCache).
    return GLProgramCache::getInstance().getProgramForSources(vs, fs, name);
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile)
{
    auto& fu = FileUtils::getInstance();
    std::string vs = fu.getStringFromFile(vertexFile);
    std::string fs = fu.getStringFromFile(fragmentFile);
    // An empty file is treated like a missing one.
    if (vs.empty() || fs.empty()) {
        log("shader: '%s' or '%s' not found under %s — was the asset generator run?", vertexFile.c_str(),
            fragmentFile.c_str(), fu.getResourceRoot().c_str());
        return nullptr;
    }
    return createWithByteArrays(vs, fs, vertexFile + "+" + fragmentFile);
}

bool GLProgram::initWithByteArrays(const std::string& vs, const std::string& fs, const std::string& name)
{
    unsigned v = compileShader(GL_VERTEX_SHADER, vs, name);
    // Skipped when the vertex shader failed, so one failure is logged and at most the vertex
    // shader is left to delete.
    unsigned f = v ? compileShader(GL_FRAGMENT_SHADER, fs, name) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, v);
    glAttachShader(_program, f);
    // Attribute slots take effect only at the next link, so they are bound before it. Fixed slots
    // let one vertex layout serve every program built here.
    glBindAttribLocation(_program, ATTRIB_POSITION, "a_position");
    glBindAttribLocation(_program, ATTRIB_TEXCOORD, "a_texCoord");
    glBindAttribLocation(_program, ATTRIB_COLOR, "a_color");
    glLinkProgram(_program);
    // GL only marks attached shaders for deletion; they go when the program does, so this covers
    // the failed link below as well.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> info(size_t(len > 1 ? len : 1), 0);
        glGetProgramInfoLog(_program, len, nullptr, info.data());
        log("shader: program '%s' does not link: %s", name.c_str(), info.data());
        glDeleteProgram(_program);
        // Keeps the destructor from deleting it a second time.
        _program = 0;
        return false;
    }
    return true;
}

int GLProgram::getUniformLocation(const std::string& name)
{
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    // A -1 is remembered too, so a name the shader does not use costs one GL query and not one per
    // draw.
    int loc = _program ? glGetUniformLocation(_program, name.c_str()) : -1;
    _uniforms.emplace(name, loc);
    return loc;
}

void GLProgram::use() const { glUseProgram(_program); }

// The attribute names must match those bound in initWithByteArrays, and the varyings those in the
// default fragment source.
const char* GLProgram::defaultVertexSource()
{
    return "attribute vec4 a_position;\n"
           "attribute vec2 a_texCoord;\n"
           "attribute vec4 a_color;\n"
           "uniform mat4 u_MVPMatrix;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_texCoord;\n"
           "void main() {\n"
           "  gl_Position = u_MVPMatrix * a_position;\n"
           "  v_color = a_color;\n"
           "  v_texCoord = a_texCoord;\n"
           "}\n";
}

const char* GLProgram::defaultFragmentSource()
{
    // GLSL ES gives fragment shaders no default float precision, so the first line is required.
    return "precision mediump float;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_texCoord;\n"
           "uniform sampler2D u_texture;\n"
           "void main() {\n"
           "  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);\n"
           "}\n";
}

GLProgram* GLProgram::getDefault()
{
    static RefPtr<GLProgram> program;
    static unsigned generation = ~0u;
    if (!program || generation != glContextGeneration()) {
        auto* p = new GLProgram();
        p->initWithByteArrays(defaultVertexSource(), defaultFragmentSource(), "default sprite");
        program = p;
        // The static pointer holds its own reference; this drops the one from new, leaving the
        // pointer as sole owner.
        p->release();
        generation = glContextGeneration();
    }
    return program.get();
}

} // namespace eng
