#include "support/FingerReach.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/platform/JavaBridge.h"
#include "engine/render/Image.h"
#include "engine/base/Director.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Scene.h"
#include "gui/MySprite.h"
#include "toolkit/desktop/DesktopToolkit.h"
#include <gtest/gtest.h>
#include <sstream>
#include <typeinfo>
#include <vector>
#include "engine/events/EventDispatcher.h"

using namespace eng;

namespace testsupport {

namespace {

std::string describe(const Node* n)
{
    std::ostringstream s;
    s << Director::className(n, typeid(*n));
    if (!n->getName().empty()) s << " \"" << n->getName() << "\"";
    if (n->getTag() != Node::INVALID_TAG) s << " (tag " << n->getTag() << ")";
    return s.str();
}

std::string at(const Vec2& p)
{
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

bool isSelfOrAncestorOf(const Node* maybe, const Node* of)
{
    for (const Node* n = of; n; n = n->getParent())
        if (n == maybe) return true;
    return false;
}

// The rectangle in which `n`'s listener claims a touch, in its own coordinates.
Rect claimArea(const Node* n)
{
    const Size& c = n->getContentSize();
    if (auto* s = dynamic_cast<const MySprite*>(n)) {
        const Size a = s->getTouchAreaSize();
        return Rect((c.width - a.width) / 2, (c.height - a.height) / 2, a.width, a.height);
    }
    return Rect(0, 0, c.width, c.height);
}

// The ads the desktop toolkit draws over the game, or "".
std::string adOver(const Vec2& p)
{
    auto kit = std::dynamic_pointer_cast<toolkit::DesktopToolkit>(JavaBridge::installed());
    if (!kit) return "";
    if (kit->isInterstitialShown()) return "an interstitial ad covers the window";
    if (kit->isBannerShown()) {
        const float h = Director::getInstance()->getWinSize().height, strip = toolkit::DesktopToolkit::kBannerHeight;
        const bool onStrip = kit->isBannerAtTop() ? p.y >= h - strip : p.y < strip;
        if (onStrip) return "the ad banner lies over " + at(p);
    }
    return "";
}

// Whether `n`'s listener takes a touch at `p` (as far as can be told without
// asking it): a MySprite takes touches shown or hidden, so long as it is
// enabled; other nodes while they are shown.
bool takesTouchAt(const Node* n, const Vec2& p)
{
    if (!n->isRunning()) return false;
    if (auto* s = dynamic_cast<const MySprite*>(n)) {
        if (!s->isEnabled()) return false;
    } else if (!n->isVisibleOnStage()) {
        return false;
    }
    return claimArea(n).containsPoint(n->convertToNodeSpace(p));
}

// A listener ahead of the scene's that takes every touch (an interstitial), described, or "".
std::string listenerAheadOfTheScene()
{
    for (EventListenerTouchOneByOne* l : Director::getInstance()->getEventDispatcher()->touchListeners())
        if (!l->getSceneGraphPriority() && l->getFixedPriority() < 0 && l->isSwallowTouches())
            return "a listener ahead of the scene takes every touch";
    return "";
}

// The first swallowing listener above `target` whose node would take a touch at `p`, described, or "".
std::string listenerAbove(const Vec2& p, const Node* target)
{
    for (EventListenerTouchOneByOne* l : Director::getInstance()->getEventDispatcher()->touchListeners()) {
        const Node* n = l->getSceneGraphPriority();
        if (!n) continue;
        if (isSelfOrAncestorOf(target, n)) return "";       // the target (or a part of it) comes first
        if (isSelfOrAncestorOf(n, target)) continue;        // its own container
        if (!l->isSwallowTouches() || !takesTouchAt(n, p)) continue;
        return describe(n) + (n->isVisibleOnStage() ? "" : ", hidden,") + " lies above it at " + at(p) + " and takes the touch";
    }
    return "";
}

// The node a touch at `p` meets first, or null.
const Node* firstTaker(const Vec2& p)
{
    for (EventListenerTouchOneByOne* l : Director::getInstance()->getEventDispatcher()->touchListeners())
        if (const Node* n = l->getSceneGraphPriority(); n && takesTouchAt(n, p)) return n;
    return nullptr;
}

constexpr int kSide = 5; // pixels drawn around the point

// The running scene drawn into `rt` around `p` (straight RGBA).
std::vector<uint8_t> drawAround(RenderTexture* rt, const Vec2& p)
{
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || !rt) return {};
    rt->beginWithClear(0, 0, 0, 1);
    const AffineTransform shift{1, 0, 0, 1, kSide / 2.0f - p.x, kSide / 2.0f - p.y};
    scene->visit(Director::getInstance()->getRenderer(), shift);
    rt->end();
    std::unique_ptr<Image> image = rt->newImage();
    if (!image) return {};
    const auto& data = image->getData();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// Whether `node` is what the player sees around `p`: drawing without it changes the picture.
bool seenAt(const Vec2& p, const Node* node)
{
    RefPtr<RenderTexture> rt(RenderTexture::create(kSide, kSide, true));
    auto* n = const_cast<Node*>(node);
    const std::vector<uint8_t> with = drawAround(rt.get(), p);
    n->setVisible(false);
    const std::vector<uint8_t> without = drawAround(rt.get(), p);
    n->setVisible(true);
    return with != without;
}

} // namespace

Vec2 drawnCentre(const Node* node)
{
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

std::string whyOutsideWindow(const Vec2& p)
{
    const Size w = Director::getInstance()->getWinSize();
    if (p.x >= 0 && p.y >= 0 && p.x < w.width && p.y < w.height) return "";
    std::ostringstream s;
    s << at(p) << " lies outside the " << w.width << " x " << w.height << " window";
    return s.str();
}

std::string whyUntouchable(const Vec2& p, const Node* node)
{
    if (std::string why = whyOutsideWindow(p); !why.empty()) return why;
    if (std::string why = adOver(p); !why.empty()) return why;
    if (std::string why = listenerAheadOfTheScene(); !why.empty()) return why;
    const bool named = node != nullptr;
    if (!named) node = firstTaker(p);
    if (!node) return ""; // a tap on an empty place
    const std::string name = (named ? "" : "the first to take it, ") + describe(node);
    if (!node->isRunning()) return name + " is not on stage";
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return name + " is hidden" + (n == node ? "" : " (" + describe(n) + " is hidden)");
    if (!named) return ""; // what it meets is shown; whether it is what was meant, only a named node can say
    if (std::string why = listenerAbove(p, node); !why.empty()) return name + ": " + why;
    // A node of opacity 0 may still show its children; only what is drawn counts.
    if (!seenAt(p, node))
        return name + (node->getDisplayedOpacity() == 0 ? ", at opacity 0," : "") + " is not what is seen at " + at(p) +
               " (covered, or transparent there)";
    return "";
}

bool expectInsideWindow(const Vec2& p, const std::string& what)
{
    const std::string why = whyOutsideWindow(p);
    if (why.empty()) return true;
    ADD_FAILURE() << "a player's finger cannot " << (what.empty() ? "touch here" : what) << ": " << why;
    return false;
}

bool expectTouchable(const Vec2& p, const Node* node, const std::string& what)
{
    const std::string why = whyUntouchable(p, node);
    if (why.empty()) return true;
    ADD_FAILURE() << "a player's finger cannot " << (what.empty() ? "touch here" : what) << ": " << why;
    return false;
}

} // namespace testsupport
