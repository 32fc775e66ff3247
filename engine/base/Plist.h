#pragma once
// XML property lists (atlases, particle descriptions) read into a value tree.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct PlistValue {
    enum class Type { None, String, Integer, Real, Bool, Dict, Array } type = Type::None;
    std::string string;
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
    std::string asString(const std::string& fallback = "") const;
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
    bool isDict() const { return type == Type::Dict; }
};

// Parses a whole property list; false (with a log line naming `nameForLog`) when malformed.
bool parsePlist(const std::string& xml, PlistValue& out, const std::string& nameForLog);
// Reads "{a,b}" and "{{a,b},{c,d}}" texts; missing numbers read as 0.
bool parsePlistNumbers(const std::string& text, float* out, int count);

} // namespace eng
