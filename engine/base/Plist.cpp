/*
 * Turns property list XML into a tree of PlistValue nodes, and pulls plain numbers out of
 * brace-style texts. parsePlist() finds the top element and readValue() fills the tree from it by
 * recursion. The accessors then convert a node on request, giving the caller's fallback for types
 * they cannot convert.
 */
#include "engine/base/Plist.h"
#include <cmath>
#include "engine/base/Log.h"
#include <cstdlib>
#include <tinyxml2.h>

namespace eng {

const PlistValue* PlistValue::find(const std::string& key) const
{
    if (type != Type::Dict) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

std::string PlistValue::asString(const std::string& fallback) const
{
    switch (type) {
    case Type::String: return string;
    case Type::Integer:
    case Type::Real: return std::to_string(number);
    default: return fallback;
    }
}

double PlistValue::asNumber(double fallback) const
{
    switch (type) {
    case Type::Integer:
    case Type::Real: return number;
    case Type::String: {
        // Text that holds no number gives 0 from atof, not the fallback; the fallback is for nan,
        // inf and values too large for a double.
        const double v = std::atof(string.c_str());
        return std::isfinite(v) ? v : fallback;
    }
    case Type::Bool: return boolean ? 1 : 0;
    default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const
{
    switch (type) {
    case Type::Bool: return boolean;
    case Type::Integer:
    case Type::Real: return number != 0;
    // Exact match only: any other text is false and does not use the fallback.
    case Type::String: return string == "true" || string == "1";
    default: return fallback;
    }
}

namespace {
void readValue(const tinyxml2::XMLElement* e, PlistValue& v, int depth)
{
    // The top value has depth 0; a value deeper than 64 is left as type None.
    if (depth > 64) return; // hostile nesting
    std::string tag = e->Name();
    const char* text = e->GetText();
    if (tag == "dict") {
        v.type = PlistValue::Type::Dict;
        for (auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            // A key takes the element right after it as its value. Moving k on to that value at
            // the end makes the loop continue behind the pair, and a last key without a value is
            // dropped.
            if (std::string(k->Name()) != "key") continue;
            auto* val = k->NextSiblingElement();
            if (!val) break;
            // A key given again takes its last value whole, not merged into the first.
            PlistValue& slot = v.dict[k->GetText() ? k->GetText() : ""];
            slot = PlistValue{};
            readValue(val, slot, depth + 1);
            k = val;
        }
    } else if (tag == "array") {
        v.type = PlistValue::Type::Array;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            // The slot is added before its element is read, so an unknown tag still takes a place,
            // as None, and later items keep their index.
            v.array.emplace_back();
            readValue(c, v.array.back(), depth + 1);
        }
    } else if (tag == "string") {
        v.type = PlistValue::Type::String;
        v.string = text ? text : "";
    } else if (tag == "integer" || tag == "real") {
        v.type = tag == "integer" ? PlistValue::Type::Integer : PlistValue::Type::Real;
        v.number = text ? std::atof(text) : 0;
        if (!std::isfinite(v.number)) {
            // "nan" and "inf" parse as numbers; no value of ours is either.
            log("plist: <%s>%s</%s> is not a finite number; ignored", tag.c_str(), text ? text : "", tag.c_str());
            // Back to type None, so asNumber() on this value returns the caller's fallback.
            v = PlistValue{};
        }
    } else if (tag == "true" || tag == "false") {
        v.type = PlistValue::Type::Bool;
        v.boolean = tag == "true";
    }
}
} // namespace

bool parsePlist(const std::string& xml, PlistValue& out, const std::string& nameForLog)
{
    tinyxml2::XMLDocument doc;
    if (xml.empty() || doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("plist: '%s' is missing or not a valid property list", nameForLog.c_str());
        return false;
    }
    // A bare dict as the document's root is accepted too, without the plist element around it.
    auto* root = doc.FirstChildElement("plist");
    auto* top = root ? root->FirstChildElement() : doc.FirstChildElement("dict");
    if (!top) {
        log("plist: '%s' has no top-level value", nameForLog.c_str());
        return false;
    }
    // Reset only once the document has a top value, so on failure the caller's value is left as it
    // was.
    out = PlistValue{};
    readValue(top, out, 0);
    return true;
}

bool parsePlistNumbers(const std::string& text, float* out, int count)
{
    int n = 0;
    const char* p = text.c_str();
    // Everything that cannot start a number is skipped, braces and commas alike.
    // "{{10,20},{30,40}}" with count 4 gives 10, 20, 30, 40 and true; "{10,20}" with count 4 gives
    // 10, 20, 0, 0 and false. Numbers beyond count are not read.
    while (*p && n < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot is no number: strtof consumes nothing, and without this step the
            // loop would never end.
            if (end == p) {
                ++p;
                continue;
            }
            if (!std::isfinite(v)) { // "-nan", "-inf": not a size or a place
                // Clears the numbers already read as well, so the caller never gets a partly
                // filled result.
                for (int i = 0; i < count; ++i) out[i] = 0;
                return false;
            }
            out[n++] = v;
            p = end;
        } else {
            ++p;
        }
    }
    for (int i = n; i < count; ++i) out[i] = 0;
    return n == count;
}

} // namespace eng
