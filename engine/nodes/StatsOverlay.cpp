/*
 * Counts finished frames and, about once a second, turns the counts into rates that are traced and
 * shown as text over a dark box. frameDone() takes the sample and calls show(), which changes the
 * label only when the text differs. visit() then fits the font, label and box to the director's
 * current visible area on each pass, and draws nothing until the first sample has given it text.
 */
#include "engine/nodes/StatsOverlay.h"
#include "engine/base/Director.h"
#include "engine/base/Trace.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

StatsOverlay* StatsOverlay::create() { return twoPhaseCreate(new StatsOverlay(), &StatsOverlay::init); }

bool StatsOverlay::init()
{
    if (!Node::init()) return false;
    // The 1 by 1 size is a placeholder: visit() sizes the box to the text before it is drawn.
    _back = LayerColor::create(Color4B(0, 0, 0, 160), 1, 1);
    addChild(_back.get());
    _label = Label::createWithSystemFont("", "Arial", 20, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    // Without a label init() still succeeds; show() and visit() check for null, so the figures are
    // still taken and traced.
    if (_label) {
        _label->setAnchorPoint(Vec2(0, 1));
        addChild(_label.get());
    }
    return true;
}

std::string StatsOverlay::format(const Figures& f)
{
    char text[160];
    // Megabytes are binary: 3145728 bytes print as 3.0. snprintf cuts a longer text at the
    // buffer's end.
    std::snprintf(text, sizeof text, "%.0f frames/s, %.0f drawn\n%d draw calls, %d quads\ntextures %.1f MB",
                  f.frames, f.drawn, f.drawCalls, f.quads, double(f.textureBytes) / (1024.0 * 1024.0));
    return text;
}

void StatsOverlay::frameDone(double time, bool submitted, int drawCalls, int quads, size_t textureBytes)
{
    // A negative _since means no interval has started; that first frame is not counted, only its
    // time is kept.
    if (_since < 0) {
        _since = time; // the first second starts with this frame
        return;
    }
    ++_frames;
    if (submitted) ++_drawn;
    double span = time - _since;
    // The tolerance absorbs rounding: sixty added steps of 1/60 may end just short of 1 and would
    // otherwise delay the sample by a frame.
    if (span + 1e-9 < 1.0) return;
    // Divided by the real span, since a sample can come late: 50 frames over 1.25 s give 40.
    _figures.frames = double(_frames) / span;
    _figures.drawn = double(_drawn) / span;
    _figures.drawCalls = drawCalls;
    _figures.quads = quads;
    _figures.textureBytes = textureBytes;
    _since = time;
    _frames = _drawn = 0;
    Trace::instance().record("stats", {{"frames", _figures.frames},
                                       {"drawn", _figures.drawn},
                                       {"drawCalls", _figures.drawCalls},
                                       {"quads", _figures.quads},
                                       {"textureBytes", (long long)_figures.textureBytes}});
    show();
}

void StatsOverlay::show()
{
    std::string text = format(_figures);
    if (text == _text) return; // the same text draws the same frame: nothing to submit
    _text = text;
    if (_label) _label->setString(_text);
}

void StatsOverlay::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible)
{
    if (_text.empty() || !_label) return;
    auto* director = Director::getInstance();
    Vec2 origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    // Readable at every frame size: a fortieth of the visible height.
    float fontSize = std::max(10.0f, std::round(visible.height / 40.0f));
    // The font size must be set before the content size is read below, or the box would fit the
    // previous text. A visible height of 1080 gives 27; 320 gives 8, raised to 10.
    _label->setSystemFontSize(fontSize);
    float margin = fontSize * 0.4f;
    Vec2 corner(origin.x + margin, origin.y + visible.height - margin);
    _label->setPosition(corner);
    Size text = _label->getContentSize();
    Size back(text.width + 2 * margin, text.height + 2 * margin);
    _back->setContentSize(back);
    // With origin 0, visible height 800 and text 50 high, the margin is 8, the label's top is at
    // 792 and the box is 66 high, placed at 734 so that its top meets 800.
    _back->setPosition(Vec2(corner.x - margin, corner.y + margin - back.height)); // a layer is placed by its corner
    Node::visit(renderer, parentTransform, parentVisible);
}

} // namespace eng
