#pragma once
// A text label: UTF-8 text in a TrueType font, or digits cut from a character-map picture.
//
// Font labels are laid out with FreeType (word wrap inside the width, '\n'
// breaks, kerning, CJK text breaking between any two characters), rasterised
// into one texture of white glyphs with premultiplied alpha, and drawn as one
// quad; the text colour and the node colour tint it. The texture is made at the
// view's pixels-per-point so text stays crisp; sizes are in design points.
// Layout runs when the text, font, size, dimensions or alignment change (so the
// content size is right at once); the texture is rebuilt at the next draw.
//
// Fonts: a file name ("fonts/arial.ttf") is looked up through FileUtils; a system
// font name maps to a file ("Arial", "Helvetica", "" and unknown names → the
// Latin font; "DengXian" and CJK names → the CJK font). A character the chosen
// face lacks is drawn from the CJK face, or from the Latin face when the CJK face
// is the chosen one (it has no Latin letters). A missing font falls back to the
// default mapping with one log line; with no font at all the label is empty.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // An empty label in the default font at 12 points.
    static Label* create();
    // Text in a system font (a name such as "Arial", or a font file name), size in
    // design points. Zero dimensions: as big as the text; a width alone wraps the
    // text at that width and the height follows the lines. Never null.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // Text in a TTF file found through FileUtils; otherwise as createWithSystemFont.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // Text drawn from a picture of equal cells (itemWidth × itemHeight texture
    // pixels, rows left to right, top to bottom); the first cell shows `startChar`.
    // A missing picture gives an empty label. Alignment and wrapping do not apply.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    bool init() override;
    bool initWithFont(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                      TextHAlignment hAlign, TextVAlignment vAlign);
    bool initWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    // A font file (resource name) that supplies the characters no other face
    // has: a page adds its full CJK font once it has fetched it. Every font
    // label lays itself out again at its next draw.
    static void addFallbackFont(const std::string& fontFile);
    // Forgets the added fonts (tests).
    static void removeFallbackFonts();
    // Called when a label's text has a character that no font has (it shows as
    // a box): a page fetches its full CJK font then. Null: nobody is told.
    static void setMissingCharacterHandler(std::function<void()> handler);

    // UTF-8 text; invalid bytes are skipped.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    // Multiplies the glyphs (alpha included) on top of the node colour and opacity.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    // Font size in design points.
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    // A system font name or a font file name; see the top of this header.
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _fontName; }

    // Fixed box in design points; 0 on an axis means "as big as the text".
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    // Wrap width in design points when no fixed width is set (0: no wrapping).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    // Lines the text was laid out in (0 for an empty text).
    int getLineCount() const { return _lineCount; }
    // The font file in use ("" when none could be found).
    const std::string& getFontFile() const { return _fontFile; }

    // The texture the text was last drawn from (pixels = points × the view's scale;
    // the character-map picture for those labels), or null before the first draw. Owned by the label.
    Texture2D* getTexture() const { return _charMap ? _mapTexture.get() : _texture.get(); }

    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Label();
    // One glyph of the current layout, in texture pixels (origin top-left, y = baseline).
    struct PlacedGlyph {
        void* face; // FT_Face, kept opaque so this header needs no FreeType
        unsigned glyphIndex;
        int x, baseline;
    };
    void relayout();
    void layoutFont();
    void layoutCharMap();
    void rasterise();
    void vertexColour(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const;

    std::string _text;
    std::string _fontName;
    std::string _fontFile;
    float _fontSize = 12;
    Size _dimensions;
    float _maxLineWidth = 0;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;

    // Font labels: the layout and the texture it is drawn into.
    float _layoutScale = 1; // pixels per design point the layout was made at
    unsigned _fontsSeen = 0; // fallback fonts there were when the layout was made
    int _pixelsWide = 0, _pixelsHigh = 0;
    int _lineCount = 0;
    std::vector<PlacedGlyph> _glyphs;
    RefPtr<Texture2D> _texture;
    bool _textureDirty = false;

    // Character-map labels: the picture and the cell of each character.
    bool _charMap = false;
    RefPtr<Texture2D> _mapTexture;
    int _itemWidth = 0, _itemHeight = 0, _startChar = 0;
    std::vector<Quad> _mapQuads; // in node space, colours filled at draw
};

} // namespace eng
