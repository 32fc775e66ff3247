#pragma once
// Random play for long unattended runs: a seeded generator of gestures —
// taps on and near what is touchable, rubs from a touchable thing across the
// screen, swipes, a finger left down, back and menu keys, trips to the
// background — chosen from what is on stage before each gesture. Every
// gesture is written as lines of the script language (Script.h), and only
// those lines are played, so a run's log replays with --script.
//
// So that play goes deep instead of back and forth between menus, the way
// back (a button in the top-left corner, where phones keep it) is left alone
// until the monkey has played a while in a scene, and the monkey learns as it
// goes: a touchable thing whose use changed the stage (a page, a step) is
// used again soon, and more so when the stage it led to was new. It never touches the exit dialog's
// quit button: a run plays all the game time it is given.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct ScriptCommand;

// What the monkey sees of the game before a gesture, in design points
// (origin bottom-left, the adapted design resolution).
struct MonkeyStage {
    struct Box {
        float x = 0, y = 0, w = 0, h = 0; // bottom-left corner and size
        bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    };
    std::string scene;         // the running scene's class
    float width = 720, height = 1280;
    double time = 0;           // game seconds
    std::vector<Box> targets;  // touchable nodes on screen, the top-most first
    std::vector<Box> avoid;    // where no finger may go down or lift

    // The running game as it stands: the touch listeners' nodes that are
    // visible, cut to the screen; the exit dialog's quit button to avoid.
    static MonkeyStage capture(double time);
};

class Monkey {
public:
    explicit Monkey(uint64_t seed);

    // The next gesture as script text (one command a line, each ending in a
    // newline; perhaps a comment line first), chosen for `stage`.
    std::string next(const MonkeyStage& stage);

    // Plays gestures until `play` reports the run over (false), each one
    // captured from the running game at `now()`, written to `log` (when
    // given) before it is played. False with `error` set when a gesture
    // would not parse (a fault of the monkey) or the log cannot be written.
    static bool run(uint64_t seed, FILE* log, const std::function<double()>& now,
                    const std::function<bool(const ScriptCommand&)>& play, std::string& error);

private:
    struct Point { float x, y; };
    double uniform();                  // [0, 1)
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(uniform() * n) % (n > 0 ? n : 1); }
    bool chance(double p) { return uniform() < p; }

    void learn(const MonkeyStage& stage);
    uint64_t signature(const MonkeyStage& stage) const;
    std::string keyOf(const MonkeyStage& stage, const MonkeyStage::Box& b) const;
    // Index into stage.targets of the target to use, or -1 when there is none worth it.
    int pickTarget(const MonkeyStage& stage);
    Point inside(const MonkeyStage::Box& b, double margin);
    Point anywhere(const MonkeyStage& stage);
    Point allowed(const MonkeyStage& stage, Point p) const;
    Point middle(const MonkeyStage& stage);

    std::string tap(const MonkeyStage& s, Point p);
    std::string rub(const MonkeyStage& s, Point from);
    std::string drag(const MonkeyStage& s, Point from, Point to, double seconds);
    std::string wait(double seconds);

    uint64_t _state;
    // What the last gesture began on, to learn what it did.
    std::string _lastScene;
    std::string _lastKey;
    uint64_t _lastSignature = 0;
    double _sceneSince = 0;
    double _patience = 0;               // game seconds before the way back is fair game in this visit
    std::set<std::string> _productive;  // keys whose use led to a stage not seen before
    std::set<uint64_t> _seen;           // stage signatures seen
    std::string _lastRub;               // the key the last rub began on
    std::string _repeat;                // a key whose use changed the stage just now
    bool _fingerDown = false;           // a finger was left down
};
