#pragma once
// A script that drives the game: one command a line, '#' starts a comment.
//   wait S | tap X Y | drag X1 Y1 X2 Y2 S | down X Y [F] | move X Y [F] | up X Y [F]
//   key back | key menu | background | foreground | shot FILE.png | until SCENE
// Coordinates are design points (origin bottom-left); times are game seconds.
// F is the finger, 0 (the default) to 9: a second finger goes down and moves
// while the first is still down.
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Down, Move, Up, KeyBack, KeyMenu, Background, Foreground, LowMemory, Shot, Until };
    Kind kind;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double seconds = 0;
    int finger = 0; // down, move and up
    std::string text; // file for shot, class for until
    int line = 0;
};

class Script {
public:
    // Bounds of a script's numbers: a time is at most a day, a coordinate at
    // most a million points; anything larger (or not finite) is a bad line.
    static constexpr double kMaxSeconds = 86400;
    static constexpr double kMaxCoordinate = 1e6;
    static constexpr int kFingers = 10;

    // Parses the whole text; false with "line N: ..." in `error` at the first bad line.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    const std::vector<ScriptCommand>& commands() const { return _commands; }

private:
    std::vector<ScriptCommand> _commands;
};
