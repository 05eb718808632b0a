/*
 * Converts RGBA images to PNG bytes and back in memory, using libpng. Encoding is one function
 * whose output callback appends to a vector. Decoding checks the signature, then runs the header
 * and pixel steps in two helpers, with the image allocated between them once its size is known. On
 * an error libpng calls back, the message is stored, and control jumps to the setjmp set most
 * recently. The encoder turns that jump into an exception, the decoder into a false return with a
 * reason.
 */
#include "image.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace db {

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}

// Output stays in memory, so there is nothing to flush. With a null callback libpng would use its
// stdio flush and treat the vector pointer as a FILE.
void FlushNothing(png_structp) {}

// The bytes are borrowed and must outlive the decode; at never passes their end.
struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// libpng expects exactly len bytes or an error. png_error does not return, so a truncated file
// never reaches the memcpy.
void ReadFromVector(png_structp png, png_bytep data, png_size_t len) {
    auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (c->at + len > c->bytes->size()) png_error(png, "read past the end");
    std::memcpy(data, c->bytes->data() + c->at, len);
    c->at += len;
}

// libpng requires that an error handler never return. The message is copied first because the jump
// abandons the libpng call that raised it.
void ErrorToString(png_structp png, png_const_charp msg) {
    auto* err = static_cast<std::string*>(png_get_error_ptr(png));
    if (err) *err = msg;
    png_longjmp(png, 1);
}

void WarnNothing(png_structp, png_const_charp) {}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& img) {
    std::vector<uint8_t> out;
    std::string err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, ErrorToString, WarnNothing);
    if (!png) throw std::runtime_error("png_create_write_struct failed");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("png_create_info_struct failed");
    }
    // Built before setjmp, so that the jump skips no constructor or destructor.
    std::vector<png_bytep> rows(static_cast<size_t>(img.height));
    for (int y = 0; y < img.height; ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(img.At(0, y));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed: " + err);
    }
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    png_set_compression_level(png, 9);
    // Strategy 0 is zlib's default; left unset, libpng would choose one according to the filters.
    png_set_compression_strategy(png, 0);
    // Each row takes the cheapest of the none, sub and up filters: the files
    // come out about as small as with the Paeth filter, and the game, which
    // decodes every image at its start, reads them several times faster.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// The libpng calls of one decode, in functions that hold no C++ object that
// changes after setjmp, so an error's longjmp leaves nothing half-updated.
bool ReadHeader(png_structp png, png_infop info, PngInfo& pi) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Larger images fail in png_read_info, which bounds the later pixel buffer to 16384 x 16384 x
    // 4 bytes, or 1 GiB.
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    // The stored form is read before png_read_update_info, which rewrites info to describe the
    // converted rows.
    pi.width = static_cast<int>(png_get_image_width(png, info));
    pi.height = static_cast<int>(png_get_image_height(png, info));
    pi.bitDepth = png_get_bit_depth(png, info);
    pi.colorType = png_get_color_type(png, info);
    pi.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows are written straight into an Image, so a width of 10 must give exactly 40 bytes.
    return png_get_rowbytes(png, info) == static_cast<size_t>(pi.width) * 4;
}

// Needs its own setjmp, since the one in ReadHeader died when that function returned.
bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

// out changes only on success, while pi may already be filled when the pixels turn out damaged.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& out, PngInfo& pi, std::string& error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG signature";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, ErrorToString, WarnNothing);
    if (!png) {
        error = "png_create_read_struct failed";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "png_create_info_struct failed";
        return false;
    }
    // Starts at 0 because the signature check consumed nothing; libpng reads those eight bytes
    // again.
    ReadCursor cursor{&bytes, 0};
    png_set_read_fn(png, &cursor, ReadFromVector);
    bool ok = ReadHeader(png, info, pi);
    Image img;
    std::vector<png_bytep> rows;
    if (ok) {
        img = Image(pi.width, pi.height);
        rows.resize(static_cast<size_t>(pi.height));
        for (int y = 0; y < pi.height; ++y) rows[static_cast<size_t>(y)] = img.At(0, y);
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        // A libpng error has left its own message; a wrong row length has not.
        if (error.empty()) error = "PNG decoding failed";
        return false;
    }
    out = std::move(img);
    return true;
}

}  // namespace db
