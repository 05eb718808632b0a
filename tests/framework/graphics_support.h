// Shared by the graphics tests (and the present probe and the draw
// benchmark): PNG files made in memory with libpng in every colour type, a
// run of the framework on the headless host, a bare device on a window of
// its own, and a capture of standard output.
#pragma once

#include <png.h>
#include <stdlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Ov.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx8/d3dx8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/video.h"
#include "tests/support/scratch_dir.h"

namespace gfxtest {

// ---------------------------------------------------------------- PNG files
enum class PngType { Rgba8, Rgb8, Palette, Grey8, GreyAlpha8, Rgba16, Rgb16, Grey1 };

struct PngSpec {
    int width = 1, height = 1;
    PngType type = PngType::Rgba8;
    bool interlaced = false;
    // Rgb8, Rgb16, Grey8: one colour (0xRRGGBB; grey from its low byte)
    // marked transparent by a tRNS chunk.
    bool transparentColour = false;
    uint32_t transparent = 0;
};

namespace detail {
inline void Write(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
inline void Flush(png_structp) {}
inline bool WriteRows(png_structp png, png_infop info, const PngSpec& s, const std::vector<uint32_t>& px,
                      std::vector<std::vector<uint8_t>>* rows, std::vector<png_color>* plte,
                      std::vector<png_byte>* alpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA, depth = 8;
    switch (s.type) {
        case PngType::Rgba8: break;
        case PngType::Rgb8: colourType = PNG_COLOR_TYPE_RGB; break;
        case PngType::Palette: colourType = PNG_COLOR_TYPE_PALETTE; break;
        case PngType::Grey8: colourType = PNG_COLOR_TYPE_GRAY; break;
        case PngType::GreyAlpha8: colourType = PNG_COLOR_TYPE_GRAY_ALPHA; break;
        case PngType::Rgba16: depth = 16; break;
        case PngType::Rgb16: colourType = PNG_COLOR_TYPE_RGB; depth = 16; break;
        case PngType::Grey1: colourType = PNG_COLOR_TYPE_GRAY; depth = 1; break;
    }
    png_set_IHDR(png, info, (png_uint_32)s.width, (png_uint_32)s.height, depth, colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::map<uint32_t, int> index;
    if (s.type == PngType::Palette) {
        for (uint32_t p : px)
            if (!index.count(p)) {
                int i = (int)index.size();
                index[p] = i;
                plte->push_back(png_color{(png_byte)(p >> 16), (png_byte)(p >> 8), (png_byte)p});
                alpha->push_back((png_byte)(p >> 24));
            }
        png_set_PLTE(png, info, plte->data(), (int)plte->size());
        png_set_tRNS(png, info, alpha->data(), (int)alpha->size(), nullptr);
    }
    png_color_16 trans{};
    if (s.transparentColour) {
        uint32_t t = s.transparent;
        int scale = depth == 16 ? 257 : 1;
        trans.red = (png_uint_16)(((t >> 16) & 0xFF) * scale);
        trans.green = (png_uint_16)(((t >> 8) & 0xFF) * scale);
        trans.blue = (png_uint_16)((t & 0xFF) * scale);
        trans.gray = (png_uint_16)((t & 0xFF) * scale);
        png_set_tRNS(png, info, nullptr, 0, &trans);
    }
    png_write_info(png, info);
    if (depth == 1) png_set_packing(png);
    for (int y = 0; y < s.height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = px[(size_t)y * s.width + x];
            uint8_t a = (uint8_t)(p >> 24), r = (uint8_t)(p >> 16), g = (uint8_t)(p >> 8), b = (uint8_t)p;
            auto put16 = [&row](uint8_t v) {
                row.push_back(v);
                row.push_back(v);
            };
            switch (s.type) {
                case PngType::Rgba8: row.insert(row.end(), {r, g, b, a}); break;
                case PngType::Rgb8: row.insert(row.end(), {r, g, b}); break;
                case PngType::Palette: row.push_back((uint8_t)index[p]); break;
                case PngType::Grey8: row.push_back(b); break;
                case PngType::GreyAlpha8: row.insert(row.end(), {b, a}); break;
                case PngType::Rgba16: put16(r); put16(g); put16(b); put16(a); break;
                case PngType::Rgb16: put16(r); put16(g); put16(b); break;
                case PngType::Grey1: row.push_back(b >= 128 ? 1 : 0); break;
            }
        }
        rows->push_back(row);
    }
    std::vector<png_bytep> pointers;
    for (auto& r : *rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    return true;
}
}  // namespace detail

// A PNG file of the given pixels (0xAARRGGBB, rows top-down).
inline std::vector<uint8_t> MakePng(const PngSpec& s, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, detail::Write, detail::Flush);
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> plte;
    std::vector<png_byte> alpha;
    bool ok = detail::WriteRows(png, info, s, pixels, &rows, &plte, &alpha);
    png_destroy_write_struct(&png, &info);
    if (!ok) out.clear();
    return out;
}

inline std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint32_t>& pixels) {
    PngSpec s;
    s.width = width;
    s.height = height;
    return MakePng(s, pixels);
}

// An image whose texels all differ: opaque, red = x * 16 + 1, green = y * 16 + 2.
inline std::vector<uint32_t> DistinctTexels(int width, int height) {
    std::vector<uint32_t> px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px.push_back(0xFF000000u | ((uint32_t)(x * 16 + 1) & 0xFF) << 16 | ((uint32_t)(y * 16 + 2) & 0xFF) << 8 |
                         0x33u);
    return px;
}

// ---------------------------------------------------------------- temp folders
// A folder of this process's own, removed when the process ends.
inline std::string MakeTempDir() {
    std::string made = testsupport::MakeScratchDir("ov-gfx");
    if (made.empty()) {
        const char* base = std::getenv("TMPDIR");
        return std::string(base && *base ? base : "/tmp");
    }
    return made;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ---------------------------------------------------------------- standard output
class CaptureStdout {
public:
    CaptureStdout() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CaptureStdout() { std::cout.rdbuf(old_); }
    std::string Text() const { return buffer_.str(); }
    void Clear() { buffer_.str(""); }

private:
    std::stringstream buffer_;
    std::streambuf* old_;
};

// ---------------------------------------------------------------- pack files
struct PackEntry {
    std::string name;  // written into its 32-byte field, cut at 32
    std::vector<uint8_t> bytes;
};

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

inline std::vector<uint8_t> MakePack(const std::vector<PackEntry>& entries) {
    std::vector<uint8_t> out;
    PutU32(out, (uint32_t)entries.size());
    for (const PackEntry& e : entries) {
        char field[32] = {};
        for (size_t i = 0; i < e.name.size() && i < 32; ++i) field[i] = e.name[i];
        out.insert(out.end(), field, field + 32);
    }
    for (const PackEntry& e : entries) PutU32(out, (uint32_t)e.bytes.size());
    for (const PackEntry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

// ---------------------------------------------------------------- the framework
struct RunOptions {
    bool bootLog = false;
    bool windowed = true;
    int width = 640, height = 480;
    std::function<void()> init;  // runs inside Ov::Init, after the settings
    bool startDirectX = true;    // false: the body starts (or not) DirectX itself
};

// Runs the framework on a fresh headless host in a folder of its own (the
// boot log lands there), with the body between the DirectX start-up and
// shut-down. Returns the folder.
std::string RunFramework(const std::function<void()>& body, const RunOptions& options = RunOptions());

// ---------------------------------------------------------------- a bare device
// A window of width x height client pixels and a window-mode device on it,
// for tests of the device alone.
class BareDevice {
public:
    explicit BareDevice(int width = 64, int height = 48, bool depth = true);
    ~BareDevice();
    IDirect3DDevice8* device = nullptr;
    IDirect3D8* d3d = nullptr;
    HWND window = nullptr;
    D3DPRESENT_PARAMETERS params{};
    // The states the framework's sprites draw with.
    void SpriteStates(DWORD srcBlend = D3DBLEND_SRCALPHA, DWORD destBlend = D3DBLEND_INVSRCALPHA);
    // Presents and returns the frame.
    const headless::Frame& Frame();
};

struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v;
};
constexpr DWORD kVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// A quad from (x0, y0) to (x1, y1) with texture coordinates (u0, v0) to
// (u1, v1), corners clockwise from the top left, drawn as a fan inside a
// scene of its own.
HRESULT DrawQuad(IDirect3DDevice8* device, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                 float v1, D3DCOLOR colour = 0xFFFFFFFF);
HRESULT DrawFan(IDirect3DDevice8* device, const Vertex* vertices, int count);

IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device, int width, int height, const std::vector<uint32_t>& pixels);

}  // namespace gfxtest
