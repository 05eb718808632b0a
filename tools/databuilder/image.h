// 8-bit RGBA images and their PNG form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha, rows top first

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }
};

// Encodes as an 8-bit RGBA PNG with fixed settings (compression level 9,
// no filter choice left to heuristics, no time or text chunks), so the same
// image always gives the same bytes.
std::vector<uint8_t> EncodePng(const Image& img);

struct PngInfo {
    int width = 0, height = 0;
    int bitDepth = 0;
    int colorType = 0;      // libpng's PNG_COLOR_TYPE_*
    bool interlaced = false;
};

// Decodes a PNG held in memory. Returns false (with a reason) on a damaged
// file; the image is then converted to 8-bit RGBA whatever its stored form,
// and info tells the stored form.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& out, PngInfo& info, std::string& error);

}  // namespace db
