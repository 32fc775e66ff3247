/*
 * Keeps typed settings as text in memory and mirrors them to one XML file. The first getInstance()
 * loads the file; after that every setter goes through set(), which updates the map and rewrites
 * the whole file unless a Batch is open. Getters parse the stored text on each call, so a value
 * can be read as another type than it was written as. Elements the loader does not understand wait
 * in _foreign and go back out with each save. _dirty marks changes not yet on disk, which a later
 * change, flush() or the destructor tries to write again.
 */
#include "engine/base/UserDefault.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <string_view>
#include <type_traits>
#include <unistd.h>
#include <vector>

// File layout (version 1):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <userDefaultRoot version="1">
//     <entry key="music" type="bool" value="false"/>
//     <entry key="golds" type="integer" value="1000"/>
//     <entry key="x" type="float" value="0.5"/>       shortest text that reads back exactly
//     <entry key="t" type="double" value="1e+100"/>
//     <entry key="s" type="string" value="text"/>
//   </userDefaultRoot>
// A key or value holding control bytes or invalid UTF-8 goes into keyBase64 /
// valueBase64 instead: XML cannot carry those bytes and parsers rewrite line
// ends, so plain attributes would not read back byte for byte.

namespace eng {

namespace {
constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRootName = "userDefaultRoot";
constexpr const char* kEntryName = "entry";
constexpr int kFormatVersion = 1;

std::mutex g_instanceMutex;
UserDefault* g_instance = nullptr;

const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four characters of six bits, and pads a shorter tail with '='. "Hi"
// gives v = 0x486900, whose groups 18, 6 and 36 become "SGk", then one '='.
std::string base64Encode(const std::string& in)
{
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Without the unsigned casts a byte of 0x80 or more could be sign-extended where char is
        // signed, and would spoil the neighbouring groups.
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    if (i < in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        if (i + 1 < in.size()) v |= (unsigned char)in[i + 1] << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Collects six bits a character and emits a byte whenever eight are ready. It stops at the first
// '=' or the end, dropping leftover bits, so missing padding is accepted. On false, `out` may hold
// the part decoded so far.
bool base64Decode(const char* in, std::string& out)
{
    out.clear();
    unsigned acc = 0;
    int bits = 0;
    for (const char* p = in; *p; ++p) {
        if (*p == '=') break;
        const char* pos = std::strchr(kBase64, *p);
        if (!pos || !*p) return false;
        // Old bits are never cleared: they shift off the top of the unsigned value, and the mask
        // below keeps just the byte wanted.
        acc = (acc << 6) | unsigned(pos - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return true;
}

// True when the text can sit in an XML attribute and read back unchanged:
// well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF) of
// characters XML allows, no control bytes.
bool isPlainXmlText(const std::string& s)
{
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = (unsigned char)s[i];
        // Tab and line feed are refused too, although XML allows them: attribute normalisation may
        // turn them into spaces on reading.
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) { ++i; continue; }
        // The lead byte tells the sequence length. A stray continuation byte (0x80 to 0xBF) or one
        // from 0xF8 up gets 0 and is refused.
        int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For C3 A9 this gives 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
        unsigned cp = c & (0x7Fu >> len);
        for (int k = 1; k < len; ++k) {
            const unsigned char b = (unsigned char)s[i + size_t(k)];
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3Fu);
        }
        // Smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below
        // 0x80, so it is refused as overlong.
        static const unsigned kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kShortest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        i += size_t(len);
    }
    return true;
}

// Writes exactly one of the two attribute forms. A value of a single line feed becomes
// valueBase64="Cg==", while an empty string counts as plain.
void setTextAttribute(tinyxml2::XMLElement* e, const char* name, const std::string& value)
{
    if (isPlainXmlText(value))
        e->SetAttribute(name, value.c_str());
    else
        e->SetAttribute((std::string(name) + "Base64").c_str(), base64Encode(value).c_str());
}

// The plain form wins if both are present. False means neither was there or the base64 was bad,
// and load() then treats the element as foreign.
bool getTextAttribute(const tinyxml2::XMLElement* e, const char* name, std::string& out)
{
    if (const char* plain = e->Attribute(name)) {
        out = plain;
        return true;
    }
    if (const char* encoded = e->Attribute((std::string(name) + "Base64").c_str()))
        return base64Decode(encoded, out);
    return false;
}

// Succeeds only if the number uses up the whole text. "12abc" fails, and so does "3.5" for an
// integer type, which is what sends getIntegerForKey() on to its floating-point attempt.
template <typename T>
bool parseWhole(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

#if defined(__EMSCRIPTEN__)
// The web build's C++ library has no floating-point from_chars/to_chars.
template <typename T>
    requires std::is_floating_point_v<T>
bool parseWhole(const std::string& text, T& out)
{
    // strtod skips leading white space and from_chars does not; this check keeps the two builds in
    // agreement.
    if (text.empty() || std::isspace((unsigned char)text[0])) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    double d = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    out = T(d);
    return true;
}
#endif

// Lets a stored bool be read as a number: "true" is 1 and "false" is 0.
bool parseNumber(const std::string& text, double& out)
{
    if (text == "true") { out = 1; return true; }
    if (text == "false") { out = 0; return true; }
    return parseWhole(text, out);
}

// Gives the shortest text that reads back as the same value of type T, so a float 0.1 is stored as
// "0.1" and not with the extra digits it would show as a double.
template <typename T>
std::string shortestText(T value)
{
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

#if defined(__EMSCRIPTEN__)
// The shortest of the usual precisions that reads back as the same value.
template <typename T>
    requires std::is_floating_point_v<T>
std::string shortestText(T value)
{
    char buf[64];
    // Starts at the digits the type can be sure to keep and adds more until the text reads back
    // equal. Seventeen significant digits are enough for any double.
    for (int precision = std::is_same_v<T, float> ? 6 : 15; precision <= 17; ++precision) {
        snprintf(buf, sizeof buf, "%.*g", precision, double(value));
        if (T(std::strtod(buf, nullptr)) == value) break;
    }
    return buf;
}
#endif

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
} // namespace

std::function<void()> UserDefault::s_onSaved;

// Takes no lock, so install the callback before another thread can save.
void UserDefault::setOnSaved(std::function<void()> callback) { s_onSaved = std::move(callback); }

UserDefault* UserDefault::getInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        // The name is joined without a separator, so the writable path has to end in a slash.
        g_instance = new UserDefault(FileUtils::getInstance().getWritablePath() + kFileName);
        // Runs while g_instanceMutex is still held, so no other thread can get the instance before
        // its values are loaded.
        g_instance->load();
    }
    return g_instance;
}

// Pointers from getInstance() dangle after this, so no thread may still be using one. Deleting the
// instance may write the file once more.
void UserDefault::destroyInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

// The foreign document has no root until load() has parsed a file, which is why set() and save()
// test RootElement() before using it.
UserDefault::UserDefault(std::string path) : _path(std::move(path)), _foreign(std::make_unique<tinyxml2::XMLDocument>()) {}

UserDefault::~UserDefault()
{
    // Last chance for a change whose write failed earlier.
    if (_dirty) save();
}

void UserDefault::load()
{
    // A write the last run was killed in the middle of left its temporary behind.
    const std::string file = _path.substr(_path.find_last_of('/') + 1);
    // The first argument is the directory with its slash: "/data/UserDefault.xml" gives "/data/".
    // For a path without a slash, npos + 1 wraps to 0, so the whole path is the name and the
    // directory is empty.
    AtomicFile::removeStaleTemporaries(_path.substr(0, _path.size() - file.size()),
                                       [&file](const std::string& name) { return name == file; });
    // Non-blocking: opening a FIFO left where the file should be must not hang the start.
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is the normal first run and is not logged.
        if (errno != ENOENT)
            log("settings: cannot read '%s' (%s) — check the data directory's permissions; starting with empty settings",
                _path.c_str(), std::strerror(errno));
        return;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer is about the very file that will
    // be read. A directory can be opened read-only too and is caught here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        setAsideCorrupt("it is not a regular file");
        return;
    }
    std::vector<char> data;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        data.insert(data.end(), buf, buf + n);
    // errno is copied before close(), which could overwrite it.
    const int readError = n < 0 ? errno : 0;
    ::close(fd);
    // A failed read says nothing about the contents, so the file is not renamed as damaged.
    if (readError) {
        log("settings: cannot read '%s' (%s) — check that it is a readable file; starting with empty settings",
            _path.c_str(), std::strerror(readError));
        return;
    }

    tinyxml2::XMLDocument doc;
    if (data.empty()) {
        setAsideCorrupt("the file is empty");
        return;
    }
    if (doc.Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS) {
        setAsideCorrupt(doc.ErrorStr() ? doc.ErrorStr() : "unparsable XML");
        return;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // Only the root's name is tested, not its version: a file with a higher version still loads,
    // and entries unknown here are kept as foreign.
    if (!root || std::strcmp(root->Name(), kRootName) != 0) {
        setAsideCorrupt("its root element is not <userDefaultRoot>");
        return;
    }

    static const std::pair<const char*, Type> kTypes[] = {
        {"bool", Type::Bool}, {"integer", Type::Integer}, {"float", Type::Float},
        {"double", Type::Double}, {"string", Type::String}};
    // A holder for the elements not understood, so that they share one parent. It is never written
    // itself; save() copies only its children.
    tinyxml2::XMLElement* foreignRoot = _foreign->NewElement("foreign");
    _foreign->InsertEndChild(foreignRoot);
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        bool understood = false;
        std::string key, text;
        if (std::strcmp(e->Name(), kEntryName) == 0 && getTextAttribute(e, "key", key)
            && getTextAttribute(e, "value", text)) {
            if (const char* typeName = e->Attribute("type")) {
                for (const auto& [name, type] : kTypes) {
                    if (std::strcmp(name, typeName) == 0) {
                        // When a key occurs twice, the later entry replaces the earlier one. The
                        // text is moved out here, so the loop must stop at this match.
                        _values[key] = Value{type, std::move(text)};
                        understood = true;
                        break;
                    }
                }
            }
        }
        // Reached for another element name, a missing or undecodable key or value, or an unknown
        // type. The clone is needed because the original belongs to `doc`, which is destroyed on
        // return.
        if (!understood) foreignRoot->InsertEndChild(e->DeepClone(_foreign.get()));
    }
}

// Moves the bad file to the first free ".corrupt-N" name, counting from 1, so the next save does
// not destroy it. The free name matters because rename() replaces an existing file.
void UserDefault::setAsideCorrupt(const std::string& reason)
{
    std::string aside;
    for (int n = 1; n < 10000; ++n) {
        aside = _path + ".corrupt-" + std::to_string(n);
        if (!fileExists(aside)) break;
    }
    if (::rename(_path.c_str(), aside.c_str()) == 0)
        log("settings: '%s' is damaged (%s); moved it to '%s' for inspection and started with empty settings",
            _path.c_str(), reason.c_str(), aside.c_str());
    else
        log("settings: '%s' is damaged (%s) and could not be moved aside (%s); starting with empty settings, "
            "the next change overwrites it",
            _path.c_str(), reason.c_str(), std::strerror(errno));
}

// The caller must hold _mutex and use the pointer only while holding it, since a setter or a
// deletion may change or remove the value.
const UserDefault::Value* UserDefault::find(const std::string& key) const
{
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool UserDefault::hasKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return find(key) != nullptr;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    double d;
    // Any number other than 0 is true, so "0.5" gives true. Text that is no number, such as "yes",
    // gives the default.
    if (!v || !parseNumber(v->text, d) || std::isnan(d)) return defaultValue;
    return d != 0;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    if (!v) return defaultValue;
    long long i;
    // Tried as an integer first, then limited to the range of int: "3000000000" returns 2147483647
    // rather than wrapping.
    if (parseWhole(v->text, i)) return int(std::clamp<long long>(i, INT_MIN, INT_MAX));
    double d;
    if (!parseNumber(v->text, d) || std::isnan(d)) return defaultValue;
    // Drops the fraction towards zero ("-3.9" gives -3) and limits the range before the cast,
    // because converting an out-of-range double to int is undefined. NaN has to be turned away
    // earlier, as clamping would not remove it.
    return int(std::clamp<double>(std::trunc(d), INT_MIN, INT_MAX));
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    float f;
    // Parsing straight to float rounds once; going through double could round twice. The double
    // attempt below also accepts "true" and "false".
    if (v && parseWhole(v->text, f)) return f;
    double d;
    if (!v || !parseNumber(v->text, d)) return defaultValue;
    return float(d);
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    double d;
    if (!v || !parseNumber(v->text, d)) return defaultValue;
    return d;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    const Value* v = find(key);
    // Returns the stored text whatever its type, so a bool reads as "true" and the integer 7 as
    // "7".
    return v ? v->text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Type::Bool, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Type::Integer, std::to_string(value)); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Type::Float, shortestText(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Type::Double, shortestText(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Type::String, value); }

void UserDefault::set(const std::string& key, Type type, std::string text)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Value value{type, std::move(text)};
    auto it = _values.find(key);
    // Setting an equal value costs no write, unless an earlier change is still unsaved: then the
    // call goes on and tries the save again.
    if (it != _values.end() && it->second == value && !_dirty) return;
    _values[key] = std::move(value);
    // A typed value now owns the key: drop what a newer build stored under it.
    if (tinyxml2::XMLElement* foreignRoot = _foreign->RootElement()) {
        for (tinyxml2::XMLElement* e = foreignRoot->FirstChildElement(); e;) {
            // Fetched first because DeleteChild() frees `e` and its link to the next element.
            tinyxml2::XMLElement* next = e->NextSiblingElement();
            std::string k;
            if (getTextAttribute(e, "key", k) && k == key) foreignRoot->DeleteChild(e);
            e = next;
        }
    }
    _dirty = true;
    // Saves with _mutex still held, so no other thread can change the values while they are
    // written out.
    if (_batchDepth == 0) save();
}

// While any Batch lives, setters and deletions only mark the settings dirty, so ten changes cost
// one write. The count belongs to the shared instance, so changes made by other threads in that
// time are put off as well.
UserDefault::Batch::Batch()
{
    UserDefault* ud = getInstance();
    std::lock_guard<std::mutex> lock(ud->_mutex);
    ++ud->_batchDepth;
}

UserDefault::Batch::~Batch()
{
    UserDefault* ud = getInstance();
    std::lock_guard<std::mutex> lock(ud->_mutex);
    // Only the outermost of nested batches brings the count to 0 and writes, and only if something
    // changed.
    if (--ud->_batchDepth == 0 && ud->_dirty) ud->save();
}

void UserDefault::deleteValueForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // An absent key returns before anything is marked dirty, so it causes no write.
    if (_values.erase(key) == 0) return;
    _dirty = true;
    if (_batchDepth == 0) save();
}

bool UserDefault::flush()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Writes even while a Batch is open. True means nothing is left unsaved, including when there
    // was nothing to write.
    return !_dirty || save();
}

// Rebuilds the whole document from _values and _foreign and replaces the file. Setters, deletions,
// flush() and Batch call it with _mutex held; the destructor calls it without. On failure _dirty
// stays set, so the change is tried again later.
bool UserDefault::save()
{
    // Indexed by the numeric value of Type, so the order must follow the enum, and each name must
    // match its entry in kTypes or load() would take it for foreign.
    static const char* const kTypeNames[] = {"bool", "integer", "float", "double", "string"};
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(kRootName);
    root->SetAttribute("version", kFormatVersion);
    doc.InsertEndChild(root);
    for (const auto& [key, value] : _values) {
        tinyxml2::XMLElement* e = doc.NewElement(kEntryName);
        setTextAttribute(e, "key", key);
        e->SetAttribute("type", kTypeNames[int(value.type)]);
        setTextAttribute(e, "value", value.text);
        root->InsertEndChild(e);
    }
    if (const tinyxml2::XMLElement* foreignRoot = _foreign->RootElement())
        for (const tinyxml2::XMLElement* e = foreignRoot->FirstChildElement(); e; e = e->NextSiblingElement())
            root->InsertEndChild(e->DeepClone(&doc));

    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const char* text = printer.CStr();
    // The printer writes a carriage return raw, and XML reads a raw one back
    // as a line feed. Ours never hold one (they go into base64); a newer
    // build's element may, from a "&#13;": write it as that reference again.
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(printer.CStrSize()));
    // Stops at the terminating zero, which therefore does not reach the file.
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') {
            for (char c : std::string_view("&#13;")) bytes.push_back(uint8_t(c));
        } else {
            bytes.push_back(uint8_t(*p));
        }
    }
    if (!FileUtils::getInstance().writeDataToFileAtomically(bytes, _path)) {
        // Logged once for a run of failures; a successful write resets the flag, so a new run is
        // reported again.
        if (!_warnedWrite)
            log("settings: cannot write '%s' (%s) — check that the data directory is writable and not full; "
                "changes are kept in memory and retried on the next change",
                _path.c_str(), std::strerror(errno));
        _warnedWrite = true;
        return false;
    }
    _dirty = false;
    _warnedWrite = false;
    ++_writes;
    // Runs on the saving thread with _mutex held, or g_instanceMutex when the destructor saves.
    // Neither can be locked twice by one thread, so the callback must not call back into the
    // settings.
    if (s_onSaved) s_onSaved();
    return true;
}

} // namespace eng
