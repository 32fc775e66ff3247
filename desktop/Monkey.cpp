#include "desktop/Monkey.h"
#include "desktop/Script.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/ControlButton.h"
#include "gui/vaqUIButton.h"
#include "promo/ExitDialog.h"
#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

// Gestures and how often each is chosen (relative weights).
enum class Gesture { TapTarget, RubTarget, DragTarget, Flurry, TapAnywhere, DragAnywhere, Wait, DownOnly, UpOnly, KeyBack, KeyMenu, Background };
constexpr std::pair<Gesture, double> kWeights[] = {
    {Gesture::TapTarget, 34},   {Gesture::RubTarget, 28}, {Gesture::DragTarget, 5}, {Gesture::Flurry, 3},
    {Gesture::TapAnywhere, 7},  {Gesture::DragAnywhere, 5}, {Gesture::Wait, 9},      {Gesture::DownOnly, 1.5},
    {Gesture::UpOnly, 0.5},     {Gesture::KeyBack, 2},      {Gesture::KeyMenu, 1},   {Gesture::Background, 1.5},
};
// A target this large (a backdrop, a touch blocker) is left to the taps anywhere.
constexpr double kLargestTarget = 0.45;
// Game seconds in a scene before its way back (a button in the top-left
// corner, where phones keep it) is taken as readily as anything else: drawn
// for each visit, so that some visits end early and others go deep (the
// spa's first step alone takes minutes of random rubbing).
constexpr double kShortestPatience = 20, kLongestPatience = 180;
bool inBackCorner(const MonkeyStage& s, const MonkeyStage::Box& b)
{
    return b.x + b.w / 2 < 0.2 * s.width && b.y + b.h / 2 > 0.82 * s.height;
}

std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0)
{
    char buf[160];
    snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
    return buf;
}

MonkeyStage::Box screenBox(Node* n, float w, float h)
{
    const Size c = n->getContentSize();
    const AffineTransform t = n->getNodeToWorldTransform();
    const Vec2 corners[] = {t.apply(Vec2(0, 0)), t.apply(Vec2(c.width, 0)), t.apply(Vec2(0, c.height)),
                            t.apply(Vec2(c.width, c.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f), x1 = std::min(x1, w), y1 = std::min(y1, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

MonkeyStage MonkeyStage::capture(double time)
{
    MonkeyStage s;
    s.time = time;
    auto* director = Director::getInstance();
    const Size win = director->getWinSize();
    s.width = win.width;
    s.height = win.height;
    Scene* scene = director->getRunningScene();
    if (!scene) return s;
    s.scene = director->getRunningSceneClassName();
    for (Node* n : director->getEventDispatcher()->touchTargets()) {
        if (!n->isVisibleOnStage() || n->getContentSize().width <= 0 || n->getContentSize().height <= 0) continue;
        Box b = screenBox(n, s.width, s.height);
        if (b.w >= 4 && b.h >= 4) s.targets.push_back(b);
    }
    // The one way the game ends: the monkey plays the time it is given.
    for (Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<ExitDialog*>(child))
            if (vaqUIButton* quit = dialog->getQuitButton()) {
                Node* touched = quit->getControl() ? static_cast<Node*>(quit->getControl()) : quit;
                if (!touched->isRunning()) continue;
                Box b = screenBox(touched, s.width, s.height);
                s.avoid.push_back({b.x - 8, b.y - 8, b.w + 16, b.h + 16});
            }
    return s;
}

Monkey::Monkey(uint64_t seed) : _state(seed)
{
    // Scrambled, so that neighbouring seeds do not give the same numbers one step apart.
    _state = uint64_t(uniform() * 0x1.0p53) ^ seed << 53;
}

double Monkey::uniform()
{
    // splitmix64: the same numbers from a seed on every machine and library.
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1.0p-53;
}

uint64_t Monkey::signature(const MonkeyStage& s) const
{
    // The scene and where its touchable things stand (to 40 points), in any order.
    std::vector<uint64_t> cells;
    for (const auto& b : s.targets)
        cells.push_back(uint64_t(int((b.x + b.w / 2) / 40)) << 32 | uint32_t(int((b.y + b.h / 2) / 40)));
    std::sort(cells.begin(), cells.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    for (char ch : s.scene) mix(uint8_t(ch));
    for (uint64_t c : cells) mix(c);
    return h;
}

std::string Monkey::keyOf(const MonkeyStage& s, const MonkeyStage::Box& b) const
{
    // By its centre (to 16 points): a pulsing button keeps its key.
    return s.scene + "@" + std::to_string(int((b.x + b.w / 2) / 16)) + "," + std::to_string(int((b.y + b.h / 2) / 16));
}

void Monkey::learn(const MonkeyStage& s)
{
    const uint64_t sig = signature(s);
    const bool sceneChanged = s.scene != _lastScene;
    if (!_lastKey.empty()) {
        if (sceneChanged) {
            _repeat.clear();
        } else if (sig != _lastSignature) {
            _repeat = _lastKey;
            if (_seen.count(sig)) _productive.erase(_lastKey);
            else _productive.insert(_lastKey);
        } else {
            _repeat.clear();
        }
    }
    if (sceneChanged) {
        _sceneSince = s.time;
        _patience = uniform(kShortestPatience, kLongestPatience);
        _repeat.clear();
    }
    _seen.insert(sig);
    _lastScene = s.scene;
    _lastSignature = sig;
    _lastKey.clear();
}

int Monkey::pickTarget(const MonkeyStage& s)
{
    std::vector<double> weight(s.targets.size(), 0.0);
    double total = 0;
    const bool patient = s.time - _sceneSince < _patience;
    for (size_t i = 0; i < s.targets.size(); ++i) {
        const auto& b = s.targets[i];
        if (double(b.w) * b.h > kLargestTarget * s.width * s.height) continue;
        const std::string key = keyOf(s, b);
        double w = 1;
        if (_productive.count(key)) w *= 3;
        if (patient && inBackCorner(s, b)) w *= 0.03;
        weight[i] = w;
        total += w;
    }
    if (total <= 0) return -1;
    double r = uniform() * total;
    for (size_t i = 0; i < weight.size(); ++i) {
        if (weight[i] <= 0) continue;
        if ((r -= weight[i]) < 0) return int(i);
    }
    for (size_t i = weight.size(); i-- > 0;)
        if (weight[i] > 0) return int(i);
    return -1;
}

Monkey::Point Monkey::inside(const MonkeyStage::Box& b, double margin)
{
    // Mostly well inside; now and then on the edge or just beyond it.
    double fx = uniform(margin, 1 - margin), fy = uniform(margin, 1 - margin);
    if (chance(0.1)) fx = uniform(-0.1, 1.1), fy = uniform(-0.1, 1.1);
    return {float(b.x + fx * b.w), float(b.y + fy * b.h)};
}

Monkey::Point Monkey::anywhere(const MonkeyStage& s)
{
    // Anywhere but, while the monkey is patient, on the way back.
    const bool patient = s.time - _sceneSince < _patience;
    Point p{};
    for (int tries = 0; tries < 4; ++tries) {
        p = {float(uniform(0, s.width)), float(uniform(0, s.height))};
        bool back = false;
        for (const auto& b : s.targets) back = back || (patient && inBackCorner(s, b) && b.contains(p.x, p.y));
        if (!back) break;
    }
    return p;
}

Monkey::Point Monkey::middle(const MonkeyStage& s)
{
    // Where the princess and her face are.
    return {float(uniform(0.15, 0.85) * s.width), float(uniform(0.25, 0.85) * s.height)};
}

Monkey::Point Monkey::allowed(const MonkeyStage& s, Point p) const
{
    p.x = std::clamp(p.x, 0.f, std::max(0.f, s.width - 0.1f));
    p.y = std::clamp(p.y, 0.f, std::max(0.f, s.height - 0.1f));
    for (const auto& b : s.avoid) {
        if (!b.contains(p.x, p.y)) continue;
        // Out over the nearer side edge, or over the top when that is nearer.
        const float left = p.x - b.x, right = b.x + b.w - p.x, top = b.y + b.h - p.y;
        if (top <= std::min(left, right)) p.y = std::min(b.y + b.h + 4, s.height - 0.1f);
        else if (left < right && b.x >= 4) p.x = b.x - 4;
        else p.x = std::min(b.x + b.w + 4, s.width - 0.1f);
    }
    return p;
}

std::string Monkey::tap(const MonkeyStage& s, Point p)
{
    p = allowed(s, p);
    _fingerDown = false;
    return format("tap %.1f %.1f\n", p.x, p.y);
}

std::string Monkey::drag(const MonkeyStage& s, Point from, Point to, double seconds)
{
    from = allowed(s, from);
    to = allowed(s, to);
    _fingerDown = false;
    return format("drag %.1f %.1f %.1f %.1f %.2f\n", from.x, from.y, to.x, to.y, seconds);
}

std::string Monkey::rub(const MonkeyStage& s, Point from)
{
    // Down on the thing, over to somewhere in the middle, then round and
    // round there: the way tools, creams and brushes are used.
    from = allowed(s, from);
    std::string out = format("down %.1f %.1f\n", from.x, from.y);
    const Point to = middle(s);
    const int travel = 4 + below(20);
    Point p = from;
    for (int i = 1; i <= travel; ++i) {
        const float f = float(i) / float(travel);
        p = allowed(s, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        out += format("move %.1f %.1f\n", p.x, p.y);
    }
    const int frames = 30 + below(200);
    const double kind = uniform();
    if (kind < 0.3) {
        // Over the whole middle, row by row, slowly: a treatment done thoroughly.
        const int rows = 6 + below(4), perRow = 30 + below(20);
        const double x0 = 0.12 * s.width, x1 = 0.88 * s.width, y0 = uniform(0.72, 0.8) * s.height,
                     y1 = uniform(0.3, 0.4) * s.height;
        for (int row = 0; row < rows; ++row)
            for (int i = 1; i <= perRow; ++i) {
                const double f = double(i) / perRow, along = row % 2 ? 1 - f : f;
                p = allowed(s, {float(x0 + along * (x1 - x0)), float(y0 + (y1 - y0) * row / (rows - 1))});
                out += format("move %.1f %.1f\n", p.x, p.y);
            }
    } else if (kind < 0.65) {
        // Round and round.
        const double rx = uniform(20, 0.25 * s.width), ry = uniform(20, 0.15 * s.height);
        const double a = uniform(2, 12), b = uniform(2, 12), pa = uniform(0, 6.283), pb = uniform(0, 6.283);
        for (int i = 1; i <= frames; ++i) {
            const double t = i / 60.0;
            p = allowed(s, {float(to.x + rx * std::sin(a * t + pa) - rx * std::sin(pa)),
                            float(to.y + ry * std::sin(b * t + pb) - ry * std::sin(pb))});
            out += format("move %.1f %.1f\n", p.x, p.y);
        }
    } else {
        // To and fro over a patch, row by row, as a cream is spread.
        const double w = uniform(0.2, 0.8) * s.width, h = uniform(0.1, 0.45) * s.height;
        const int rows = 2 + below(6);
        for (int i = 1; i <= frames; ++i) {
            const double f = double(i) / frames * rows;
            const int row = std::min(int(f), rows - 1);
            const double along = (row % 2 ? 1 - (f - row) : f - row) - 0.5;
            p = allowed(s, {float(to.x + along * w), float(to.y + (0.5 - double(row) / std::max(1, rows - 1)) * h)});
            out += format("move %.1f %.1f\n", p.x, p.y);
        }
    }
    out += format("up %.1f %.1f\n", p.x, p.y);
    _fingerDown = false;
    return out;
}

std::string Monkey::wait(double seconds) { return format("wait %.2f\n", seconds); }

std::string Monkey::next(const MonkeyStage& s)
{
    const bool newScene = s.scene != _lastScene;
    learn(s);
    std::string out;
    if (newScene) out += "# " + (s.scene.empty() ? std::string("(no scene)") : s.scene) + format(" at %.2f s\n", s.time);

    // Use again what just changed the stage (a page, a step), now and then.
    if (!_repeat.empty() && chance(0.5)) {
        for (const auto& b : s.targets) {
            if (keyOf(s, b) != _repeat) continue;
            _lastKey = _repeat;
            out += tap(s, inside(b, 0.25));
            if (chance(0.5)) out += wait(uniform(0.05, 0.6));
            return out;
        }
    }

    double total = 0;
    for (auto [g, w] : kWeights) total += w;
    double r = uniform() * total;
    Gesture gesture = Gesture::Wait;
    for (auto [g, w] : kWeights) {
        if ((r -= w) < 0) {
            gesture = g;
            break;
        }
    }
    int t = -1;
    if (gesture == Gesture::TapTarget || gesture == Gesture::RubTarget || gesture == Gesture::DragTarget ||
        gesture == Gesture::Flurry) {
        t = pickTarget(s);
        // A tool goes on being used for a while: treatments take more than one rub.
        if (gesture == Gesture::RubTarget && !_lastRub.empty() && chance(0.7))
            for (size_t i = 0; i < s.targets.size(); ++i)
                if (keyOf(s, s.targets[i]) == _lastRub) t = int(i);
        if (t < 0) gesture = gesture == Gesture::TapTarget ? Gesture::TapAnywhere : Gesture::DragAnywhere;
        else _lastKey = keyOf(s, s.targets[size_t(t)]);
    }
    const MonkeyStage::Box* target = t >= 0 ? &s.targets[size_t(t)] : nullptr;
    switch (gesture) {
    case Gesture::TapTarget: out += tap(s, inside(*target, 0.2)); break;
    case Gesture::RubTarget:
        _lastRub = _lastKey;
        out += rub(s, inside(*target, 0.3));
        break;
    case Gesture::DragTarget: out += drag(s, inside(*target, 0.3), anywhere(s), uniform(0.05, 0.8)); break;
    case Gesture::Flurry: {
        // The same thing tapped again and again, quickly.
        const Point p = inside(*target, 0.3);
        for (int n = 2 + below(4); n > 0; --n) {
            out += tap(s, p);
            if (chance(0.5)) out += wait(uniform(0.0, 0.1));
        }
        break;
    }
    case Gesture::TapAnywhere: out += tap(s, anywhere(s)); break;
    case Gesture::DragAnywhere: {
        const Point from = anywhere(s);
        Point to = anywhere(s);
        if (chance(0.5)) to.y = from.y + float(uniform(-30, 30)); // a swipe across
        out += drag(s, from, to, uniform(0.05, 1.0));
        break;
    }
    case Gesture::Wait: out += wait(chance(0.8) ? uniform(0.05, 1.5) : uniform(1.5, 4)); break;
    case Gesture::DownOnly: {
        // A finger that stays down while other gestures follow (a new press
        // takes its place, as a second touch of the same finger would).
        const int on = chance(0.5) ? pickTarget(s) : -1;
        Point p = allowed(s, on < 0 ? anywhere(s) : inside(s.targets[size_t(on)], 0.2));
        out += format("down %.1f %.1f\n", p.x, p.y);
        for (int n = below(4); n > 0; --n) {
            p = allowed(s, {p.x + float(uniform(-40, 40)), p.y + float(uniform(-40, 40))});
            out += format("move %.1f %.1f\n", p.x, p.y);
        }
        _fingerDown = true;
        break;
    }
    case Gesture::UpOnly: {
        const Point p = allowed(s, anywhere(s));
        out += format(_fingerDown ? "up %.1f %.1f\n" : chance(0.5) ? "up %.1f %.1f\n" : "move %.1f %.1f\n", p.x, p.y);
        _fingerDown = false;
        break;
    }
    case Gesture::KeyBack: out += "key back\n"; break;
    case Gesture::KeyMenu: out += "key menu\n"; break;
    case Gesture::Background:
        out += "background\n";
        if (chance(0.3)) out += tap(s, anywhere(s)); // heard by nobody: the game is away
        out += wait(uniform(0.0, 2.5));
        out += "foreground\n";
        break;
    }
    if (gesture != Gesture::Wait && chance(0.5)) out += wait(uniform(0.05, 0.6));
    return out;
}

bool Monkey::run(uint64_t seed, FILE* log, const std::function<double()>& now,
                 const std::function<bool(const ScriptCommand&)>& play, std::string& error)
{
    Monkey monkey(seed);
    for (;;) {
        const std::string text = monkey.next(MonkeyStage::capture(now()));
        if (log && (fputs(text.c_str(), log) < 0 || fflush(log) != 0)) {
            error = "cannot write the monkey's log";
            return false;
        }
        Script gesture;
        if (!gesture.parse(text, error)) {
            error = "the monkey made a gesture that does not parse (" + error + "):\n" + text;
            return false;
        }
        for (const auto& c : gesture.commands())
            if (!play(c)) return true;
    }
}
