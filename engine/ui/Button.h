#pragma once
// A push button of up to three pictures: normal, pressed and disabled.
//
//   auto* b = ui::Button::create("img/ok.png");            // one picture for all states
//   b->addTouchEventListener([](Ref*, ui::Widget::TouchEventType t) { ... });
//
// The content size is the normal picture's; the pictures are centred on it,
// so a larger pressed picture grows around the centre. Touches follow the
// rules of Widget (claim inside the content rectangle, swallow by default).
// A picture that cannot be found leaves that state empty (one log line); a
// button whose normal picture is missing has size zero and claims nothing.
#include "engine/nodes/Sprite.h"
#include "engine/ui/Widget.h"
#include <string>

namespace eng::ui {

class Button : public Widget {
public:
    // An empty button (no pictures, size zero); load pictures with loadTextures. Autoreleased.
    static Button* create();
    // Empty `pressed` / `disabled` names show the normal picture in that state. Autoreleased;
    // never null (missing pictures leave empty states).
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType texType = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureResType texType);

    // Replaces all three pictures (empty pressed / disabled: the normal picture).
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    // Replaces the normal picture; the content size follows it.
    void loadTextureNormal(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    // Replaces the pressed picture (empty: the normal picture).
    void loadTexturePressed(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    // Replaces the disabled picture (empty: the normal picture).
    void loadTextureDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);

    // Mirrors all three pictures; the touch area stays the content rectangle.
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    // Press zoom (off by default): while pressed the pictures grow by the zoom
    // scale (default 0.1, i.e. to 110 %) over 0.05 s and shrink back on release.
    // The button's own scale is left to the caller.
    void setPressedActionEnabled(bool on);
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    // The picture nodes (owned by the button; children of it).
    Sprite* getRendererNormal() const { return _normal; }
    Sprite* getRendererClicked() const { return _pressed; }
    Sprite* getRendererDisabled() const { return _disabled; }

    void onExit() override;

protected:
    Button();
    void onPressStateChanged() override;
    void loadInto(Sprite* sprite, const std::string& name, TextureResType texType, const char* state);
    void copyNormalInto(Sprite* sprite);
    void layoutPictures();

    // Children of the button, never removed: plain pointers.
    Sprite* _normal = nullptr;
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    bool _pressedFollowsNormal = true;
    bool _disabledFollowsNormal = true;
    bool _flippedX = false, _flippedY = false;
    bool _pressedActionEnabled = false;
    bool _zoomedIn = false;
    float _zoomScale = 0.1f;
};

} // namespace eng::ui
