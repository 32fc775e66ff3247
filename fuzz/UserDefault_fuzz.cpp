// The stored settings file: any file loads (a damaged one is set aside), every
// getter answers every key, and a rewrite keeps every value: the settings
// read back after a change are the ones read before it. A file this build
// wrote is stable: loading it and changing a value there and back writes the
// same elements, attributes and texts again (only the layout of the lines may
// differ), so nothing drifts from one rewrite to the next.
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "fuzz/FuzzSupport.h"
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace {
const char* const kChangedKey = "fuzz.changed";

// The keys an input names in plain attributes (base64 keys are reached through the reload check).
std::vector<std::string> keysOf(const uint8_t* data, size_t size)
{
    std::vector<std::string> keys;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS || !doc.RootElement()) return keys;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        if (const char* k = e->Attribute("key")) keys.emplace_back(k);
    return keys;
}

struct Reading {
    bool has;
    std::string text;
    bool operator==(const Reading&) const = default;
};

Reading read(const std::string& key)
{
    eng::UserDefault* ud = eng::UserDefault::getInstance();
    Reading r{ud->hasKey(key), ud->getStringForKey(key, "\x01" "absent")};
    (void)ud->getBoolForKey(key);
    (void)ud->getIntegerForKey(key);
    (void)ud->getFloatForKey(key);
    (void)ud->getDoubleForKey(key);
    return r;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file's content without its layout: every element with its attributes
// and the texts that are not empty, in order.
void describe(const tinyxml2::XMLNode* node, std::string& out)
{
    for (const tinyxml2::XMLNode* n = node->FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLElement* e = n->ToElement()) {
            out += "<" + std::string(e->Name());
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                out += " " + std::string(a->Name()) + "=[" + a->Value() + "]";
            out += ">";
            describe(e, out);
            out += "</>";
        } else if (const tinyxml2::XMLText* t = n->ToText()) {
            if (*t->Value()) out += "text[" + std::string(t->Value()) + "]";
        } else if (n->ToComment()) {
            out += "comment[" + std::string(n->Value()) + "]";
        }
    }
}

std::string content(const std::string& path)
{
    const std::string bytes = contents(path);
    // Reading turns a raw carriage return into a line feed: one in the file is a value lost.
    if (bytes.find('\r') != std::string::npos) fuzzsupport::fail("this build wrote a raw carriage return");
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) fuzzsupport::fail("this build wrote a file it cannot read");
    std::string out;
    describe(&doc, out);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::quietLogs();
    eng::FileUtils::getInstance().setWritablePath(fuzzsupport::scratchDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = fuzzsupport::scratchDir();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
    fuzzsupport::writeFile(dir + "UserDefault.xml", data, size);

    eng::UserDefault::destroyInstance();
    std::map<std::string, Reading> before;
    for (const std::string& key : keysOf(data, size)) before[key] = read(key);
    eng::UserDefault::getInstance()->setStringForKey(kChangedKey, "1");
    eng::UserDefault::destroyInstance();

    for (const auto& [key, reading] : before) {
        if (key == kChangedKey) continue;
        if (!(read(key) == reading)) fuzzsupport::fail("a stored setting changed when the file was rewritten");
    }
    eng::UserDefault* ud = eng::UserDefault::getInstance();
    if (ud->getStringForKey(kChangedKey) != "1") fuzzsupport::fail("the changed setting did not read back");
    const std::string written = content(ud->getFilePath());
    ud->setStringForKey(kChangedKey, "2");
    ud->setStringForKey(kChangedKey, "1");
    if (content(ud->getFilePath()) != written) fuzzsupport::fail("rewriting a file this build wrote changed it");
    eng::UserDefault::destroyInstance();
    return 0;
}
