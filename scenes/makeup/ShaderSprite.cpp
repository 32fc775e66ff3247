#include "scenes/makeup/ShaderSprite.h"

using namespace eng;

ShaderSprite* ShaderSprite::create(const std::string& name, ShaderType kind)
{
    if (name.size() < 2) return nullptr;
    // A missing picture leaves an empty sprite; the kind is installed all the same.
    return eng::autoreleased(new ShaderSprite(), [&](ShaderSprite* sprite) {
        if (name[0] == '#')
            sprite->initWithSpriteFrameName(name.substr(1));
        else
            sprite->initWithFile(name);
        sprite->init(kind);
    });
}

ShaderSprite* ShaderSprite::createTinted(const std::string& name, const Color4F& colour)
{
    ShaderSprite* s = create(name, SHADER_COLOR_OVERLAY);
    if (!s) return nullptr;
    s->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED); // the shader outputs a straight colour
    s->setBlendColor4F(colour);
    return s;
}

ShaderSprite* ShaderSprite::createWithTexture(Texture2D* texture, ShaderType kind)
{
    return eng::autoreleased(new ShaderSprite(), [&](ShaderSprite* sprite) {
        sprite->initWithTexture(texture);
        sprite->init(kind);
    });
}

const char* ShaderSprite::fragmentShaderFile(ShaderType kind)
{
    switch (kind) {
    case SHADER_GRAY: return "shader/gray.fsh";
    case SHADER_COLOR_OVERLAY: return "shader/colorOverlay.fsh";
    case SHADER_CLOTHES_NORMAL: return "shader/clothes_normal.fsh";
    case SHADER_CLOTHES_RUNSE: return "shader/clothes_runse2.fsh";
    case SHADER_TEXTURE_OVERLAY: return "shader/textureOverlay.fsh";
    }
    return nullptr;
}

bool ShaderSprite::init(ShaderType kind)
{
    m_shaderType = kind;
    initData();
    return true;
}

void ShaderSprite::initData()
{
    const char* fragment = fragmentShaderFile(m_shaderType);
    if (!fragment) return;
    // The cache compiles each pair once; the state (the colour) is this sprite's own.
    if (GLProgram* program = GLProgram::createWithFilenames("shader/common.vsh", fragment))
        setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

void ShaderSprite::setBlendColor4F(const Color4F& color)
{
    // Only sprites with a program of their own take the colour; the default
    // state is shared by every plain sprite and must stay untouched.
    if (_programState) _programState->setUniformVec3("b_color", color.r, color.g, color.b);
}
