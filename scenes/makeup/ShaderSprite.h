#pragma once
// A sprite drawn with one of the game's tint programs instead of the default
// sprite program: the eyebrows and eyelashes on the face, their colour
// swatches and the colour under the finger while it is dragged. Its texture
// is a neutral mask; the colour the player picked reaches the fragment shader
// as the vec3 uniform "b_color".
//
// Every sprite has a program state of its own (its own colour); the compiled
// program is shared through the engine's program cache, so a second sprite of
// the same kind costs no compile. A kind without a program, or a program that
// does not build (missing or broken shader file), leaves the default program:
// the sprite draws untinted and setBlendColor4F changes nothing visible.
//
// Callers set the blend to non-premultiplied alpha (ALPHA_NON_PREMULTIPLIED)
// before the first colour: the colour-overlay shader outputs a straight colour.
#include "engine/nodes/Sprite.h"
#include <string>

// A fixed underlying type: any other value is a valid kind without a program.
enum ShaderType : int {
    SHADER_GRAY = 1,
    SHADER_COLOR_OVERLAY = 2,
    SHADER_CLOTHES_NORMAL = 3,
    SHADER_CLOTHES_RUNSE = 4,
    SHADER_TEXTURE_OVERLAY = 5,
};

class ShaderSprite : public eng::Sprite {
public:
    // A sprite of the frame "#name" (from the sprite-frame cache) or of the file
    // `name`, drawn with `kind`; a missing picture leaves an empty sprite. Null
    // for a name shorter than 2 characters. Autoreleased.
    static ShaderSprite* create(const std::string& name, ShaderType kind);
    // The game's tinted sprite: colour overlay of `name` (as for create), blended
    // non-premultiplied, in `colour`. Null for a name shorter than 2 characters. Autoreleased.
    static ShaderSprite* createTinted(const std::string& name, const eng::Color4F& colour);
    // A sprite of the whole `texture` drawn with `kind` (the loading screen's warm-up). Autoreleased.
    static ShaderSprite* createWithTexture(eng::Texture2D* texture, ShaderType kind);

    using eng::Sprite::init;
    // Stores the kind and installs its program; always true.
    virtual bool init(ShaderType kind);
    // The tint, components 0–1; alpha is ignored (opacity stays the node's).
    virtual void setBlendColor4F(const eng::Color4F& color);

    // Builds the program of the stored kind and installs a program state of its own.
    void initData();
    ShaderType getShaderType() const { return m_shaderType; }
    // The fragment shader file of a kind, or null for kinds without one.
    static const char* fragmentShaderFile(ShaderType kind);

protected:
    ShaderSprite() = default;

private:
    ShaderType m_shaderType = SHADER_COLOR_OVERLAY;
};
