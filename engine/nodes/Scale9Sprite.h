#pragma once
// A nine-slice sprite: a picture cut into a 3 × 3 grid by its cap insets and
// stretched to any size with the four corners kept at their own size, the edges
// stretched along their length and the centre both ways. Drawn as nine quads of
// one texture in one draw call (batched with neighbours of the same texture).
//
// The cap insets are the centre cell, in the picture's pixels from its top-left
// corner; Rect::ZERO means the middle third both ways. The preferred size is the
// content size (design points); when it is smaller than two caps, the caps
// shrink together so nothing overlaps. Atlas frames work, rotated ones too; a
// trimmed frame is sliced as packed (its transparent margin is not restored).
// A missing picture or frame gives an empty nine-slice sprite of size zero.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include <string>

namespace eng {

class Scale9Sprite : public Node {
public:
    // An empty nine-slice sprite (draws nothing until given a picture).
    static Scale9Sprite* create();
    // From an image file; empty (never null) when the file is missing.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    // From a frame of the sprite-frame cache; empty when the frame is unknown.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    bool initWithFile(const std::string& file, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // The whole texture (or `rect` of it, texture pixels from the top-left) as the picture.
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    // Size the picture is stretched to, in design points (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    void setContentSize(const Size& size) override;
    // The centre cell in picture pixels from the top-left; Rect::ZERO: the middle third.
    void setCapInsets(const Rect& capInsets) { _capInsets = capInsets; }
    const Rect& getCapInsets() const { return _capInsets; }
    // The picture's own size, in pixels (= design points at scale 1).
    const Size& getOriginalSize() const { return _originalSize; }
    // Swaps the picture, keeping the preferred size (the frame's size when none was set).
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    Texture2D* getTexture() const { return _texture.get(); }

    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    // Fills `out` with the quads this sprite draws with `transform` (up to 9; returns how many).
    size_t makeQuads(const AffineTransform& transform, Quad out[9]) const;

protected:
    Scale9Sprite();
    // Texture coordinates of picture pixel (px, py) from the picture's top-left.
    void texCoord(float px, float py, float& u, float& v) const;

    RefPtr<Texture2D> _texture;
    Rect _rect; // the picture in the texture (unrotated size)
    bool _rotated = false;
    Size _originalSize;
    Rect _capInsets;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace eng
