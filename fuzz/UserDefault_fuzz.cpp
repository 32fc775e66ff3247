// The stored settings file: any file loads (a damaged one is set aside), every
// getter answers every key, and a rewrite keeps every value: the settings
// read back after a change are the ones read before it.
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "fuzz/FuzzSupport.h"
#include <cmath>
#include <cstring>
#include <filesystem>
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
    if (eng::UserDefault::getInstance()->getStringForKey(kChangedKey) != "1")
        fuzzsupport::fail("the changed setting did not read back");
    eng::UserDefault::destroyInstance();
    return 0;
}
