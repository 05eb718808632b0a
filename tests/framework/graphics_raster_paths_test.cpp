// The software device's shortcuts against its plain path: the same random
// scenes drawn once with the quad fast path, the rows that wait for their
// clear colour and the per-texture counts of clear and opaque texels, and
// once by the general triangle path with every clear and fill written at
// once. Every pixel of every frame must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/d3d8/internal.h"
#include "tests/framework/graphics_support.h"

using gfxtest::BareDevice;
using gfxtest::MakeTexture;
using gfxtest::Vertex;

namespace {

constexpr int kWidth = 96, kHeight = 72;

// Texels in runs: clear, opaque, or of any alpha, the way sprite sheets
// have clear margins and solid insides; some tiles wholly clear.
std::vector<uint32_t> RunTexels(std::mt19937& rng, int w, int h) {
    std::vector<uint32_t> px((size_t)w * h);
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            int run = 1 + (int)(rng() % 12);
            int kind = (int)(rng() % 3);
            for (int i = 0; i < run && x < w; ++i, ++x) {
                uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : rng() & 0xFF;
                px[(size_t)y * w + x] = (a << 24) | (rng() & 0x00FFFFFFu);
            }
        }
    }
    // A clear block in the top-left corner (a clear cell of a sheet).
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) px[(size_t)y * w + x] &= 0x00FFFFFFu;
    return px;
}

struct Blend {
    DWORD src, dest;
};
constexpr Blend kBlends[] = {
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},     {D3DBLEND_ONE, D3DBLEND_ONE},
    {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},        {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
    {D3DBLEND_ONE, D3DBLEND_ZERO},             {D3DBLEND_DESTCOLOR, D3DBLEND_SRCALPHA},
};

float Coord(std::mt19937& rng, int range, bool whole) {
    int v = (int)(rng() % (unsigned)(range * 3)) - range;
    if (whole) return (float)v;
    return (float)v + (float)(rng() % 256) / 256.0f;
}

// One random scene; returns the frames presented along the way.
std::vector<std::vector<uint32_t>> Scene(uint32_t seed, bool shortcuts, uint64_t* fastQuads) {
    BareDevice d(kWidth, kHeight);
    d3d8soft::SetQuadFastPath(shortcuts);
    d3d8soft::SetDeferredFills(shortcuts);
    std::mt19937 rng(seed);
    const int sizes[][2] = {{40, 40}, {37, 23}, {1, 1}, {128, 64}};
    std::vector<IDirect3DTexture8*> textures;
    std::vector<std::pair<int, int>> dims;
    for (auto& s : sizes) {
        textures.push_back(MakeTexture(d.device, s[0], s[1], RunTexels(rng, s[0], s[1])));
        dims.emplace_back(s[0], s[1]);
    }
    d.SpriteStates();
    std::vector<std::vector<uint32_t>> frames;
    d.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, rng(), 1.0f, 0);
    for (int step = 0; step < 160; ++step) {
        int what = (int)(rng() % 20);
        if (what == 0) {
            // A clear of the whole target, of whole rows or of a rectangle.
            D3DRECT r{(LONG)(rng() % kWidth), (LONG)(rng() % kHeight), 0, 0};
            r.x2 = r.x1 + 1 + (LONG)(rng() % kWidth);
            r.y2 = r.y1 + 1 + (LONG)(rng() % kHeight);
            if (rng() % 2) r.x1 = 0, r.x2 = kWidth;
            DWORD flags = D3DCLEAR_TARGET | (rng() % 2 ? D3DCLEAR_ZBUFFER : 0u);
            float z = (float)(rng() % 5) / 4.0f;
            if (rng() % 3 == 0)
                d.device->Clear(0, nullptr, flags, rng(), z, 0);
            else
                d.device->Clear(1, &r, flags, rng(), z, 0);
            continue;
        }
        if (what == 1) {
            frames.push_back(d.Frame().pixels);
            continue;
        }
        if (what == 2) {
            // New texels in part of a texture after it was drawn.
            size_t k = rng() % textures.size();
            D3DLOCKED_RECT lr;
            if (textures[k]->LockRect(0, &lr, nullptr, 0) == D3D_OK) {
                auto [w, h] = dims[k];
                auto fresh = RunTexels(rng, w, h);
                for (int y = 0; y < h; ++y)
                    if (rng() % 2)
                        std::memcpy(static_cast<uint8_t*>(lr.pBits) + (size_t)y * lr.Pitch, &fresh[(size_t)y * w],
                                    (size_t)w * 4);
                textures[k]->UnlockRect(0);
            }
            continue;
        }
        const Blend& b = kBlends[rng() % 3 ? 0 : rng() % (sizeof kBlends / sizeof kBlends[0])];
        d.device->SetRenderState(D3DRS_SRCBLEND, b.src);
        d.device->SetRenderState(D3DRS_DESTBLEND, b.dest);
        bool depth = rng() % 8 == 0;
        d.device->SetRenderState(D3DRS_ZENABLE, depth ? D3DZB_TRUE : D3DZB_FALSE);
        d.device->SetRenderState(D3DRS_ZWRITEENABLE, depth && rng() % 2 ? TRUE : FALSE);
        DWORD address = rng() % 6 ? (DWORD)D3DTADDRESS_WRAP : (DWORD)D3DTADDRESS_CLAMP + rng() % 3;
        d.device->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
        d.device->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
        d.device->SetTextureStageState(0, D3DTSS_COLOROP, rng() % 6 ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
        d.device->SetTextureStageState(0, D3DTSS_ALPHAOP, rng() % 6 ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
        size_t k = rng() % textures.size();
        bool untextured = rng() % 12 == 0;
        d.device->SetTexture(0, untextured ? nullptr : textures[k]);
        auto [tw, th] = dims[k];

        // Source rectangle in texels, destination in pixels.
        bool whole = rng() % 3 != 0;
        float sx = Coord(rng, tw, whole), sy = Coord(rng, th, whole);
        float sw = 1 + (float)(rng() % (unsigned)(tw + 8)), sh = 1 + (float)(rng() % (unsigned)(th + 8));
        if (rng() % 4 == 0) {
            // Sources on or beside the 1/2048 texel rounding's edges.
            sx += (float)(rng() % 8) / 4096.0f;
            sy += (float)(rng() % 8) / 4096.0f;
        }
        float dx = Coord(rng, kWidth / 2, whole), dy = Coord(rng, kHeight / 2, whole);
        float dw = sw, dh = sh;
        if (rng() % 3 == 0) {
            dw = 1 + (float)(rng() % (kWidth * 2));
            dh = 1 + (float)(rng() % (kHeight * 2));
        }
        if (rng() % 8 == 0) {
            // Nearly one texel per pixel.
            dw = sw + (float)((int)(rng() % 5) - 2) / 64.0f;
            dh = sh + (float)((int)(rng() % 5) - 2) / 64.0f;
        }
        if (rng() % 10 == 0) dx = 0, dy = 0, dw = kWidth, dh = kHeight, sw = sh = 1;  // a stretched texel
        if (rng() % 12 == 0) std::swap(sx, sw);  // mirrored or odd spans
        uint32_t colours[] = {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu, (uint32_t)rng()};
        uint32_t colour = colours[rng() % 4];
        float u0 = sx / tw, v0 = sy / th, u1 = (sx + sw) / tw, v1 = (sy + sh) / th;
        Vertex q[4] = {
            {dx, dy, 0.5f, 1, colour, 0, u0, v0},
            {dx + dw, dy, 0.5f, 1, colour, 0, u1, v0},
            {dx + dw, dy + dh, 0.5f, 1, colour, 0, u1, v1},
            {dx, dy + dh, 0.5f, 1, colour, 0, u0, v1},
        };
        if (rng() % 6 == 0) {
            // Turned about its centre.
            float a = (float)(rng() % 360) * 3.14159265f / 180.0f;
            float cx = dx + dw / 2, cy = dy + dh / 2;
            for (Vertex& v : q) {
                float ox = v.x - cx, oy = v.y - cy;
                v.x = cx + ox * std::cos(a) - oy * std::sin(a);
                v.y = cy + ox * std::sin(a) + oy * std::cos(a);
            }
        }
        if (rng() % 10 == 0) q[2].diffuse = (uint32_t)rng();  // shaded: never a fast quad
        EXPECT_EQ(D3D_OK, gfxtest::DrawFan(d.device, q, 4));
    }
    frames.push_back(d.Frame().pixels);
    *fastQuads = headless::FastQuadsDrawn();
    d.device->SetTexture(0, nullptr);
    for (IDirect3DTexture8* t : textures)
        if (t) t->Release();
    return frames;
}

TEST(RasterPaths, ShortcutsGiveThePlainPathsPixels) {
    uint64_t fastQuads = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        uint64_t none = 0, some = 0;
        auto plain = Scene(seed, false, &none);
        ASSERT_EQ(0u, none);
        auto quick = Scene(seed, true, &some);
        fastQuads += some;
        ASSERT_EQ(plain.size(), quick.size()) << "seed " << seed;
        for (size_t f = 0; f < plain.size(); ++f) {
            ASSERT_EQ(plain[f].size(), (size_t)kWidth * kHeight);
            ASSERT_EQ(plain[f].size(), quick[f].size());
            for (size_t i = 0; i < plain[f].size(); ++i)
                ASSERT_EQ(plain[f][i], quick[f][i]) << "seed " << seed << " frame " << f << " pixel ("
                                                    << i % kWidth << ", " << i / kWidth << ")";
        }
    }
    EXPECT_GT(fastQuads, 3000u);  // the scenes did reach the fast path
}

}  // namespace
