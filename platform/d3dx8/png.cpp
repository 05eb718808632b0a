// PNG files in memory, through libpng: decoding for textures (every colour
// type, bit depth and interlacing becomes 8-bit 0xAARRGGBB) and encoding for
// the test host's frame captures. Every read stays inside the given bytes; a
// damaged file fails at the first problem libpng finds.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/d3d8/internal.h"

namespace d3d8soft {

namespace {

// The input cursor handed to libpng. pos never exceeds size, which ReadBytes relies on and keeps.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    // Compared with what remains rather than as pos + n, which could wrap for a huge n. With size
    // 100 and pos 90, a request for 11 bytes fails before anything is copied.
    if (n > r->size - r->pos) png_error(png, "unexpected end of file");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

// libpng requires that its error handler doesn't return. The jump lands at the setjmp of ReadImage
// or WriteImage, whichever is running, and makes it return false.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

D3DFORMAT SourceFormat(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_PALETTE: return D3DFMT_P8;
        case PNG_COLOR_TYPE_GRAY: return D3DFMT_L8;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return D3DFMT_A8L8;
        case PNG_COLOR_TYPE_RGB: return D3DFMT_R8G8B8;
        default: return D3DFMT_A8R8G8B8;
    }
}

// Everything between the first and the last libpng call, under one jump
// buffer. Only objects outside this frame change after setjmp.
bool ReadImage(png_structp png, png_infop info, DecodedImage* img, std::vector<png_bytep>* rows) {
    // A libpng error further down comes back here. The jump runs no destructors, so the pixel and
    // row vectors belong to the callers, which free them normally.
    if (setjmp(png_jmpbuf(png))) return false;
    // Must precede png_read_info, so that libpng itself refuses an oversized header while reading
    // it.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    // The product is taken in 64 bits, because two sides that are each within the limit could
    // still overflow 32 bits when multiplied.
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || (uint64_t)w * h > kMaxImagePixels)
        return false;
    img->width = w;
    img->height = h;
    img->sourceFormat = SourceFormat(colourType);

    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp plte = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &plte, &count) && plte) {
            png_bytep alpha = nullptr;
            int alphas = 0;
            // tRNS may list fewer alphas than there are colours, or be absent. With 16 colours and
            // 3 alphas, entries 0 to 2 take theirs and entries 3 to 15 become 0xFF.
            png_get_tRNS(png, info, &alpha, &alphas, nullptr);
            img->hasPalette = true;
            for (int i = 0; i < count && i < 256; ++i) {
                img->palette[i].peRed = plte[i].red;
                img->palette[i].peGreen = plte[i].green;
                img->palette[i].peBlue = plte[i].blue;
                img->palette[i].peFlags = (alpha && i < alphas) ? alpha[i] : 0xFF;
            }
        }
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Covers all three uses of tRNS: palette alphas, and the single transparent grey or RGB
    // colour, which becomes alpha 0.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Bytes then lie in memory as blue, green, red, alpha, which a little-endian machine reads as
    // 0xAARRGGBB.
    png_set_bgr(png);
    // Adds an opaque fourth byte only where the image has no alpha channel by now; an existing one
    // is kept.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transformations requested above; without it png_get_rowbytes would still report
    // the file's own row size.
    png_read_update_info(png, info);
    // libpng writes rows straight into pixels, so a row of any other length than 4 bytes per pixel
    // must stop here, before it could run past its place.
    if (png_get_rowbytes(png, info) != (size_t)w * 4) return false;

    img->pixels.resize((size_t)w * h);
    rows->resize(h);
    // One pointer per row into the same block. png_read_image needs them all at once, as an
    // interlaced image visits the rows in several passes.
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = reinterpret_cast<png_bytep>(img->pixels.data() + (size_t)y * w);
    png_read_image(png, rows->data());
    return true;
}

struct Writer {
    std::vector<uint8_t>* out;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
    Writer* w = static_cast<Writer*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + n);
}
void FlushBytes(png_structp) {}

bool WriteImage(png_structp png, png_infop info, const uint32_t* pixels, int width, int height, bool alpha,
                std::vector<uint8_t>* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    int channels = alpha ? 4 : 3;
    row->resize((size_t)width * channels);
    for (int y = 0; y < height; ++y) {
        // Channels are taken out by shifts, so the byte order of the machine doesn't matter.
        // 0x80112233 is written as 11 22 33 80 with alpha and as 11 22 33 without.
        const uint32_t* p = pixels + (size_t)y * width;
        uint8_t* o = row->data();
        for (int x = 0; x < width; ++x) {
            *o++ = (uint8_t)(p[x] >> 16);
            *o++ = (uint8_t)(p[x] >> 8);
            *o++ = (uint8_t)p[x];
            if (alpha) *o++ = (uint8_t)(p[x] >> 24);
        }
        png_write_row(png, row->data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const void* data, size_t size, DecodedImage* img) {
    // The signature check reads 8 bytes, hence the size test before it.
    if (!data || !img || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Reader reader{static_cast<const uint8_t*>(data), size, 0};
    png_set_read_fn(png, &reader, ReadBytes);
    std::vector<png_bytep> rows;
    bool ok = false;
    // Growing the pixel or row vector can throw; catching it here lets the libpng structures be
    // destroyed on that path too.
    try {
        ok = ReadImage(png, info, img, &rows);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // ReadImage may have set the size, palette or some rows before it failed, so the caller gets
    // an empty image instead of half of one.
    if (!ok) *img = DecodedImage();
    return ok;
}

// Replaces the contents of file. Only a true return means that it holds a whole PNG, since bytes
// are appended as libpng produces them.
bool EncodePng(const uint32_t* pixels, int width, int height, bool withAlpha, std::vector<uint8_t>* file) {
    if (!pixels || !file || width <= 0 || height <= 0) return false;
    file->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    Writer writer{file};
    png_set_write_fn(png, &writer, WriteBytes, FlushBytes);
    std::vector<uint8_t> row;
    bool ok = WriteImage(png, info, pixels, width, height, withAlpha, &row);
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace d3d8soft
