/*
 * Reads the script language into a list of commands, one per line that holds a word. Each line
 * loses its comment, its first word picks the command, and small readers take the arguments from
 * the same stream in order, ending with a check that nothing is left over. Parsing stops at the
 * first bad line; the commands before it stay in the list, so the list is complete only when the
 * result is true.
 */
#include "desktop/Script.h"
#include <cmath>
#include <fstream>
#include <sstream>

namespace {
// Reads `count` numbers; the last `times` of them are seconds (0 to a day),
// the others coordinates (within a million points either way).
bool readNumbers(std::istringstream& in, float* out, int count, int times = 0)
{
    for (int i = 0; i < count; ++i) {
        std::string tok;
        if (!(in >> tok)) return false;
        char* end = nullptr;
        double v = strtod(tok.c_str(), &end);
        // The whole token must be a number: "3x" stops at the 'x' and fails, and so do "inf" and
        // "nan", which strtod would read.
        if (!end || *end || !std::isfinite(v)) return false;
        // For a drag, count is 5 and times is 1, so only index 4 is held to the range of a time;
        // the four before it are coordinates and may be negative.
        const bool time = i >= count - times;
        if (time ? (v < 0 || v > Script::kMaxSeconds) : std::fabs(v) > Script::kMaxCoordinate) return false;
        out[i] = float(v);
    }
    return true;
}
// An optional finger number at the end of the line: 0 when there is none.
bool readFinger(std::istringstream& in, int& finger)
{
    std::string tok;
    finger = 0;
    if (!(in >> tok)) return true;
    // One character from '0' to '9'. "10" fails on its length and "-1" too.
    if (tok.size() != 1 || tok[0] < '0' || tok[0] >= char('0' + Script::kFingers)) return false;
    finger = tok[0] - '0';
    return true;
}
bool atEnd(std::istringstream& in)
{
    std::string rest;
    // Extraction skips white space, so trailing blanks, or the carriage return of a Windows line
    // ending, do not count as leftovers.
    return !(in >> rest);
}
} // namespace

bool Script::parse(const std::string& text, std::string& error)
{
    _commands.clear();
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // The cut is made before anything is split into words, so a '#' inside a file name also
        // starts a comment.
        auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        // Blank and comment-only lines are skipped but have been counted, so line numbers in
        // errors match the file.
        if (!(in >> word)) continue;
        ScriptCommand c{};
        c.line = lineNo;
        float n[5];
        bool ok = true;
        std::string want;
        if (word == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            ok = readNumbers(in, n, 1, 1) && atEnd(in);
            c.seconds = n[0];
            want = "wait S (seconds from 0 to 86400)";
        } else if (word == "tap" || word == "down" || word == "move" || word == "up") {
            c.kind = word == "tap" ? ScriptCommand::Kind::Tap
                     : word == "down" ? ScriptCommand::Kind::Down
                     : word == "move" ? ScriptCommand::Kind::Move
                                      : ScriptCommand::Kind::Up;
            // The readers share one stream, so their order is the order of the arguments. A tap
            // takes no finger: in "tap 10 20 1" the 1 is left over and the line is refused.
            ok = readNumbers(in, n, 2) && (c.kind == ScriptCommand::Kind::Tap || readFinger(in, c.finger)) && atEnd(in);
            c.x1 = n[0];
            c.y1 = n[1];
            want = word + (c.kind == ScriptCommand::Kind::Tap ? " X Y (within a million points)"
                                                               : " X Y [FINGER] (within a million points; finger 0 to 9)");
        } else if (word == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            ok = readNumbers(in, n, 5, 1) && atEnd(in);
            c.x1 = n[0]; c.y1 = n[1]; c.x2 = n[2]; c.y2 = n[3];
            c.seconds = n[4];
            want = "drag X1 Y1 X2 Y2 S";
        } else if (word == "key") {
            std::string k;
            in >> k;
            ok = (k == "back" || k == "menu") && atEnd(in);
            c.kind = k == "menu" ? ScriptCommand::Kind::KeyMenu : ScriptCommand::Kind::KeyBack;
            want = "key back | key menu";
        } else if (word == "background" || word == "foreground") {
            c.kind = word == "background" ? ScriptCommand::Kind::Background : ScriptCommand::Kind::Foreground;
            ok = atEnd(in);
            want = word;
        } else if (word == "lowmemory") {
            c.kind = ScriptCommand::Kind::LowMemory;
            ok = atEnd(in);
            want = word;
        } else if (word == "shot" || word == "until") {
            c.kind = word == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::Until;
            ok = bool(in >> c.text) && atEnd(in);
            // More than four characters means that ".png" alone is refused, and the subtraction
            // cannot wrap below zero for a shorter name.
            if (ok && word == "shot") ok = c.text.size() > 4 && c.text.substr(c.text.size() - 4) == ".png";
            want = word == "shot" ? "shot FILE.png" : "until SCENE";
        } else {
            error = "line " + std::to_string(lineNo) + ": unknown command '" + word + "'";
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": expected '" + want + "'";
            return false;
        }
        _commands.push_back(c);
    }
    return true;
}

bool Script::load(const std::string& path, std::string& error)
{
    std::ifstream f(path);
    // When the file cannot be opened, commands from an earlier parse are left as they were.
    if (!f) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    std::stringstream ss;
    // An empty file gives an empty text, which parses as a script without commands.
    ss << f.rdbuf();
    return parse(ss.str(), error);
}
