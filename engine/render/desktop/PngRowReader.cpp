// The desktop's strip decoder, on libpng (the browser build decodes whole pictures only).
#include "engine/render/internal/PngRowReader.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace eng {

namespace {

// libpng calls this for its input: it copies the next n bytes from the caller's buffer and moves
// pos past them, so consecutive requests walk through the file.
void readBytes(png_structp png, png_bytep out, png_size_t n)
{
    auto* src = static_cast<PngRowReader::Source*>(png_get_io_ptr(png));
    // Comparing with what is left, not pos + n with size, cannot overflow, because pos never
    // passes size. With size 100 and pos 90, a request for 10 is served and one for 12 fails.
    // png_error does not return, so the copy below is not reached.
    if (n > src->size - src->pos) png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// libpng requires that an error callback never returns. The jump lands in the setjmp made last, in
// readHeader or readRowsInto, which then returns false; the message is kept in the Source for
// readRows to log.
void onError(png_structp png, png_const_charp message)
{
    auto* src = static_cast<PngRowReader::Source*>(png_get_io_ptr(png));
    // The io pointer is null until png_set_read_fn has run in open(), so an earlier error has
    // nowhere to leave its text.
    if (src) std::snprintf(src->error, sizeof src->error, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {} // a damaged extra chunk is skipped, as the other decoder does

// Only plain data lives in the frames below a setjmp: libpng's errors jump over them.
bool readHeader(png_structp png, png_infop info, int& width, int& height)
{
    // Returns 0 when first called; a libpng error further down comes back here with another value.
    // It must precede the first libpng call that can fail.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 || w > (1u << 15) || h > (1u << 15)) return false;
    // A palette of any bit depth is expanded to 8-bit RGB, so only the other colour types must
    // already be 8 bits deep.
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    } else if (depth != 8) {
        return false;
    } else if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    } else if (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) {
        return false;
    }
    // Every picture must end up with four channels: transparency data becomes alpha, and a picture
    // without either gets an opaque 0xff after each RGB triple.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    else if (!(colour & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Must follow the transformations above, so that the row size below is that of the converted
    // rows. A width of 100 has to give 400 bytes, the stride readRows counts on.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4 || png_get_bit_depth(png, info) != 8) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Needs a setjmp of its own: the one in readHeader belongs to a frame that has returned. libpng
// remembers its row, so each call goes on where the last one stopped.
bool readRowsInto(png_structp png, uint8_t* out, int rows, size_t rowBytes)
{
    if (setjmp(png_jmpbuf(png))) return false;
    for (int r = 0; r < rows; ++r) png_read_row(png, out + size_t(r) * rowBytes, nullptr);
    return true;
}

} // namespace

PngRowReader::~PngRowReader() { close(); }

// Applies the same limits as readHeader without starting libpng; width and height are written only
// on success.
bool PngRowReader::takesFile(const std::string& path, int& width, int& height)
{
    // The signature, then the header chunk: length, "IHDR", width, height, depth, colour, compression, filter, interlace.
    static const uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    uint8_t head[29];
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!read || std::memcmp(head, kStart, sizeof kStart) != 0) return false;
    // PNG stores numbers with the high byte first: the bytes 0, 0, 2, 128 give 2 × 256 + 128 =
    // 640.
    auto be32 = [&](int at) { return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | head[at + 3]; };
    const uint32_t w = be32(16), h = be32(20);
    const int depth = head[24], colour = head[25], interlace = head[28];
    if (interlace != 0 || w == 0 || h == 0 || w > (1u << 15) || h > (1u << 15)) return false;
    const bool taken = colour == PNG_COLOR_TYPE_PALETTE ? depth <= 8
                                                        : depth == 8 && (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA ||
                                                                         colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA);
    if (!taken) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Can be called repeatedly. libpng clears only the local copies of the pointers, so the members
// are reset by hand; a null _png then makes readRows refuse.
void PngRowReader::close()
{
    auto* png = static_cast<png_structp>(_png);
    auto* info = static_cast<png_infop>(_info);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    _png = _info = nullptr;
}

bool PngRowReader::open(const uint8_t* data, size_t size, const std::string& nameForLog)
{
    close();
    _width = _height = _row = 0;
    // The size test comes first, since the signature check reads 8 bytes. It leaves pos at 0, so
    // libpng still reads the signature itself.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    _source = Source{};
    _source.data = data;
    _source.size = size;
    _name = nameForLog;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &_source, onError, onWarning);
    if (!png) return false;
    // Stored at once, so that close() can free it if the next step fails.
    _png = png;
    png_infop info = png_create_info_struct(png);
    if (!info) return close(), false;
    _info = info;
    png_set_read_fn(png, &_source, readBytes);
    if (!readHeader(png, info, _width, _height)) {
        close();
        _width = _height = 0;
        return false;
    }
    return true;
}

bool PngRowReader::readRows(uint8_t* out, int rows)
{
    // Asking for more rows than remain is refused without closing: with 100 rows and 64 read, 36
    // are accepted and 37 are not.
    if (!_png || rows < 0 || rows > _height - _row) return false;
    const size_t rowBytes = size_t(_width) * 4;
    if (!readRowsInto(static_cast<png_structp>(_png), out, rows, rowBytes)) {
        // _row still counts the rows before this strip, so the log names the strip's first row,
        // not the exact one that failed.
        log("image: cannot decode '%s' (%s at row %d) — is it a valid PNG?", _name.c_str(),
            _source.error[0] ? _source.error : "corrupt data", _row);
        close();
        return false;
    }
    _row += rows;
    Image::premultiplyPixels(out, size_t(rows) * size_t(_width));
    return true;
}

} // namespace eng

