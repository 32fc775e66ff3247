#include "engine/render/Texture2D.h"
#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/base/RefPtr.h"

namespace eng {

Texture2D::~Texture2D()
{
    if (_name) glDeleteTextures(1, &_name);
}

bool Texture2D::initWithImage(Image* image)
{
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    image->premultiplyAlpha();
    return initWithData(image->getData().data(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const void* rgba, int w, int h)
{
    if (w <= 0 || h <= 0) return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (w > maxSize || h > maxSize)) {
        log("texture: %d x %d pixels is beyond this GPU's limit of %d — split or shrink the picture; it stays empty", w, h,
            int(maxSize));
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {} // errors of earlier calls are not this upload's
    if (!_name) glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        log("texture: uploading %d x %d pixels failed (GL error 0x%x, out of memory?); it stays empty", w, h, unsigned(error));
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _width = w;
    _height = h;
    return true;
}

void Texture2D::initWithName(unsigned glName, int w, int h)
{
    if (_name && _name != glName) glDeleteTextures(1, &_name);
    _name = glName;
    _width = w;
    _height = h;
}

Texture2D* Texture2D::getWhite()
{
    // Recreated if the GL context was (tests make several contexts in one process).
    static RefPtr<Texture2D> white;
    static unsigned contextGeneration = ~0u;
    extern unsigned glContextGeneration();
    if (!white || contextGeneration != glContextGeneration()) {
        const uint8_t px[4] = {255, 255, 255, 255};
        auto* t = new Texture2D();
        t->initWithData(px, 1, 1);
        white = t;
        t->release();
        contextGeneration = glContextGeneration();
    }
    return white.get();
}

} // namespace eng
