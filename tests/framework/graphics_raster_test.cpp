// The software device's pixels: copies, scales, fractional placement, edge
// rules, clipping, blending and depth, on both the quad fast path and the
// general triangle path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/d3d8/internal.h"
#include "tests/framework/graphics_support.h"

using gfxtest::BareDevice;
using gfxtest::DrawQuad;
using gfxtest::MakeTexture;

namespace {

constexpr uint32_t kBack = 0xFF102030;

uint32_t Texel(const std::vector<uint32_t>& px, int width, int x, int y) { return px[(size_t)y * width + x]; }

// Both drawing paths must give the same pixels.
class Raster : public ::testing::TestWithParam<bool> {
protected:
    void Use(BareDevice& d) {
        headless::UseQuadFastPath(GetParam());
        d.SpriteStates();
        d.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBack, 1.0f, 0);
    }
    // The path the quads took.
    void ExpectPath(uint64_t quads) {
        if (GetParam())
            EXPECT_EQ(quads, headless::FastQuadsDrawn());
        else
            EXPECT_EQ(0u, headless::FastQuadsDrawn());
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, Raster, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Fast" : "General"; });

TEST_P(Raster, OneToOneCopyShowsEveryTexelOnce) {
    BareDevice d;
    Use(d);
    auto px = gfxtest::DistinctTexels(8, 4);
    IDirect3DTexture8* t = MakeTexture(d.device, 8, 4, px);
    ASSERT_NE(nullptr, t);
    d.device->SetTexture(0, t);
    ASSERT_EQ(D3D_OK, DrawQuad(d.device, 10, 5, 18, 9, 0, 0, 1, 1));
    const headless::Frame& f = d.Frame();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 10 && x < 18 && y >= 5 && y < 9;
            ASSERT_EQ(inside ? Texel(px, 8, x - 10, y - 5) : kBack, f.At(x, y)) << x << "," << y;
        }
    ExpectPath(1);
    d.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_P(Raster, DoubleScaleMakesTwoByTwoBlocks) {
    BareDevice d;
    Use(d);
    auto px = gfxtest::DistinctTexels(8, 4);
    IDirect3DTexture8* t = MakeTexture(d.device, 8, 4, px);
    d.device->SetTexture(0, t);
    DrawQuad(d.device, 10, 5, 26, 13, 0, 0, 1, 1);
    const headless::Frame& f = d.Frame();
    for (int y = 4; y < 14; ++y)
        for (int x = 9; x < 27; ++x) {
            bool inside = x >= 10 && x < 26 && y >= 5 && y < 13;
            ASSERT_EQ(inside ? Texel(px, 8, (x - 10) / 2, (y - 5) / 2) : kBack, f.At(x, y)) << x << "," << y;
        }
    d.device->SetTexture(0, nullptr);
    t->Release();
}

// A row of four texels drawn between fractional x positions: which pixels
// are covered (their centres, at integer x, inside [x0, x1)) and which texel
// each one shows (-1: untouched).
struct Fraction {
    float x0, x1;
    int first;                  // the first pixel looked at
    std::vector<int> expected;  // texel per pixel from `first`
};

TEST_P(Raster, FractionalDestinations) {
    const Fraction cases[] = {
        {10.5f, 14.5f, 10, {-1, 0, 1, 2, 3, -1}},
        {9.75f, 13.75f, 9, {-1, 0, 1, 2, 3, -1}},
        {10.25f, 13.25f, 10, {-1, 1, 2, 3, -1}},  // four texels into three pixels
        {10.5f, 12.5f, 10, {-1, 1, 3, -1}},       // four texels into two pixels
        {10.0f, 14.0f, 9, {-1, 0, 1, 2, 3, -1}},
    };
    for (const Fraction& c : cases) {
        BareDevice d;
        Use(d);
        auto px = gfxtest::DistinctTexels(4, 1);
        IDirect3DTexture8* t = MakeTexture(d.device, 4, 1, px);
        d.device->SetTexture(0, t);
        DrawQuad(d.device, c.x0, 2, c.x1, 3, 0, 0, 1, 1);
        const headless::Frame& f = d.Frame();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            int x = c.first + (int)i;
            uint32_t want = c.expected[i] < 0 ? kBack : px[(size_t)c.expected[i]];
            EXPECT_EQ(want, f.At(x, 2)) << "quad " << c.x0 << ".." << c.x1 << " pixel " << x;
        }
        d.device->SetTexture(0, nullptr);
        t->Release();
    }
}

TEST_P(Raster, FractionalPlacementInBothDirections) {
    BareDevice d;
    Use(d);
    auto px = gfxtest::DistinctTexels(4, 4);
    IDirect3DTexture8* t = MakeTexture(d.device, 4, 4, px);
    d.device->SetTexture(0, t);
    DrawQuad(d.device, 10.5f, 5.5f, 14.5f, 9.5f, 0, 0, 1, 1);
    const headless::Frame& f = d.Frame();
    for (int y = 5; y <= 10; ++y)
        for (int x = 10; x <= 15; ++x) {
            bool inside = x >= 11 && x <= 14 && y >= 6 && y <= 9;
            EXPECT_EQ(inside ? Texel(px, 4, x - 11, y - 6) : kBack, f.At(x, y)) << x << "," << y;
        }
    d.device->SetTexture(0, nullptr);
    t->Release();
}

// One texel of a texture whose size does not divide evenly (so its
// coordinates are not exact in single precision) stretched over the whole
// screen: every pixel shows that texel, the last row and column too.
TEST_P(Raster, OneTexelStretchedOverTheScreen) {
    BareDevice d(640, 480);
    Use(d);
    auto px = gfxtest::DistinctTexels(10, 3);
    IDirect3DTexture8* t = MakeTexture(d.device, 10, 3, px);
    d.device->SetTexture(0, t);
    float u0 = 7.0f / 10.0f, u1 = 8.0f / 10.0f, v0 = 1.0f / 3.0f, v1 = 2.0f / 3.0f;
    DrawQuad(d.device, 0, 0, 640, 480, u0, v0, u1, v1);
    const headless::Frame& f = d.Frame();
    uint32_t want = Texel(px, 10, 7, 1);
    int wrong = 0;
    for (uint32_t p : f.pixels) wrong += p != want;
    EXPECT_EQ(0, wrong);
    d.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_P(Raster, WrapAddressingRepeatsTheTexture) {
    BareDevice d;
    Use(d);
    auto px = gfxtest::DistinctTexels(8, 1);
    IDirect3DTexture8* t = MakeTexture(d.device, 8, 1, px);
    d.device->SetTexture(0, t);
    DrawQuad(d.device, 0, 0, 24, 1, -1.0f, 0, 2.0f, 1);
    const headless::Frame& f = d.Frame();
    for (int x = 0; x < 24; ++x) EXPECT_EQ(px[(size_t)x % 8], f.At(x, 0)) << x;
    d.device->SetTexture(0, nullptr);
    t->Release();
}

TEST_P(Raster, TextureModulatedByVertexColour) {
    BareDevice d;
    Use(d);
    d.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    IDirect3DTexture8* t = MakeTexture(d.device, 1, 1, {0xFF808080u});
    d.device->SetTexture(0, t);
    DrawQuad(d.device, 0, 0, 4, 4, 0, 0, 1, 1, 0x80FF4020u);
    // 128 * 255 / 255, 128 * 64 / 255 = 32.1, 128 * 32 / 255 = 16.06
    EXPECT_EQ(0xFF802010u, d.Frame().At(1, 1));
    d.device->SetTexture(0, nullptr);
    t->Release();
}

// Two half-transparent quads side by side and the two triangles of one
// quad: every covered pixel is blended exactly once.
TEST_P(Raster, SharedEdgesAreDrawnOnce) {
    BareDevice d;
    Use(d);
    const uint32_t blended = 0xFF889098u;  // white at alpha 128 over kBack
    DrawQuad(d.device, 10, 10, 20, 20, 0, 0, 1, 1, 0x80FFFFFFu);
    DrawQuad(d.device, 20, 10, 30, 20, 0, 0, 1, 1, 0x80FFFFFFu);
    DrawQuad(d.device, 3, 25, 40, 45, 0, 0, 1, 1, 0x80FFFFFFu);
    DrawQuad(d.device, 44, 22, 64, 42, 0, 0, 1, 1, 0x80FFFFFFu);  // a square: its diagonal runs through pixel centres
    const headless::Frame& f = d.Frame();
    int count = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t p = f.At(x, y);
            ASSERT_TRUE(p == kBack || p == blended) << x << "," << y << " " << std::hex << p;
            count += p == blended;
        }
    EXPECT_EQ(200 + 37 * 20 + 20 * 20, count);
}

// A diamond split along its vertical diagonal; by Pick's theorem and the
// top-left rule it covers exactly its area of 512 pixels.
TEST_P(Raster, RotatedHalfTransparentQuadHasNoSeam) {
    BareDevice d;
    Use(d);
    const uint32_t blended = 0xFF889098u;
    gfxtest::Vertex q[4] = {
        {30, 2, 0, 1, 0x80FFFFFFu, 0, 0, 0},
        {46, 18, 0, 1, 0x80FFFFFFu, 0, 1, 0},
        {30, 34, 0, 1, 0x80FFFFFFu, 0, 1, 1},
        {14, 18, 0, 1, 0x80FFFFFFu, 0, 0, 1},
    };
    gfxtest::DrawFan(d.device, q, 4);
    const headless::Frame& f = d.Frame();
    int count = 0;
    for (uint32_t p : f.pixels) {
        ASSERT_TRUE(p == kBack || p == blended) << std::hex << p;
        count += p == blended;
    }
    EXPECT_EQ(512, count);
}

// An 8 x 8 image drawn 1:1 at and past every edge of a 64 x 48 target:
// what is visible shows the right texels, the rest is cut away.
TEST_P(Raster, ClippingAtAndPastEveryEdge) {
    struct Place {
        float x, y;
    };
    const Place places[] = {{-4, 10}, {60, 10}, {10, -5}, {10, 44}, {-4, -4}, {60, 44}, {-8, 10},
                            {64, 10}, {10, -8}, {10, 48}, {-100, -100}, {1000, 20}, {0, 0}, {56, 40}};
    auto px = gfxtest::DistinctTexels(8, 8);
    for (const Place& pl : places) {
        BareDevice d;
        Use(d);
        IDirect3DTexture8* t = MakeTexture(d.device, 8, 8, px);
        d.device->SetTexture(0, t);
        DrawQuad(d.device, pl.x, pl.y, pl.x + 8, pl.y + 8, 0, 0, 1, 1);
        const headless::Frame& f = d.Frame();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                int tx = x - (int)pl.x, ty = y - (int)pl.y;
                bool inside = tx >= 0 && tx < 8 && ty >= 0 && ty < 8;
                ASSERT_EQ(inside ? Texel(px, 8, tx, ty) : kBack, f.At(x, y))
                    << "at " << pl.x << "," << pl.y << " pixel " << x << "," << y;
            }
        d.device->SetTexture(0, nullptr);
        t->Release();
    }
}

// A viewport smaller than the target: a quad over the whole target fills
// the viewport and not one pixel beside it, the row just below it and the
// column just right of it included.
TEST_P(Raster, ViewportCutsAtEveryEdge) {
    const D3DVIEWPORT8 viewports[] = {
        {0, 0, 64, 30, 0, 1},   // shorter than the target
        {0, 10, 64, 20, 0, 1},  // rows above and below
        {0, 0, 40, 48, 0, 1},   // narrower
        {9, 12, 30, 21, 0, 1},  // inside on every side
        {0, 46, 64, 1, 0, 1},   // one row, one above the last
    };
    for (const D3DVIEWPORT8& vp : viewports) {
        BareDevice d;
        Use(d);
        ASSERT_EQ(D3D_OK, d.device->SetViewport(&vp));
        DrawQuad(d.device, 0, 0, 64, 48, 0, 0, 1, 1, 0xFFFF0000u);
        const headless::Frame& f = d.Frame();
        int wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                bool inside = x >= (int)vp.X && x < (int)(vp.X + vp.Width) && y >= (int)vp.Y &&
                              y < (int)(vp.Y + vp.Height);
                wrong += f.At(x, y) != (inside ? 0xFFFF0000u : kBack);
            }
        EXPECT_EQ(0, wrong) << "viewport " << vp.X << "," << vp.Y << " " << vp.Width << "x" << vp.Height;
    }
}

// Corners far beyond the target, or not numbers at all. Up to the guard
// band's reach the result is exact; corners at 1e30, whose edges cannot be
// placed to a pixel in any floating-point precision, are drawn safely: only
// texels of the image or the background appear.
TEST_P(Raster, FarAndNonFiniteVerticesAreSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto px = gfxtest::DistinctTexels(8, 8);
    enum Outcome { kCovers, kNothing, kSafe };
    struct Case {
        float x0, y0, x1, y1;
        Outcome outcome;  // kCovers: the whole target shows texel (4, 4)
    };
    const Case cases[] = {
        {-1e7f, -1e7f, 1e7f, 1e7f, kCovers},  // within the fast path's range
        {-1e9f, -1e9f, 1e9f, 1e9f, kCovers},  // cut to the guard band first
        {-1e30f, -1e30f, 1e30f, 1e30f, kSafe},
        {-3e38f, 0, 3e38f, 3e38f, kSafe},
        {nan, 0, 10, 10, kNothing},
        {0, 0, inf, 10, kNothing},
        {-inf, -inf, inf, inf, kNothing},
        {1e30f, 1e30f, 2e30f, 2e30f, kNothing},
    };
    for (const Case& c : cases) {
        BareDevice d;
        Use(d);
        IDirect3DTexture8* t = MakeTexture(d.device, 8, 8, px);
        d.device->SetTexture(0, t);
        EXPECT_EQ(D3D_OK, DrawQuad(d.device, c.x0, c.y0, c.x1, c.y1, 0, 0, 1, 1));
        const headless::Frame& f = d.Frame();
        int wrong = 0;
        for (uint32_t p : f.pixels) {
            if (c.outcome == kCovers)
                wrong += p != Texel(px, 8, 4, 4);
            else if (c.outcome == kNothing)
                wrong += p != kBack;
            else
                wrong += p != kBack && std::find(px.begin(), px.end(), p) == px.end();
        }
        EXPECT_EQ(0, wrong) << c.x0 << "," << c.y0 << " .. " << c.x1 << "," << c.y1;
        d.device->SetTexture(0, nullptr);
        t->Release();
    }
}

// A triangle whose corners lie a billion pixels away still covers what it
// should: the rows from its top edge at y = 10 down.
TEST_P(Raster, HugeTriangleIsCutExactly) {
    BareDevice d;
    Use(d);
    gfxtest::Vertex tri[3] = {
        {-1e9f, 10, 0, 1, 0xFFFF0000u, 0, 0, 0},
        {1e9f, 10, 0, 1, 0xFFFF0000u, 0, 0, 0},
        {0, 1e9f, 0, 1, 0xFFFF0000u, 0, 0, 0},
    };
    gfxtest::DrawFan(d.device, tri, 3);
    const headless::Frame& f = d.Frame();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; x += 9) EXPECT_EQ(y >= 10 ? 0xFFFF0000u : kBack, f.At(x, y)) << x << "," << y;
}

TEST_P(Raster, BothWindingsDrawnUnlessCulled) {
    BareDevice d;
    Use(d);
    // Anticlockwise on the screen: mirrored horizontally.
    DrawQuad(d.device, 20, 0, 10, 10, 0, 0, 1, 1, 0xFF00FF00u);
    EXPECT_EQ(0xFF00FF00u, d.Frame().At(15, 5));
    d.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    DrawQuad(d.device, 40, 0, 30, 10, 0, 0, 1, 1, 0xFF00FF00u);  // culled
    DrawQuad(d.device, 40, 20, 50, 30, 0, 0, 1, 1, 0xFF00FF00u); // clockwise: kept
    const headless::Frame& f = d.Frame();
    EXPECT_EQ(kBack, f.At(35, 5));
    EXPECT_EQ(0xFF00FF00u, f.At(45, 25));
}

TEST_P(Raster, DepthTestAndWrite) {
    BareDevice d;
    Use(d);
    d.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d.device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d.device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    gfxtest::Vertex q[4] = {{0, 0, 0.5f, 1, 0xFFFF0000u, 0, 0, 0},
                            {8, 0, 0.5f, 1, 0xFFFF0000u, 0, 1, 0},
                            {8, 8, 0.5f, 1, 0xFFFF0000u, 0, 1, 1},
                            {0, 8, 0.5f, 1, 0xFFFF0000u, 0, 0, 1}};
    gfxtest::DrawFan(d.device, q, 4);
    for (auto& v : q) v.diffuse = 0xFF00FF00u;  // same depth: not less, rejected
    gfxtest::DrawFan(d.device, q, 4);
    EXPECT_EQ(0xFFFF0000u, d.Frame().At(4, 4));
    for (auto& v : q) {
        v.diffuse = 0xFF0000FFu;
        v.z = 0.25f;
    }
    gfxtest::DrawFan(d.device, q, 4);
    EXPECT_EQ(0xFF0000FFu, d.Frame().At(4, 4));
}

// Blend factor pairs beyond the framework's six modes, with source
// 0x80C06010 over target 0xFF204080 (worked out by hand, each product
// rounded to the nearest of 255ths).
TEST_P(Raster, OtherBlendFactors) {
    struct Case {
        DWORD src, dst;
        uint32_t expected;
    };
    const Case cases[] = {
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF181808u},
        {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0xFFD08050u},
        {D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, 0xFF705048u},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFC06010u},
        {D3DBLEND_ZERO, D3DBLEND_ONE, 0xFF204080u},
    };
    for (const Case& c : cases) {
        BareDevice d;
        Use(d);
        d.SpriteStates(c.src, c.dst);
        d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080u, 1.0f, 0);
        IDirect3DTexture8* t = MakeTexture(d.device, 1, 1, {0x80C06010u});
        d.device->SetTexture(0, t);
        DrawQuad(d.device, 0, 0, 4, 4, 0, 0, 1, 1);
        EXPECT_EQ(c.expected, d.Frame().At(2, 2)) << c.src << "/" << c.dst;
        d.device->SetTexture(0, nullptr);
        t->Release();
    }
}

// ---------------------------------------------------------------- device behaviour

TEST(Device, WindowModeBackBufferIsTheClientArea) {
    BareDevice d(200, 150);
    ASSERT_NE(nullptr, d.device);
    EXPECT_EQ(200u, d.params.BackBufferWidth);
    EXPECT_EQ(150u, d.params.BackBufferHeight);
    const headless::Frame& f = d.Frame();
    EXPECT_EQ(200, f.width);
    EXPECT_EQ(150, f.height);
    EXPECT_FALSE(f.fullScreen);
}

// Full screen keeps the frame's aspect: the largest fitting picture,
// centred between black bars.
TEST(Device, FullScreenLetterbox) {
    struct Case {
        int outW, outH;
        d3d8soft::ScreenRect expected;
    };
    const Case cases[] = {
        {1280, 800, {107, 0, 1066, 800}}, {1024, 768, {0, 0, 1024, 768}}, {800, 800, {0, 100, 800, 600}},
        {640, 480, {0, 0, 640, 480}},     {1920, 1080, {240, 0, 1440, 1080}}, {0, 0, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        d3d8soft::ScreenRect r = d3d8soft::Letterbox(c.outW, c.outH, 640, 480);
        EXPECT_EQ(c.expected.x, r.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(c.expected.y, r.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(c.expected.width, r.width) << c.outW << "x" << c.outH;
        EXPECT_EQ(c.expected.height, r.height) << c.outW << "x" << c.outH;
    }
}

TEST(Device, ViewportStaysInsideTheBackBuffer) {
    BareDevice d;
    D3DVIEWPORT8 big{0, 0, 65, 48, 0, 1}, shifted{10, 0, 60, 48, 0, 1}, inner{10, 10, 20, 20, 0, 1};
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->SetViewport(&big));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->SetViewport(&shifted));
    D3DVIEWPORT8 now{};
    d.device->GetViewport(&now);
    EXPECT_EQ(64u, now.Width);
    ASSERT_EQ(D3D_OK, d.device->SetViewport(&inner));
    d.SpriteStates();
    d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);  // the viewport only
    DrawQuad(d.device, 0, 0, 64, 48, 0, 0, 1, 1, 0xFFFF0000u);
    const headless::Frame& f = d.Frame();
    EXPECT_EQ(0xFF000000u, f.At(5, 5));
    EXPECT_EQ(0xFFFF0000u, f.At(10, 10));
    EXPECT_EQ(0xFFFF0000u, f.At(29, 29));
    EXPECT_EQ(0xFF000000u, f.At(30, 29));
}

TEST(Device, ClearWithRectangles) {
    BareDevice d;
    d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D3DRECT r[2] = {{2, 3, 6, 5}, {60, 40, 100, 100}};
    EXPECT_EQ(D3D_OK, d.device->Clear(2, r, D3DCLEAR_TARGET, 0x00FF00FFu, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
    const headless::Frame& f = d.Frame();
    EXPECT_EQ(0xFFFF00FFu, f.At(2, 3));
    EXPECT_EQ(0xFFFF00FFu, f.At(5, 4));
    EXPECT_EQ(0xFF000000u, f.At(6, 4));
    EXPECT_EQ(0xFF000000u, f.At(5, 5));
    EXPECT_EQ(0xFFFF00FFu, f.At(63, 47));
}

// Reset puts every state back to Direct3D 8's defaults and unbinds the
// textures, which themselves survive.
TEST(Device, ResetRestoresDefaultStates) {
    BareDevice d;
    d.SpriteStates();
    auto px = gfxtest::DistinctTexels(4, 4);
    IDirect3DTexture8* t = MakeTexture(d.device, 4, 4, px);
    d.device->SetTexture(0, t);
    D3DVIEWPORT8 inner{10, 10, 20, 20, 0, 1};
    d.device->SetViewport(&inner);
    ASSERT_EQ(D3D_OK, d.device->Reset(&d.params));

    struct State {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const State defaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},         {D3DRS_ZWRITEENABLE, TRUE},         {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},      {D3DRS_DESTBLEND, D3DBLEND_ZERO},   {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, TRUE},              {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},     {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu}, {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    };
    for (const State& s : defaults) {
        DWORD v = 0;
        d.device->GetRenderState(s.state, &v);
        EXPECT_EQ(s.value, v) << "render state " << s.state;
    }
    struct Stage {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    const Stage stage0[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE},      {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_CURRENT},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},    {D3DTSS_MAGFILTER, D3DTEXF_POINT}, {D3DTSS_MIPFILTER, D3DTEXF_NONE},
    };
    for (const Stage& s : stage0) {
        DWORD v = 0;
        d.device->GetTextureStageState(0, s.type, &v);
        EXPECT_EQ(s.value, v) << "stage state " << s.type;
    }
    DWORD op = 0;
    d.device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ((DWORD)D3DTOP_DISABLE, op);
    D3DVIEWPORT8 vp{};
    d.device->GetViewport(&vp);
    EXPECT_EQ(0u, vp.X);
    EXPECT_EQ(64u, vp.Width);

    // No texture is bound after the reset (an untextured quad shows its
    // colour), and the texture still draws once bound again.
    d.SpriteStates();
    DrawQuad(d.device, 0, 0, 4, 4, 0, 0, 1, 1, 0xFF00FF00u);
    d.device->SetTexture(0, t);
    DrawQuad(d.device, 10, 0, 14, 4, 0, 0, 1, 1);
    const headless::Frame& f = d.Frame();
    EXPECT_EQ(0xFF00FF00u, f.At(1, 1));
    EXPECT_EQ(Texel(px, 4, 1, 1), f.At(11, 1));
    d.device->SetTexture(0, nullptr);
    t->Release();
}

TEST(Device, LostDeviceCycle) {
    BareDevice d;
    d.SpriteStates();
    d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    EXPECT_EQ(D3D_OK, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, headless::FramesPresented());

    headless::LoseDevice();
    headless::HoldDeviceLost(true);
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->Reset(&d.params));
    // Clears and draws of a lost device do nothing.
    EXPECT_EQ(D3D_OK, d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0));
    EXPECT_EQ(D3D_OK, DrawQuad(d.device, 0, 0, 64, 48, 0, 0, 1, 1, 0xFFFF0000u));

    headless::HoldDeviceLost(false);
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d.device->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, headless::FramesPresented());
    ASSERT_EQ(D3D_OK, d.device->Reset(&d.params));
    EXPECT_EQ(D3D_OK, d.device->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(2, headless::FramesPresented());
}

TEST(Device, FullScreenDeviceIsLostWhileItsWindowHasNoFocus) {
    BareDevice d;
    D3DPRESENT_PARAMETERS full = d.params;
    full.Windowed = FALSE;
    full.BackBufferWidth = 320;
    full.BackBufferHeight = 240;
    full.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(D3D_OK, d.device->Reset(&full));
    EXPECT_TRUE(headless::VideoFullScreen());
    // The focus leaves, as the pump sees it.
    headless::ScheduleEvent(headless::Turn(), headless::SimpleEvent(host::EventType::FocusLost));
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->Reset(&full));
    headless::ScheduleEvent(headless::Turn(), headless::SimpleEvent(host::EventType::FocusGained));
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d.device->TestCooperativeLevel());
    ASSERT_EQ(D3D_OK, d.device->Reset(&full));
    EXPECT_EQ(D3D_OK, d.device->Present(nullptr, nullptr, nullptr, nullptr));

    // Away and back again while the device was not asked: it is lost all
    // the same.
    headless::ScheduleEvent(headless::Turn(), headless::SimpleEvent(host::EventType::FocusLost));
    headless::ScheduleEvent(headless::Turn() + 1, headless::SimpleEvent(host::EventType::FocusGained));
    for (int turns = 0; turns < 3;)
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++turns;
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d.device->TestCooperativeLevel());
    ASSERT_EQ(D3D_OK, d.device->Reset(&full));
    EXPECT_EQ(D3D_OK, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    const headless::Frame* f = headless::LastFrame();
    ASSERT_NE(nullptr, f);
    EXPECT_TRUE(f->fullScreen);
    EXPECT_EQ(320, f->width);
}

TEST(Device, InjectedFaults) {
    BareDevice d;
    headless::FailAt("BeginScene");
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->BeginScene());
    EXPECT_EQ(D3D_OK, d.device->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->BeginScene());  // already in a scene
    EXPECT_EQ(D3D_OK, d.device->EndScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->EndScene());

    headless::FailAt("Present");
    EXPECT_EQ(D3DERR_DRIVERINTERNALERROR, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    headless::FailAt("Present.lost", headless::FaultChecks("Present.lost") + 1);
    EXPECT_EQ(D3DERR_DEVICELOST, d.device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d.device->TestCooperativeLevel());

    // A failed reset leaves the device lost until a reset succeeds.
    headless::FailAt("Reset");
    EXPECT_NE(D3D_OK, d.device->Reset(&d.params));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d.device->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, d.device->Reset(&d.params));
    EXPECT_EQ(D3D_OK, d.device->TestCooperativeLevel());
}

TEST(Device, RefusedDraws) {
    BareDevice d;
    d.SpriteStates();
    gfxtest::Vertex q[4] = {};
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof q[0]));  // no scene
    d.device->BeginScene();
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, nullptr, sizeof q[0]));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, 16));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->DrawPrimitiveUP(D3DPT_LINELIST, 1, q, sizeof q[0]));
    d.device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);  // not pre-transformed
    EXPECT_EQ(D3DERR_INVALIDCALL, d.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof q[0]));
    d.device->EndScene();
}

TEST(Device, CreationNeedsAWindowAndTakesEachAttemptsFault) {
    BareDevice d;
    D3DPRESENT_PARAMETERS pp = d.params;
    pp.BackBufferWidth = pp.BackBufferHeight = 0;
    IDirect3DDevice8* other = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              d.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &pp, &other));
    EXPECT_EQ(nullptr, other);
    headless::FailAt("CreateDevice.5");
    EXPECT_EQ(D3DERR_NOTAVAILABLE,
              d.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, d.window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &pp, &other));
    EXPECT_EQ(D3D_OK, d.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, d.window,
                                          D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &other));
    ASSERT_NE(nullptr, other);
    other->Release();
    EXPECT_EQ(nullptr, Direct3DCreate8(120));
}

}  // namespace
