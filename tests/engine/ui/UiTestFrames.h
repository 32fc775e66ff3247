#pragma once
// Solid-colour pictures for the ui control tests, registered as sprite frames
// so the tests need no asset files.
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/events/EventDispatcher.h"
#include <string>
#include <vector>

namespace eng {
class Touch;
} // namespace eng

namespace uitest {

// Registers a w×h frame called `name`: the left half `left`, the right half `right`.
inline void addFrame(const std::string& name, int w, int h, eng::Color4B left, eng::Color4B right)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const eng::Color4B& c = x < w / 2 ? left : right;
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    auto* tex = new eng::Texture2D();
    tex->initWithData(px.data(), w, h);
    tex->autorelease();
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(
        eng::SpriteFrame::createWithTexture(tex, eng::Rect(0, 0, float(w), float(h))), name);
}

inline void addFrame(const std::string& name, int w, int h, eng::Color4B c) { addFrame(name, w, h, c, c); }

inline constexpr eng::Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255},
    WHITE{255, 255, 255, 255};

// A node under everything else whose swallowing listener claims every touch
// that reaches it: it shows which touches the controls above let through.
class TouchSink {
public:
    explicit TouchSink(eng::Node* parent)
    {
        _node = eng::Node::create();
        parent->addChild(_node, -100);
        auto* l = eng::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++began;
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, _node);
    }
    int began = 0;

private:
    eng::Node* _node;
};

} // namespace uitest
