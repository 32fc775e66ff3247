#pragma once
// A textured rectangle: a whole image file, an atlas frame, or empty.
// A sprite whose image is missing is an empty sprite of size zero: it draws
// nothing and never fails the caller.
#include "engine/nodes/Node.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"

namespace eng {

class Sprite : public Node {
public:
    static Sprite* create();
    // From an image file; an empty sprite (never null) when the file is missing.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From a frame of the sprite-frame cache; an empty sprite when it is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    void setTexture(Texture2D* texture);
    // Texture, then the rectangle of it to show (texture pixels, top-left origin).
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture.get(); }
    void setTextureRect(const Rect& rect, bool rotated = false);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const;

    void setFlippedX(bool f) { _flippedX = f; }
    void setFlippedY(bool f) { _flippedY = f; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    // The program state this sprite draws with (the shared default unless set).
    void setGLProgramState(GLProgramState* state) { _programState = state; }
    GLProgramState* getGLProgramState() const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    // The quad this sprite would draw with `transform` (tests and custom drawing).
    Quad makeQuad(const AffineTransform& transform) const;

protected:
    Sprite();
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgramState> _programState;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _frameOffset;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace eng
