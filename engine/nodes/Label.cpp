/*
 * Turns text into something drawable in one of two ways: glyphs from font files, painted into one
 * texture per label, or cells cut from a character map picture. Setters store a value and call
 * relayout(), which at once computes the content size and the glyph or cell positions. The costly
 * painting waits: relayout() marks the texture dirty and draw() rasterises it when next needed.
 * Font faces are shared by all labels through FontLibrary, and a face's pixel size is shared with
 * it, so layout and painting both set the size before they load glyphs. draw() also lays out again
 * when the view's scale or the number of extra fonts has changed.
 */
#include "engine/nodes/Label.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/render/TextureCache.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Font files tried when a name maps to the Latin or the CJK font: the packaged
// one first, then what a desktop usually has.
const char* const LATIN_FONTS[] = {"fonts/arial.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                   "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const CJK_FONTS[] = {"fonts/jianti.ttf", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};

// Fonts added while the game runs, tried after the others (addFallbackFont).
std::vector<std::string> g_extraFonts;
// Called from layoutFont(), at most once per layout, when no font at hand has one of the
// characters.
std::function<void()> g_onMissingCharacter;

// Words in a system font name that say it is a CJK font.
const char* const CJK_NAME_WORDS[] = {"dengxian", "simhei", "simsun", "yahei", "heiti", "songti", "kaiti", "fangsong",
                                      "pingfang", "hiragino", "mincho", "gothic", "cjk", "fallback", "jianti", "wenquanyi",
                                      "wqy", "hei", "ming", "batang", "gulim", "malgun"};

// Texture side limit: beyond this GLES 2 devices may refuse the upload.
constexpr int MAX_TEXTURE_SIDE = 4096;

// The key decides what counts as a repeat, not the message: under one fixed key only the first
// name is logged, while a key built from the name gives one line per name.
void logOnce(const std::string& key, const char* fmt, const std::string& arg)
{
    static std::set<std::string> said;
    if (said.insert(key).second) log(fmt, arg.c_str());
}

// One FreeType library for the process; faces opened once per file and shared
// by every label (the CJK face alone is 4 MB). Main thread only. Faces live
// until the process ends: labels keep raw pointers to them in their layouts.
class FontLibrary {
public:
    static FontLibrary& instance()
    {
        static FontLibrary lib;
        return lib;
    }
    // The face of a font file (full path), or null when it cannot be opened.
    FT_Face face(const std::string& path)
    {
        // When FreeType failed to start, every request ends here with null and labels are laid out
        // empty.
        if (!_lib || path.empty()) return nullptr;
        auto it = _faces.find(path);
        if (it != _faces.end()) return it->second;
        // The same font under two names (the game ships its CJK font twice)
        // is opened once.
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path, ec);
        if (!ec) {
            for (const auto& [other, face] : _faces) {
                // Sizes are compared first, so file contents are read only when two lengths match.
                // Entries that failed to open are passed over.
                if (!face || _sizes[other] != bytes || !sameBytes(path, other)) continue;
                // Both paths now give the same FT_Face pointer, which lets layoutFont() drop
                // duplicate fallbacks by comparing pointers.
                _faces[path] = face;
                _sizes[path] = bytes;
                return face;
            }
        }
        FT_Face f = nullptr;
        if (openFace(path, f) != 0) {
            f = nullptr;
            log("label: cannot read font file '%s' — is it a TrueType/OpenType font? Using the default font.",
                path.c_str());
        } else {
            // Selects the Unicode table so that FT_Get_Char_Index can be given code points
            // directly.
            FT_Select_Charmap(f, FT_ENCODING_UNICODE);
        }
        // A failure is stored too, as null, so a bad file is tried and logged once rather than at
        // every layout.
        _faces[path] = f;
        // An unknown size is stored as the largest value, which no real file size equals, so the
        // entry is not taken for a copy of another font.
        _sizes[path] = ec ? ~uintmax_t(0) : bytes;
        return f;
    }

private:
    FontLibrary()
    {
        if (FT_Init_FreeType(&_lib) != 0) {
            _lib = nullptr;
            log("label: FreeType failed to start — labels will be empty");
        }
    }
    // FreeType reads the file through pread, a table or a glyph at a time: a
    // mapped file would bring in a neighbourhood of pages around every glyph
    // looked up, megabytes for a CJK font.
    static unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        int fd = int(stream->descriptor.value);
        if (count == 0) return 0; // a seek: FreeType only checks the offset is inside
        ssize_t got = pread(fd, buffer, count, off_t(offset));
        // A failed read reports 0 bytes; FreeType treats fewer bytes than it asked for as an
        // error.
        return got < 0 ? 0 : (unsigned long)got;
    }
    static void closeStream(FT_Stream stream)
    {
        ::close(int(stream->descriptor.value));
        delete stream;
    }
    int openFace(const std::string& path, FT_Face& face)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        // An empty file is refused along with an unreadable one. The descriptor has no owner yet,
        // so it must be closed here.
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
            if (fd >= 0) ::close(fd);
            return -1;
        }
        // On the heap because the open face reads through it for as long as it lives;
        // closeStream() frees it together with the descriptor.
        auto* stream = new FT_StreamRec{};
        stream->size = (unsigned long)st.st_size;
        stream->descriptor.value = fd;
        stream->read = readAt;
        stream->close = closeStream; // FreeType calls it, even when the face fails to open
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = stream;
        // Face index 0 takes the first font of a collection file such as a .ttc.
        return FT_Open_Face(_lib, &args, 0, &face);
    }
    // Whether two files hold the same bytes, read a piece at a time.
    static bool sameBytes(const std::string& a, const std::string& b)
    {
        std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
        // A file that cannot be opened counts as different, so the new path gets its own attempt
        // at opening.
        if (!fa || !fb) return false;
        std::vector<char> ba(1 << 16), bb(1 << 16);
        for (;;) {
            fa.read(ba.data(), std::streamsize(ba.size()));
            fb.read(bb.data(), std::streamsize(bb.size()));
            // Unequal piece lengths mean one file ended first. Two empty reads together mean both
            // ended with no difference found.
            if (fa.gcount() != fb.gcount()) return false;
            if (fa.gcount() == 0) return true;
            if (std::memcmp(ba.data(), bb.data(), size_t(fa.gcount())) != 0) return false;
        }
    }
    FT_Library _lib = nullptr;
    // Keyed by full path. Several paths may share one face, and a null face records a file that
    // could not be opened.
    std::map<std::string, FT_Face> _faces;
    std::map<std::string, uintmax_t> _sizes;
};

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text become
    // where char is signed.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool looksLikeFontFile(const std::string& name)
{
    std::string l = lower(name);
    // The length must exceed 4, so a bare ".ttf" with no name in front does not count as a file.
    auto ends = [&](const char* ext) { return l.size() > 4 && l.compare(l.size() - 4, 4, ext) == 0; };
    return ends(".ttf") || ends(".otf") || ends(".ttc") || l.find('/') != std::string::npos;
}

bool isCjkFontName(const std::string& name)
{
    for (unsigned char c : name)
        if (c >= 0x80) return true; // a name written in CJK characters
    // A word may stand anywhere in the name and in any letter case: "SimHei Bold" becomes "simhei
    // bold" and matches.
    std::string l = lower(name);
    for (const char* w : CJK_NAME_WORDS)
        if (l.find(w) != std::string::npos) return true;
    return false;
}

std::string findFont(const char* const* candidates, size_t n)
{
    auto& fu = FileUtils::getInstance();
    for (size_t i = 0; i < n; ++i) {
        // Absolute candidates are checked on disk, relative ones go through the resource search.
        // The first hit wins, so the order of the lists is the order of preference.
        std::string p = fu.isAbsolutePath(candidates[i])
                            ? (std::filesystem::exists(candidates[i]) ? std::string(candidates[i]) : std::string())
                            : fu.fullPathForFilename(candidates[i]);
        if (!p.empty()) return p;
    }
    return "";
}
std::string latinFontFile() { return findFont(LATIN_FONTS, std::size(LATIN_FONTS)); }
std::string cjkFontFile() { return findFont(CJK_FONTS, std::size(CJK_FONTS)); }

// The font file a label's font name stands for ("" when there is none at all).
std::string resolveFontFile(const std::string& name)
{
    if (looksLikeFontFile(name)) {
        std::string p = FileUtils::getInstance().fullPathForFilename(name);
        // Being found is not enough: the file must also open as a font, or the default is used.
        // The face stays cached for the layout that follows.
        if (!p.empty() && FontLibrary::instance().face(p)) return p;
        logOnce("missing:" + name,
                "label: font file '%s' not found under the resource root or search paths — was the asset "
                "generator run? Using the default font.",
                name);
    } else if (isCjkFontName(name)) {
        // When no CJK font is found, the name falls through to the Latin font below.
        std::string p = cjkFontFile();
        if (!p.empty()) return p;
    }
    std::string p = latinFontFile();
    // Any font is better than none, so the CJK font stands in when no Latin one is found.
    if (p.empty()) p = cjkFontFile();
    if (p.empty())
        logOnce("nofont", "label: no font found for '%s' (looked for fonts/arial.ttf and system fonts) — install "
                          "fonts-liberation2 or run the asset generator; the label stays empty.",
                name);
    return p;
}

// Next code point of UTF-8 text; invalid sequences are skipped. False at the end.
bool nextCodePoint(const std::string& s, size_t& i, char32_t& cp)
{
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xE4 shifted right by 4 is 14, so 3 bytes.
        // Length 0 marks a byte that cannot start a character.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Also catches a sequence cut off by the end of the text, before the loop below could read
        // past it.
        if (len == 0 || i + size_t(len) > s.size()) {
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits; each following byte adds 6 more. E4 BD A0 gives 4,
        // then 0x13D, then 0x4F60.
        char32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc >> 6) != 2) { ok = false; break; }
            v = (v << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so a good character straight after a broken start survives: C3
        // 41 still yields 'A'.
        if (!ok) {
            ++i;
            continue;
        }
        i += size_t(len);
        cp = v;
        return true;
    }
    return false;
}

// Scripts written without spaces, where a line may break between any two characters.
bool isCjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}
// 0x3000 is the full-width space of CJK text. It also falls within isCjk(), so a line may break on
// either side of it.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// A character of the text, measured: 26.6 fixed-point pixels.
struct Item {
    // Stored per character because neighbours may come from different faces, and a glyph index
    // means something only within its own face.
    FT_Face face;
    FT_UInt index;
    char32_t cp;
    // kern is the shift before this character relative to the one on its left; inkRight is where
    // its ink ends, measured from the pen.
    long advance, kern, inkRight;
};

// Width of a line without its trailing spaces: the pen's travel or the last ink, whichever is further.
long lineWidth26(const std::vector<Item>& line)
{
    size_t n = line.size();
    while (n > 0 && isSpace(line[n - 1].cp)) --n;
    long pen = 0, right = 0;
    for (size_t i = 0; i < n; ++i) {
        // The first character's kerning is ignored, since after a wrap the character it was
        // measured against stands on the line above.
        if (i > 0) pen += line[i].kern;
        // Ink can reach past the advance, as in slanted letters; counting it keeps the last glyph
        // from being cut at the edge.
        right = std::max(right, pen + line[i].inkRight);
        pen += line[i].advance;
    }
    return std::max(right, pen);
}

// Rounds 26.6 units up to whole pixels, 64 to the pixel: 64 gives 1 and 65 gives 2.
int ceil26(long v) { return int((v + 63) >> 6); }

} // namespace

// ------------------------------------------------------------------ creation

Label::Label() { _anchorPoint = Vec2(0.5f, 0.5f); }

void Label::addFallbackFont(const std::string& fontFile)
{
    // A duplicate leaves the count unchanged, so labels, which compare that count in draw(), are
    // not laid out again for nothing.
    if (std::find(g_extraFonts.begin(), g_extraFonts.end(), fontFile) == g_extraFonts.end())
        g_extraFonts.push_back(fontFile);
}

void Label::removeFallbackFonts() { g_extraFonts.clear(); }

void Label::setMissingCharacterHandler(std::function<void()> handler) { g_onMissingCharacter = std::move(handler); }

Label* Label::create() { return autoreleased(new Label(), &Label::init); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign)
{
    // A label without a usable font is still a label (empty), never null.
    return autoreleased(new Label(), &Label::initWithFont, text, fontName, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign)
{
    // Both kinds of name share one path, because resolveFontFile() tells a file from a font name
    // by its ending or a slash.
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar)
{
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!t) log("label: character map '%s' not found — was the asset generator run? The label stays empty.",
                charMapFile.c_str());
    return createWithCharMap(t, itemWidth, itemHeight, startChar);
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar)
{
    return autoreleased(new Label(), &Label::initWithCharMap, texture, itemWidth, itemHeight, startChar);
}

bool Label::init() { return initWithFont("", "", 12, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP); }

bool Label::initWithFont(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign)
{
    _charMap = false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlign = hAlign;
    _vAlign = vAlign;
    // Must come before relayout(), which reads the resolved file and not the name.
    _fontFile = resolveFontFile(fontName);
    relayout();
    return !_fontFile.empty();
}

bool Label::initWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar)
{
    _charMap = true;
    _mapTexture = texture;
    // Negative sizes become 0, which layoutCharMap() treats as nothing to lay out. The result
    // below still tests the values as passed.
    _itemWidth = std::max(itemWidth, 0);
    _itemHeight = std::max(itemHeight, 0);
    _startChar = startChar;
    relayout();
    return texture != nullptr && itemWidth > 0 && itemHeight > 0;
}

// ------------------------------------------------------------------ setters

void Label::setString(const std::string& text)
{
    // Setting the same text again costs nothing, so callers may do it every frame.
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setSystemFontSize(float size)
{
    if (size == _fontSize) return;
    _fontSize = size;
    relayout();
}

void Label::setSystemFontName(const std::string& name)
{
    if (name == _fontName || _charMap) return; // a character map has no font
    _fontName = name;
    _fontFile = resolveFontFile(name);
    relayout();
}

void Label::setDimensions(float width, float height)
{
    // 0 on an axis means that axis takes its size from the text; negative values are treated the
    // same way.
    Size d(std::max(width, 0.f), std::max(height, 0.f));
    if (d == _dimensions) return;
    _dimensions = d;
    relayout();
}

void Label::setMaxLineWidth(float width)
{
    width = std::max(width, 0.f);
    if (width == _maxLineWidth) return;
    // Takes effect only while the fixed width is 0; layoutFont() prefers the fixed width for
    // wrapping.
    _maxLineWidth = width;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlign); }
void Label::setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlign, v); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    // The single-axis setters come through here with the other axis unchanged, so changing both at
    // once needs one layout.
    if (h == _hAlign && v == _vAlign) return;
    _hAlign = h;
    _vAlign = v;
    relayout();
}

// ------------------------------------------------------------------ layout

void Label::relayout()
{
    if (_charMap)
        layoutCharMap();
    else
        layoutFont();
    // Only marks the texture: several setters in a row lay out each time but cause one repaint, at
    // the next draw. The content size is already current when a setter returns.
    _textureDirty = true;
}

void Label::layoutFont()
{
    // Cleared before the early return below, so a label without a usable font or size ends up with
    // no glyphs and rasterise() drops its old picture.
    _glyphs.clear();
    _lineCount = 0;
    _pixelsWide = _pixelsHigh = 0;

    GLView* view = Director::getInstance()->getOpenGLView();
    // Layout works in screen pixels so that text stays sharp; without a view one point is one
    // pixel.
    float scale = view && view->getScaleX() > 0 ? view->getScaleX() : 1.f;
    _layoutScale = scale;
    // Scale and font count are recorded before any return, since draw() compares them and would
    // otherwise lay out again every frame.
    _fontsSeen = unsigned(g_extraFonts.size());

    auto& lib = FontLibrary::instance();
    FT_Face primary = lib.face(_fontFile);
    // Font size in whole pixels, at least 1: 12 points at scale 2.5 give 30.
    int px = std::max(1, int(std::lround(_fontSize * scale)));
    if (!primary || _fontSize <= 0) {
        setContentSize(Size::ZERO);
        return;
    }
    // Characters the face lacks come from the CJK face (Chinese text in an "Arial"
    // label), or from the Latin face when the CJK face is the label's own (it has no Latin letters).
    std::vector<FT_Face> fallbacks;
    for (const std::string& f : {cjkFontFile(), latinFontFile()})
        if (f != _fontFile)
            if (FT_Face ff = lib.face(f); ff && std::find(fallbacks.begin(), fallbacks.end(), ff) == fallbacks.end())
                fallbacks.push_back(ff);
    // Extra fonts come last, so they supply only characters the earlier fonts lack. One that is
    // not found or cannot be opened is skipped.
    for (const std::string& name : g_extraFonts)
        if (FT_Face ff = lib.face(FileUtils::getInstance().fullPathForFilename(name));
            ff && ff != primary && std::find(fallbacks.begin(), fallbacks.end(), ff) == fallbacks.end())
            fallbacks.push_back(ff);
    bool missing = false;
    // Only fallbacks that supply a character are sized and counted in the line height, so a purely
    // Latin label keeps its Latin spacing.
    std::vector<FT_Face> usedFallbacks;
    // Another label may have left the shared face at a different size, so it is set before
    // anything is measured.
    FT_Set_Pixel_Sizes(primary, 0, FT_UInt(px));

    // Measure every character, split into paragraphs at '\n'.
    std::vector<std::vector<Item>> paragraphs(1);
    size_t i = 0;
    char32_t cp = 0;
    while (nextCodePoint(_text, i, cp)) {
        // Each newline starts a new paragraph, even an empty one, so "a\n" has two lines.
        if (cp == '\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        FT_Face face = primary;
        FT_UInt index = FT_Get_Char_Index(primary, cp);
        // Index 0 means the face lacks the character. The search ends at the first fallback that
        // has it; otherwise the primary face and index 0 remain.
        for (size_t f = 0; index == 0 && f < fallbacks.size(); ++f) {
            FT_UInt fi = FT_Get_Char_Index(fallbacks[f], cp);
            if (fi == 0) continue;
            if (std::find(usedFallbacks.begin(), usedFallbacks.end(), fallbacks[f]) == usedFallbacks.end()) {
                FT_Set_Pixel_Sizes(fallbacks[f], 0, FT_UInt(px));
                usedFallbacks.push_back(fallbacks[f]);
            }
            face = fallbacks[f];
            index = fi;
        }
        // Spaces and control characters do not count as missing. The character is still laid out
        // with glyph 0, the font's own mark for a missing glyph.
        if (index == 0 && cp > ' ') missing = true;
        // A glyph that fails to load is left out of the text altogether.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        Item it{face, index, cp, face->glyph->advance.x, 0,
                face->glyph->metrics.horiBearingX + face->glyph->metrics.width};
        auto& para = paragraphs.back();
        // Kerning pairs are looked up by glyph index, so they exist only between two glyphs of one
        // face.
        if (!para.empty() && para.back().face == face && FT_HAS_KERNING(face)) {
            FT_Vector k{};
            if (FT_Get_Kerning(face, para.back().index, index, FT_KERNING_DEFAULT, &k) == 0) it.kern = k.x;
        }
        para.push_back(it);
    }
    // Empty text has no lines and so no height of its own, unlike an empty paragraph, which is one
    // blank line.
    if (_text.empty()) paragraphs.clear();
    // If the handler adds a new font, the list no longer matches the count recorded above, and the
    // next draw() lays out again with it.
    if (missing && g_onMissingCharacter) g_onMissingCharacter();

    // Break lines greedily: after a space, or on either side of a CJK character;
    // a word longer than the width breaks between characters.
    float wrapPoints = _dimensions.width > 0 ? _dimensions.width : _maxLineWidth;
    // The limit in the same 26.6 pixels as the measurements: 100 points at scale 2 give 12800. 0
    // turns wrapping off.
    long wrap26 = wrapPoints > 0 ? long(std::lround(wrapPoints * scale * 64)) : 0;
    auto trimRight = [](std::vector<Item>& l) {
        while (!l.empty() && isSpace(l.back().cp)) l.pop_back();
    };
    std::vector<std::vector<Item>> lines;
    for (auto& para : paragraphs) {
        std::vector<Item> line;
        long lastBreak = -1; // a line may end after line[lastBreak]
        for (const Item& it : para) {
            bool cjk = isCjk(it.cp);
            // Allows a break before a CJK character by ending the line at the character in front
            // of it.
            if (cjk && !line.empty()) lastBreak = long(line.size()) - 1;
            line.push_back(it);
            // At least one character stays on each line, however narrow the limit, so wrapping
            // cannot stall. Spaces never start a new line, since trailing ones do not count as
            // width.
            if (wrap26 > 0 && line.size() > 1 && !isSpace(it.cp) && lineWidth26(line) > wrap26) {
                std::vector<Item> rest;
                // Everything after the last break moves down. If the "d" of "ab cd" overflows,
                // lastBreak is 2, at the space: "cd" moves on and "ab " is trimmed to "ab".
                if (lastBreak >= 0 && lastBreak < long(line.size()) - 1) {
                    rest.assign(line.begin() + lastBreak + 1, line.end());
                    line.resize(size_t(lastBreak + 1));
                } else {
                    // No earlier break exists, so only the character that did not fit moves down.
                    rest.push_back(it);
                    line.pop_back();
                }
                trimRight(line);
                lines.push_back(std::move(line));
                // Spaces at a wrap are dropped on both sides, so the new line starts flush; spaces
                // that open a paragraph are kept.
                size_t lead = 0;
                while (lead < rest.size() && isSpace(rest[lead].cp)) ++lead;
                line.assign(rest.begin() + long(lead), rest.end());
                // The old index pointed into the line just stored. Break points are found afresh
                // among the characters moved down.
                lastBreak = -1;
                for (size_t j = 0; j + 1 < line.size(); ++j)
                    if (isSpace(line[j].cp) || isCjk(line[j].cp) || isCjk(line[j + 1].cp)) lastBreak = long(j);
            }
            // Runs after any split, when this character is still the last of the line, so the
            // index fits the new line too.
            if (isSpace(it.cp) || cjk) lastBreak = long(line.size()) - 1;
        }
        trimRight(line);
        // Also runs for an empty paragraph, which is how blank lines get their height.
        lines.push_back(std::move(line));
    }

    // Line metrics from the faces in use, so CJK glyphs in a Latin label are not clipped.
    auto metrics = [](FT_Face f, int& asc, int& desc, int& height) {
        asc = std::max(asc, ceil26(f->size->metrics.ascender));
        // FreeType gives the descender as negative below the baseline; it is negated so that both
        // extents are positive.
        desc = std::max(desc, ceil26(-f->size->metrics.descender));
        height = std::max(height, ceil26(f->size->metrics.height));
    };
    int asc = 0, desc = 0, lineHeight = 0;
    metrics(primary, asc, desc, lineHeight);
    for (FT_Face f : usedFallbacks) metrics(f, asc, desc, lineHeight);
    // Some fonts report a height smaller than ascent plus descent; the larger value keeps
    // neighbouring lines from overlapping.
    lineHeight = std::max(lineHeight, asc + desc);

    std::vector<int> widths;
    int textWide = 0;
    for (auto& l : lines) {
        widths.push_back(ceil26(lineWidth26(l)));
        textWide = std::max(textWide, widths.back());
    }
    int textHigh = int(lines.size()) * lineHeight;
    _lineCount = int(lines.size());

    int wide = _dimensions.width > 0 ? int(std::lround(_dimensions.width * scale)) : textWide;
    int high = _dimensions.height > 0 ? int(std::lround(_dimensions.height * scale)) : textHigh;
    // A fixed side is reported exactly as set, not converted back from rounded pixels; a free side
    // is the text's pixels turned into points.
    setContentSize(Size(_dimensions.width > 0 ? _dimensions.width : float(wide) / scale,
                        _dimensions.height > 0 ? _dimensions.height : float(high) / scale));
    _pixelsWide = std::min(wide, MAX_TEXTURE_SIDE);
    _pixelsHigh = std::min(high, MAX_TEXTURE_SIDE);

    // Becomes negative when the text is taller than the fixed height: 60 pixels centred in 40
    // start at -10, and rasterise() cuts 10 off each end.
    int top = _vAlign == TextVAlignment::TOP ? 0
              : _vAlign == TextVAlignment::CENTER ? (high - textHigh) / 2
                                                    : high - textHigh;
    for (size_t li = 0; li < lines.size(); ++li) {
        int x0 = _hAlign == TextHAlignment::LEFT ? 0
                 : _hAlign == TextHAlignment::CENTER ? (wide - widths[li]) / 2
                                                       : wide - widths[li];
        // Pixel rows count downwards from the top: with ascent 20 and line height 25, the second
        // line's baseline is at 45.
        int baseline = top + int(li) * lineHeight + asc;
        long pen = 0;
        for (size_t k = 0; k < lines[li].size(); ++k) {
            const Item& it = lines[li][k];
            if (k > 0) pen += it.kern;
            // Spaces move the pen but need no glyph. The pen keeps its fractions and only the
            // position is rounded, so errors do not add up: 100 units give pixel 2.
            if (!isSpace(it.cp)) _glyphs.push_back({it.face, it.index, x0 + int((pen + 32) >> 6), baseline});
            pen += it.advance;
        }
    }
}

void Label::layoutCharMap()
{
    _mapQuads.clear();
    _lineCount = 0;
    if (!_mapTexture || _itemWidth <= 0 || _itemHeight <= 0) {
        setContentSize(Size::ZERO);
        return;
    }
    int tw = _mapTexture->getPixelsWide(), th = _mapTexture->getPixelsHigh();
    // At least one column, because the cell number is divided by it below. With no full row, every
    // cell is out of range and stays blank.
    int columns = std::max(tw / _itemWidth, 1), rows = th / _itemHeight;
    // Cells in texture pixels are design points, as for sprites.
    std::vector<std::vector<int>> lines(1);
    size_t i = 0;
    char32_t cp = 0;
    while (nextCodePoint(_text, i, cp)) {
        // Characters are kept as cell numbers counted from the start character: with '0' as the
        // start, '5' is cell 5.
        if (cp == '\n') lines.emplace_back();
        else lines.back().push_back(int(cp) - _startChar);
    }
    if (_text.empty()) lines.clear();
    size_t most = 0;
    for (auto& l : lines) most = std::max(most, l.size());
    float w = float(most) * float(_itemWidth), h = float(lines.size()) * float(_itemHeight);
    setContentSize(Size(w, h));
    _lineCount = int(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        // Node coordinates run upwards, so the first line sits at the top: two lines of height 10
        // span 20 to 10 and 10 to 0.
        float y1 = h - float(li) * float(_itemHeight), y0 = y1 - float(_itemHeight);
        for (size_t k = 0; k < lines[li].size(); ++k) {
            int cell = lines[li][k];
            if (cell < 0 || cell >= columns * rows) continue; // not in the picture: a blank cell
            // Cells are numbered along each row, then downwards: cell 13 of a 10-column map with
            // 16 by 20 cells starts at pixel (48, 20).
            float cx = float(cell % columns * _itemWidth), cy = float(cell / columns * _itemHeight);
            float u0 = cx / float(tw), u1 = (cx + float(_itemWidth)) / float(tw);
            float v0 = cy / float(th), v1 = (cy + float(_itemHeight)) / float(th);
            float x0 = float(k) * float(_itemWidth), x1 = x0 + float(_itemWidth);
            // Colours stay 0 here; draw() fills them in on a copy, so a change of colour or
            // opacity needs no new layout.
            _mapQuads.push_back({{x0, y1, u0, v0, 0, 0, 0, 0}, {x0, y0, u0, v1, 0, 0, 0, 0},
                                 {x1, y1, u1, v0, 0, 0, 0, 0}, {x1, y0, u1, v1, 0, 0, 0, 0}});
        }
    }
}

// ------------------------------------------------------------------ drawing

void Label::rasterise()
{
    // Cleared first, so a label with nothing to paint or a failed upload is not tried again on
    // every frame.
    _textureDirty = false;
    _texture = nullptr;
    if (_pixelsWide <= 0 || _pixelsHigh <= 0 || _glyphs.empty()) return;
    // One coverage byte per pixel, top row first.
    std::vector<uint8_t> alpha(size_t(_pixelsWide) * size_t(_pixelsHigh), 0);
    int px = std::max(1, int(std::lround(_fontSize * _layoutScale)));
    // Faces are shared: another label may have left them at another size.
    std::set<FT_Face> sized;
    for (const PlacedGlyph& g : _glyphs) {
        FT_Face face = static_cast<FT_Face>(g.face);
        if (sized.insert(face).second) FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        if (FT_Load_Glyph(face, g.glyphIndex, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the
        // subtraction: baseline 45 and top 14 start at row 31.
        int left = g.x + face->glyph->bitmap_left, top = g.baseline - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            int y = top + int(row);
            if (y < 0 || y >= _pixelsHigh) continue;
            // Rows are stepped by pitch, not width, because FreeType may pad them.
            const uint8_t* src = bm.buffer + long(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                int x = left + int(col);
                if (x < 0 || x >= _pixelsWide) continue;
                // One-bit bitmaps pack eight pixels into a byte, leftmost in the highest bit; they
                // are widened to 0 or 255.
                uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                                                                 : src[col];
                uint8_t& dst = alpha[size_t(y) * size_t(_pixelsWide) + size_t(x)];
                // Glyph boxes can overlap, so the larger coverage is kept; plain assignment would
                // let an empty corner erase a neighbour's ink.
                dst = std::max(dst, v);
            }
        }
    }
    // White glyphs, premultiplied: every channel is the coverage.
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t k = 0; k < alpha.size(); ++k) std::fill_n(&rgba[k * 4], 4, alpha[k]);
    auto* t = new Texture2D();
    // If the upload fails, _texture stays null and draw() shows nothing.
    if (t->initWithData(rgba.data(), _pixelsWide, _pixelsHigh)) _texture = t;
    // Gives up the reference that came with new; from here _texture alone keeps the picture alive.
    t->release();
}

void Label::vertexColour(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const
{
    unsigned alpha = unsigned(_displayedOpacity) * _textColor.a / 255;
    // The colour must match the blend function: its source factor tells whether colours are
    // expected already multiplied by alpha. At alpha 128 white becomes 128, otherwise it stays
    // 255.
    bool premultiply = _blend.src == BlendFunc::ALPHA_PREMULTIPLIED.src;
    auto channel = [&](uint8_t node, uint8_t text) {
        unsigned c = unsigned(node) * text / 255;
        return uint8_t(premultiply ? (c * alpha + 127) / 255 : c);
    };
    r = channel(_displayedColor.r, _textColor.r);
    g = channel(_displayedColor.g, _textColor.g);
    b = channel(_displayedColor.b, _textColor.b);
    a = uint8_t(alpha);
}

void Label::draw(Renderer* renderer, const AffineTransform& t)
{
    uint8_t r, g, b, a;
    vertexColour(r, g, b, a);
    if (_charMap) {
        if (!_mapTexture || _mapQuads.empty()) return;
        // Works on a copy, because the stored quads are in node coordinates and are needed
        // unchanged for the next frame.
        std::vector<Quad> quads = _mapQuads;
        for (Quad& q : quads)
            for (Vertex* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
                Vec2 p = t.apply({v->x, v->y});
                v->x = p.x; v->y = p.y; v->r = r; v->g = g; v->b = b; v->a = a;
            }
        renderer->drawQuads(_mapTexture.get(), nullptr, _blend, quads.data(), quads.size());
        return;
    }
    GLView* view = Director::getInstance()->getOpenGLView();
    // relayout() records the new scale and font count, so each change costs one layout. This must
    // precede the dirty test below, which then repaints the texture.
    if (view && view->getScaleX() > 0 && view->getScaleX() != _layoutScale) relayout(); // the frame was resized
    else if (_fontsSeen != g_extraFonts.size()) relayout(); // a font arrived that may have its missing characters
    if (_textureDirty) rasterise();
    if (!_texture) return;
    // The quad is in points and the texture in screen pixels, so an unscaled label maps about one
    // texel to one pixel.
    float w = _contentSize.width, h = _contentSize.height;
    Vec2 tl = t.apply({0, h}), bl = t.apply({0, 0}), tr = t.apply({w, h}), br = t.apply({w, 0});
    // Texture row 0 is the top of the text, so v is 0 at the upper corners and 1 at the lower
    // ones.
    Quad q{{tl.x, tl.y, 0, 0, r, g, b, a}, {bl.x, bl.y, 0, 1, r, g, b, a},
           {tr.x, tr.y, 1, 0, r, g, b, a}, {br.x, br.y, 1, 1, r, g, b, a}};
    renderer->drawQuads(_texture.get(), nullptr, _blend, &q, 1);
}

} // namespace eng
