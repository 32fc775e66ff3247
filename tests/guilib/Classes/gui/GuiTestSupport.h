#pragma once
// Small fixtures shared by the widget tests: solid pictures registered in the
// texture cache under a file name, so widgets load them like packaged art.
#include "engine/actions/ActionInstant.h"
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/render/Texture2D.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include <vector>

namespace eng {
class Node;
class Touch;
} // namespace eng

namespace guitest {

// A w × h picture of one straight-alpha colour, cached under `key`.
inline eng::Texture2D* solidTexture(const char* key, int w, int h, eng::Color4B c)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // Textures are premultiplied.
        px[i] = uint8_t(c.r * c.a / 255);
        px[i + 1] = uint8_t(c.g * c.a / 255);
        px[i + 2] = uint8_t(c.b * c.a / 255);
        px[i + 3] = c.a;
    }
    auto* t = new eng::Texture2D();
    t->initWithData(px.data(), w, h);
    t->autorelease();
    eng::Director::getInstance()->getTextureCache()->addTexture(t, key);
    return t;
}

// A swallowing listener below every node: counts the touches nothing above
// took. Fixed-priority listeners outlive the scene, so it removes itself when
// the test's fixture goes.
class Catcher {
public:
    int caught = 0;
    void install()
    {
        _listener = eng::EventListenerTouchOneByOne::create();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++caught;
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener.get(), 10);
    }
    ~Catcher()
    {
        if (_listener) eng::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
    }

private:
    eng::RefPtr<eng::EventListenerTouchOneByOne> _listener;
};

// A call-action that counts its runs and remembers its last target.
inline eng::CallFuncN* counter(int& runs, eng::Node** lastTarget = nullptr)
{
    return eng::CallFuncN::create([&runs, lastTarget](eng::Node* target) {
        ++runs;
        if (lastTarget) *lastTarget = target;
    });
}

} // namespace guitest
