/*
 * Builds autoreleased frames that hold a reference to their texture; clone() goes through the same
 * factory, so the copy shares the texture.
 */
#include "engine/nodes/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize)
{
    auto* f = new SpriteFrame();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    // If either side is not positive, the frame counts as untrimmed and takes the rectangle's
    // size.
    f->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize); }

} // namespace eng
