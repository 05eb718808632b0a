// Sprite drawing through the framework (copies, scales, a stretched texel,
// quarter turns, the six blend modes, slots that cannot be drawn) and the
// sine table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "framework/OvDirect3D.h"
#include "framework/OvMath.h"
#include "framework/OvSprite.h"
#include "framework/OvTexture.h"
#include "tests/framework/graphics_support.h"

namespace {

using gfxtest::CaptureStdout;
using gfxtest::RunFramework;

constexpr uint32_t kBlue = 0xFF0000FFu;

void Fill(int slot, int w, int h, const std::vector<uint32_t>& pixels) {
    CaptureStdout quiet;
    auto png = gfxtest::MakePng(w, h, pixels);
    ASSERT_TRUE(OvTexture::CreateFromMemory((unsigned)slot, png.data(), (unsigned)png.size(), 0));
}

// Clears to `back`, runs the draws in a scene and presents.
const headless::Frame& Draw(const std::function<void()>& draws, uint32_t back = kBlue) {
    OvDirect3D::Clear(D3DCLEAR_TARGET, back, 1.0f, 0, nullptr);
    EXPECT_TRUE(OvDirect3D::BeginScene());
    draws();
    OvDirect3D::EndScene();
    OvDirect3D::Present();
    return *headless::LastFrame();
}

uint32_t Texel(const std::vector<uint32_t>& px, int width, int x, int y) { return px[(size_t)y * width + x]; }

// ---------------------------------------------------------------- math tables

TEST(Math, SineTableValues) {
    RunFramework([] {
        struct Case {
            int angle;
            float value;
        };
        const Case exact[] = {
            {0, 0.0f},      {8192, 0.70710677f},   {16384, 1.0f},         {49152, -1.0f},  {-16384, -1.0f},
            {65536, 0.0f},  {65536 + 8192, 0.70710677f}, {-3 * 65536 + 16384, 1.0f}, {INT_MIN, 0.0f},
        };
        for (const Case& c : exact) EXPECT_EQ(c.value, OvMath::Sin(c.angle)) << c.angle;
        // The sine of single-precision pi, not 0.
        EXPECT_FLOAT_EQ(-8.742278e-08f, OvMath::Sin(32768));
        EXPECT_LT(OvMath::Sin(32768), 0.0f);
        EXPECT_EQ(1.0f, OvMath::Cos(0));
        EXPECT_EQ(OvMath::Sin(32768), OvMath::Cos(16384));
        // Angles a whole number of turns apart, negative ones too, agree.
        for (int a : {1, 100, 12345, 40000, 65535})
            for (int k = -3; k <= 3; ++k) {
                EXPECT_EQ(OvMath::Sin(a), OvMath::Sin(a + k * 65536)) << a << " " << k;
                EXPECT_EQ(OvMath::Cos(a), OvMath::Cos(a + k * 65536)) << a << " " << k;
            }
        // Near the largest angles the cosine's quarter turn does not overflow.
        EXPECT_EQ(OvMath::Sin(16383), OvMath::Cos(INT_MAX));
        EXPECT_EQ(1.0f, OvMath::Cos(INT_MIN));
        EXPECT_EQ(OvMath::Sin(65535), OvMath::Sin(INT_MAX));
    });
}

TEST(Math, TableAllocationFailure) {
    RunFramework([] {
        OvMath::Finalize();
        headless::FailAt("VirtualAlloc", headless::FaultChecks("VirtualAlloc") + 1);
        EXPECT_FALSE(OvMath::Initialize());
        EXPECT_TRUE(OvMath::Initialize());
        EXPECT_EQ(1.0f, OvMath::Sin(16384));
    });
}

// ---------------------------------------------------------------- sprites

// Both drawing paths give the same sprites.
class Sprite : public ::testing::TestWithParam<bool> {
protected:
    void Run(const std::function<void()>& body) {
        bool fast = GetParam();
        RunFramework([&] {
            headless::UseQuadFastPath(fast);
            body();
        });
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, Sprite, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Fast" : "General"; });

TEST_P(Sprite, CopiesAndScales) {
    Run([] {
        auto px = gfxtest::DistinctTexels(8, 4);
        Fill(0, 8, 4, px);
        const headless::Frame& f = Draw([] {
            OvRect whole(0, 0, 8, 4), part(2, 1, 3, 2);
            OvRect at(100, 50, 8, 4), twice(200, 50, 16, 8), small(300, 50, 3, 2);
            OvSprite::Draw(0, &whole, &at, 0xFFFFFFFFu);
            OvSprite::Draw(0, &whole, &twice, 0xFFFFFFFFu);
            OvSprite::Draw(0, &part, &small, 0xFFFFFFFFu);
        });
        for (int y = 49; y <= 58; ++y)
            for (int x = 99; x <= 216; ++x) {
                uint32_t want = kBlue;
                if (x >= 100 && x < 108 && y >= 50 && y < 54) want = Texel(px, 8, x - 100, y - 50);
                if (x >= 200 && x < 216 && y >= 50 && y < 58) want = Texel(px, 8, (x - 200) / 2, (y - 50) / 2);
                ASSERT_EQ(want, f.At(x, y)) << x << "," << y;
            }
        for (int y = 50; y < 52; ++y)
            for (int x = 300; x < 303; ++x) EXPECT_EQ(Texel(px, 8, x - 298, y - 49), f.At(x, y));
        EXPECT_EQ(kBlue, f.At(303, 50));
    });
}

// The game's fades: one texel stretched over the whole screen with the
// opacity in the colour's alpha byte. Every pixel gets the same blend.
TEST_P(Sprite, OneTexelFadeOverTheScreen) {
    Run([] {
        auto px = gfxtest::DistinctTexels(10, 3);  // texel (7, 1) is 0xFF711233
        Fill(0, 10, 3, px);
        const headless::Frame& f = Draw([] {
            OvRect src(7, 1, 1, 1), screen(0, 0, 640, 480);
            OvSprite::Draw(0, &src, &screen, 0x80FFFFFFu);
        });
        int wrong = 0;
        for (uint32_t p : f.pixels) wrong += p != 0xFF390999u;
        EXPECT_EQ(0, wrong);
    });
}

// A quarter turn clockwise about the destination's centre: pixel (i, j) of
// a square shows texel (j, 7 - i); no row or column wraps round. The next
// draw is unrotated again.
TEST_P(Sprite, QuarterTurnClockwise) {
    Run([] {
        auto px = gfxtest::DistinctTexels(8, 8);
        Fill(0, 8, 8, px);
        auto wide = gfxtest::DistinctTexels(8, 4);
        Fill(1, 8, 4, wide);
        const headless::Frame& f = Draw([] {
            OvRect src(0, 0, 8, 8), dst(100, 100, 8, 8), after(200, 100, 8, 8);
            OvRect wsrc(0, 0, 8, 4), wdst(300, 100, 8, 4);
            OvSprite::DrawRotate(0, &src, &dst, 16384, 0xFFFFFFFFu);
            OvSprite::Draw(0, &src, &after, 0xFFFFFFFFu);
            OvSprite::DrawRotate(1, &wsrc, &wdst, 16384, 0xFFFFFFFFu);
        });
        for (int y = 98; y < 110; ++y)
            for (int x = 98; x < 110; ++x) {
                int i = x - 100, j = y - 100;
                bool inside = i >= 0 && i < 8 && j >= 0 && j < 8;
                ASSERT_EQ(inside ? Texel(px, 8, j, 7 - i) : kBlue, f.At(x, y)) << x << "," << y;
            }
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) ASSERT_EQ(Texel(px, 8, i, j), f.At(200 + i, 100 + j));
        // 8 x 4 turned about (304, 102): it stands 4 wide and 8 high.
        for (int y = 96; y < 108; ++y)
            for (int x = 300; x < 308; ++x) {
                bool inside = x >= 302 && x < 306 && y >= 98 && y < 106;
                ASSERT_EQ(inside ? Texel(wide, 8, y - 98, 305 - x) : kBlue, f.At(x, y)) << x << "," << y;
            }
    });
}

// The six blend modes with source 0x80C06010 over target 0xFF204080, each
// product rounded to the nearest 255th and each sum saturated.
TEST_P(Sprite, BlendModes) {
    Run([] {
        Fill(0, 1, 1, {0x80C06010u});
        const uint32_t expected[6] = {0xFF705048u, 0xFF807088u, 0xFF082878u, 0xFFE0A090u, 0xFF181808u, 0xFFA84808u};
        OvRect src(0, 0, 1, 1), dst(10, 10, 4, 4);
        for (int mode = 0; mode < 6; ++mode) {
            OvSprite::SetBlendMode(mode);
            const headless::Frame& f = Draw([&] { OvSprite::Draw(0, &src, &dst, 0xFFFFFFFFu); }, 0xFF204080u);
            EXPECT_EQ(expected[mode], f.At(11, 11)) << "mode " << mode;
            EXPECT_EQ(0xFF204080u, f.At(14, 11)) << "mode " << mode;
        }
        // Another mode number switches blending on and keeps the factors.
        OvSprite::SetBlendMode(3);
        OvSprite::SetBlendMode(6);
        EXPECT_EQ(expected[3], Draw([&] { OvSprite::Draw(0, &src, &dst, 0xFFFFFFFFu); }, 0xFF204080u).At(11, 11));
        // Plain addition saturates.
        Fill(1, 1, 1, {0xFFF0F0F0u});
        EXPECT_EQ(0xFFFFFFFFu, Draw([&] { OvSprite::Draw(1, &src, &dst, 0xFFFFFFFFu); }, 0xFF808080u).At(11, 11));
        OvSprite::SetBlendMode(0);
    });
}

// Slots out of range, slots never filled and zero-size sources draw nothing
// and read nothing; every draw leaves the parameters at their reset values.
TEST_P(Sprite, UndrawableSlotsDrawNothing) {
    Run([] {
        Fill(2, 2, 2, gfxtest::DistinctTexels(2, 2));
        headless::RecordDeviceCalls(true);
        OvRect src(0, 0, 2, 2), flat(0, 0, 0, 2), dst(10, 10, 20, 20);
        const headless::Frame& f = Draw([&] {
            for (int slot : {-1, 32, 1000, INT_MIN, 20}) OvSprite::DrawRotate(slot, &src, &dst, 4096, 0xFFFFFFFFu);
            OvSprite::Draw(2, &flat, &dst, 0xFFFFFFFFu);
            OvSprite::Draw(2, nullptr, &dst, 0xFFFFFFFFu);
            OvSprite::Draw(2, &src, nullptr, 0xFFFFFFFFu);
        });
        const auto& calls = headless::DeviceCalls();
        EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "DrawPrimitiveUP 6 2"));
        int changed = 0;
        for (uint32_t p : f.pixels) changed += p != kBlue;
        EXPECT_EQ(0, changed);
        const OvSprite::DrawParams& p = OvSprite::GetDrawParams();
        EXPECT_EQ(0, p.angle);
        EXPECT_EQ(0.0f, p.centreX);
        EXPECT_EQ(1.0f, p.scaleX);
        EXPECT_EQ(0xFFFFFFFFu, p.colour);
    });
}

// A slot whose texture was released keeps its size: it draws the quad with
// no texture, which shows the vertex colour.
TEST_P(Sprite, ReleasedSlotDrawsItsColour) {
    Run([] {
        Fill(3, 4, 4, gfxtest::DistinctTexels(4, 4));
        OvTexture::Release(3);
        OvRect src(0, 0, 4, 4), dst(10, 10, 4, 4);
        const headless::Frame& f = Draw([&] { OvSprite::Draw(3, &src, &dst, 0xFF00FF00u); });
        EXPECT_EQ(0xFF00FF00u, f.At(12, 12));
        EXPECT_EQ(kBlue, f.At(14, 12));
    });
}

}  // namespace
