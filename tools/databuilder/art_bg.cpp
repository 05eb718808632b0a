// World backgrounds. Everything in them repeats with the picture's width:
// ridges are sums of sines with whole periods, and every cloud, tree or
// star is drawn again one width to the left and right, so a stage can lay
// the picture side by side without a seam.
#include <cmath>

#include "art.h"

namespace db {

using namespace look;

namespace {

constexpr float kTau = 6.2831853f;

// Mixes two numbers into 32 scattered bits; unsigned overflow wraps by definition. The added
// constant keeps H(0, 0) from starting at 0, which the shifts and the multiplication would leave
// at 0. The same pair gives the same value, so a picture comes out alike in every build.
uint32_t H(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x85EBCA6Bu ^ (b * 0xC2B2AE35u + 0x27D4EB2Fu);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}
// The low 16 bits scaled to 0 to 1, both ends included.
float R01(uint32_t a, uint32_t b) { return (H(a, b) & 0xFFFF) / 65535.0f; }

// One background being drawn. The helpers take places relative to the picture, u from its left and
// v from its top, and add x0 and y0 themselves. The functions given to Band, and those Ridge
// returns, work in canvas coordinates instead. Heights grow downwards.
struct Scene {
    Canvas& cv;
    float x0, y0, w, h;  // the picture's place on the canvas
    uint32_t seed;

    // A height curve with whole periods across the width.
    std::function<float(float)> Ridge(float base, float amp, int k1, int k2, int k3, uint32_t s) const {
        // The phases depend on s alone, so each ridge of a picture needs its own s to get a
        // different outline.
        float p1 = R01(s, 1) * kTau, p2 = R01(s, 2) * kTau, p3 = R01(s, 3) * kTau;
        // Copies of the members, so that the returned function holds the values and not a pointer
        // to this Scene.
        float x0_ = x0, w_ = w, y0_ = y0;
        return [=](float x) {
            // u runs through one full turn across the width. With whole k1, k2 and k3 each sine
            // ends where it began, which closes the seam; a fractional factor would leave a step
            // there.
            float u = (x - x0_) / w_ * kTau;
            // The weights add up to 1, so the curve stays within amp of base: base 264 and amp 40
            // keep it between 224 and 304.
            return y0_ + base + amp * (0.55f * std::sin(k1 * u + p1) + 0.3f * std::sin(k2 * u + p2) + 0.15f * std::sin(k3 * u + p3));
        };
    }
    // The shape ends 2 below the picture, so its soft lower edge falls outside the clip and the
    // last row is fully painted.
    void Band(const std::function<float(float)>& top, const PaintFn& paint) const {
        Fill(cv, Under(x0, x0 + w, y0 + h + 2, top), paint);
    }
    // Draws a shape made at horizontal place u (0..w) three times.
    template <typename F>
    void Wrap(float u, F draw) const {
        // A shape at u = w - 10 that reaches 34 to the right loses 24 at the right edge; the copy
        // for k = -1 stands at -10 and shows those 24 at the left. The clip drops the rest. draw
        // must give the same shape each time, so random values have to hang on the item's index
        // and not on x.
        for (int k = -1; k <= 1; ++k) draw(x0 + u + k * w);
    }
    // Covers the whole picture, so each world calls it before anything else.
    void Sky(const Col& top, const Col& bottom) const {
        FillRectPaint(cv, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h),
                      VGrad(y0, top, y0 + h, bottom));
    }
    // s scales the whole cloud except the rim, which stays 1.5 wide. The rim takes its alpha from
    // c, so a translucent cloud gets a fainter rim as well.
    void Cloud(float u, float v, float s, const Col& c) const {
        Wrap(u, [&](float x) {
            Shape cl = Union(Union(Ellipse(x, y0 + v, 34 * s, 16 * s), Circle(x - 16 * s, y0 + v - 6 * s, 15 * s)),
                             Union(Circle(x + 10 * s, y0 + v - 12 * s, 18 * s), Circle(x + 30 * s, y0 + v - 2 * s, 12 * s)));
            Fill(cv, Grow(cl, 1.5f), WithAlpha(Darker(c, 0.12f), c.a * 0.6f));
            // At s = 1 the four parts reach from 30 above the centre to 16 below, which is just
            // the span of this gradient.
            Fill(cv, cl, VGrad(y0 + v - 30 * s, c, y0 + v + 16 * s, Mix(c, Hex(0xD8E8FF), 0.5f)));
        });
    }
    // Each cloud gets its own strip of w / n and a random place in it, so they spread out without
    // bunching up. The offsets 50 and 90 keep the draws for place, height and size apart as long
    // as n is at most 40.
    void Clouds(int n, float vMin, float vMax, float sMin, float sMax, const Col& c, uint32_t s) const {
        for (int i = 0; i < n; ++i)
            Cloud((i + R01(s, i)) * w / n, vMin + R01(s, i + 50) * (vMax - vMin), sMin + R01(s, i + 90) * (sMax - sMin), c);
    }
    // Offsets 500, 900 and 1300 keep the four draws per star apart for up to 400 stars.
    void Stars(int n, float vMax, uint32_t s) const {
        for (int i = 0; i < n; ++i) {
            float u = R01(s, i) * w, v = R01(s, i + 500) * vMax, r = 0.6f + R01(s, i + 900) * 1.3f;
            Wrap(u, [&](float x) {
                Fill(cv, Circle(x, y0 + v, r), WithAlpha(Hex(0xFFFFFF), 0.55f + 0.45f * R01(s, i + 1300)));
                // Radii run from 0.6 to 1.9, so roughly the largest quarter of the stars get the
                // four-pointed sparkle.
                if (r > 1.6f) Fill(cv, Star(x, y0 + v, r * 3.2f, r * 0.6f, 4, 0), WithAlpha(Hex(0xFFF8D0), 0.7f));
            });
        }
    }
};

// base is the ground line under the trunk. At s = 1 the tiers have their tips 32, 52 and 72 above
// it and half widths of 26, 20 and 14. Each is 30 high, so it overlaps the one below by 10, and
// drawing upwards lays the narrower tier in front.
void Pine(Canvas& cv, float x, float base, float s, const Col& c, const Col& snow, bool snowy) {
    Fill(cv, Box(x - 3 * s, base - 12 * s, 6 * s, 12 * s), Darker(c, 0.4f));
    for (int i = 0; i < 3; ++i) {
        float top = base - 12 * s - (i + 1) * 20 * s, wid = (26 - i * 6) * s;
        Shape t = Polygon({x - wid, top + 30 * s, x, top, x + wid, top + 30 * s});
        Fill(cv, t, c);
        // Cutting the snow box with the tier itself makes the cap follow the slopes down to 10 * s
        // below the tip.
        if (snowy) Fill(cv, Intersect(t, Box(x - wid, top, 2 * wid, 10 * s)), snow);
    }
}

// The trunk reaches 40 * s up and the main crown circle comes down to 34 * s, so the crown, drawn
// later, hides the trunk's top.
void RoundTree(Canvas& cv, float x, float base, float s, const Col& leaf, const Col& trunk) {
    Fill(cv, Box(x - 5 * s, base - 40 * s, 10 * s, 40 * s), trunk);
    Shape crown = Union(Union(Circle(x, base - 62 * s, 28 * s), Circle(x - 22 * s, base - 48 * s, 20 * s)),
                        Circle(x + 22 * s, base - 46 * s, 21 * s));
    Fill(cv, crown, VGrad(base - 90 * s, Lighter(leaf, 0.15f), base - 30 * s, Darker(leaf, 0.15f)));
    Fill(cv, Circle(x - 9 * s, base - 72 * s, 9 * s), WithAlpha(Hex(0xFFFFFF), 0.15f));
}

// Paints one world from back to front, so the order of the calls is the depth of the scene. Added
// to the seed, small numbers give each layer its own random row.
void World(const Scene& s, int world) {
    Canvas& cv = s.cv;
    // This H is the picture's height and hides the hash function of the same name within World;
    // R01 still uses the hash.
    float top = s.y0, H = s.h;
    switch (world) {
        case 1: {  // meadow
            s.Sky(Hex(0x6EC8FF), Hex(0xDFF6FF));
            s.Wrap(s.w * 0.78f, [&](float x) {
                // The glow fades to alpha 0 exactly at the circle's radius, so no rim shows
                // against the sky. The solid disc goes on top.
                Fill(cv, Circle(x, top + 80, 46), Radial(x, top + 80, 46, WithAlpha(Hex(0xFFFBD0), 0.9f), WithAlpha(Hex(0xFFF0A0), 0)));
                Fill(cv, Circle(x, top + 80, 24), Hex(0xFFF6C0));
            });
            s.Clouds(6, 60, 170, 0.8f, 1.4f, Hex(0xFFFFFF), s.seed + 1);
            s.Band(s.Ridge(H * 0.55f, 40, 2, 3, 7, s.seed + 2), VGrad(top + H * 0.45f, Hex(0xA8E6A0), top + H, Hex(0x88D080)));
            s.Band(s.Ridge(H * 0.68f, 28, 3, 5, 9, s.seed + 3), VGrad(top + H * 0.6f, Hex(0x7CD468), top + H, Hex(0x58B84E)));
            // Forty flowers use the indices 0 to 39 for the place and 40 to 79 for the height, so
            // the two do not go together.
            for (int i = 0; i < 40; ++i) {
                float u = R01(s.seed, i) * s.w, v = H * 0.78f + R01(s.seed, i + 40) * H * 0.2f;
                const uint32_t petals[3] = {0xFFFFFF, 0xFFE04A, 0xFF8AC0};
                s.Wrap(u, [&](float x) { Fill(cv, Circle(x, top + v, 2.6f), Hex(petals[i % 3])); });
            }
            break;
        }
        case 2: {  // forest
            s.Sky(Hex(0x8CE0C8), Hex(0xE8FFE0));
            s.Clouds(4, 50, 120, 0.7f, 1.1f, WithAlpha(Hex(0xFFFFFF), 0.9f), s.seed + 1);
            // The far row comes first with 14 small pale trees, then the near one with 9 larger,
            // darker ones in front of it.
            for (int layer = 0; layer < 2; ++layer) {
                int n = layer == 0 ? 14 : 9;
                Col leaf = layer == 0 ? Hex(0x8ACB8A) : Hex(0x4EA85A);
                for (int i = 0; i < n; ++i) {
                    float u = (i + R01(s.seed + layer, i) * 0.5f) * s.w / n;
                    // layer * 20 keeps the rows' sizes apart, since neither has more than 20
                    // trees. Scales run from 0.72 to 1.08 in the far row and from 1.12 to 1.68 in
                    // the near one.
                    float sc = (layer == 0 ? 0.9f : 1.4f) * (0.8f + 0.4f * R01(s.seed + 7, i + layer * 20));
                    s.Wrap(u, [&](float x) { RoundTree(cv, x, top + H * (layer == 0 ? 0.6f : 0.82f), sc, leaf, Darker(leaf, 0.45f)); });
                }
            }
            s.Band(s.Ridge(H * 0.84f, 10, 3, 7, 11, s.seed + 3), VGrad(top + H * 0.8f, Hex(0x5AB84A), top + H, Hex(0x3A8A3A)));
            break;
        }
        case 3: {  // seaside
            s.Sky(Hex(0x4AB8FF), Hex(0xCFF0FF));
            s.Clouds(5, 50, 150, 0.9f, 1.5f, Hex(0xFFFFFF), s.seed + 1);
            float sea = top + H * 0.55f;
            FillRectPaint(cv, static_cast<int>(s.x0), static_cast<int>(sea), static_cast<int>(s.w), static_cast<int>(top + H - sea),
                          VGrad(sea, Hex(0x2A9AE8), top + H, Hex(0x1A6AC8)));
            for (int i = 0; i < 30; ++i) {
                // sea already includes top, so v is a canvas height here, unlike in the other
                // worlds. The top added and taken away again in the next line cancels out.
                float u = R01(s.seed, i) * s.w, v = sea + 8 + R01(s.seed, i + 30) * (H * 0.3f);
                s.Wrap(u, [&](float x) { Fill(cv, Capsule(x - 10, top + v - top, x + 10, top + v - top, 1.4f), WithAlpha(Hex(0xFFFFFF), 0.6f)); });
            }
            // Drawn after the glints, so the sand covers those that fall below its edge.
            s.Band(s.Ridge(H * 0.8f, 16, 2, 5, 9, s.seed + 3), VGrad(top + H * 0.75f, Hex(0xFFF0C0), top + H, Hex(0xF0D090)));
            break;
        }
        case 4: {  // cave
            s.Sky(Hex(0x2A2050), Hex(0x4A3A7A));
            for (int i = 0; i < 26; ++i) {
                // wd is half the width at the ceiling: each spike is 20 to 52 wide and 30 to 120
                // long.
                float u = R01(s.seed, i) * s.w, len = 30 + R01(s.seed, i + 30) * 90, wd = 10 + R01(s.seed, i + 60) * 16;
                s.Wrap(u, [&](float x) { Fill(cv, Polygon({x - wd, top, x + wd, top, x, top + len}), Hex(0x3A2E66)); });
            }
            s.Band(s.Ridge(H * 0.62f, 34, 3, 5, 11, s.seed + 2), VGrad(top + H * 0.5f, Hex(0x4E4084), top + H, Hex(0x3A2E66)));
            for (int i = 0; i < 14; ++i) {
                float u = R01(s.seed, i + 200) * s.w, v = H * 0.45f + R01(s.seed, i + 230) * H * 0.4f;
                const uint32_t glow[3] = {0x7AF0FF, 0xFF8AF0, 0xB0FF8A};
                Col g = Hex(glow[i % 3]);
                s.Wrap(u, [&](float x) {
                    // The glow goes under the crystal and uses the same colour g, fading out at
                    // radius 22.
                    Fill(cv, Circle(x, top + v, 22), Radial(x, top + v, 22, WithAlpha(g, 0.45f), WithAlpha(g, 0)));
                    Fill(cv, Polygon({x - 5, top + v + 6, x, top + v - 12, x + 5, top + v + 6}), Lighter(g, 0.3f));
                });
            }
            s.Band(s.Ridge(H * 0.8f, 18, 4, 7, 13, s.seed + 3), VGrad(top + H * 0.7f, Hex(0x5A4C94), top + H, Hex(0x2E2456)));
            break;
        }
        case 5: {  // desert
            s.Sky(Hex(0xFFB45A), Hex(0xFFF0B8));
            s.Wrap(s.w * 0.3f, [&](float x) {
                Fill(cv, Circle(x, top + 110, 60), Radial(x, top + 110, 60, WithAlpha(Hex(0xFFFFE0), 0.9f), WithAlpha(Hex(0xFFE080), 0)));
                Fill(cv, Circle(x, top + 110, 34), Hex(0xFFF8D8));
            });
            s.Band(s.Ridge(H * 0.58f, 30, 1, 3, 4, s.seed + 2), VGrad(top + H * 0.45f, Hex(0xF4C890), top + H, Hex(0xE8B070)));
            for (int i = 0; i < 6; ++i) {
                // Only the size is random. The spacing is an even sixth of the width, which also
                // holds across the seam.
                float u = (i + 0.3f) * s.w / 6, sc = 0.7f + 0.5f * R01(s.seed, i);
                s.Wrap(u, [&](float x) {
                    float b = top + H * 0.7f;
                    Col c = Hex(0x6AAE5A);
                    Fill(cv, RoundRect(x - 6 * sc, b - 60 * sc, 12 * sc, 60 * sc, 6 * sc), c);
                    Fill(cv, RoundRect(x - 20 * sc, b - 45 * sc, 8 * sc, 24 * sc, 4 * sc), c);
                    // The crossbars of both arms run to the middle of the trunk, so no gap opens
                    // between arm and trunk at any scale.
                    Fill(cv, RoundRect(x - 20 * sc, b - 27 * sc, 20 * sc, 7 * sc, 3.5f * sc), c);
                    Fill(cv, RoundRect(x + 12 * sc, b - 52 * sc, 8 * sc, 22 * sc, 4 * sc), c);
                    Fill(cv, RoundRect(x, b - 36 * sc, 20 * sc, 7 * sc, 3.5f * sc), c);
                });
            }
            s.Band(s.Ridge(H * 0.74f, 20, 2, 3, 5, s.seed + 3), VGrad(top + H * 0.65f, Hex(0xF8D8A0), top + H, Hex(0xE8B878)));
            break;
        }
        case 6: {  // snowfield
            s.Sky(Hex(0x8ABCF0), Hex(0xE8F4FF));
            // The snow peaks need a curve of their own, as Ridge has no fabs. Folding the sines
            // gives sharp breaks where they cross zero. The factors 3 and 5 are whole, so the seam
            // still closes, and v stays between 0 and 1, which puts the crest at most 150 above H
            // * 0.62.
            auto peaks = [&](float x) {
                float u = (x - s.x0) / s.w * kTau;
                float v = std::fabs(std::sin(3 * u + 0.7f)) * 0.7f + std::fabs(std::sin(5 * u + 1.9f)) * 0.3f;
                return top + H * 0.62f - v * 150;
            };
            s.Band(peaks, VGrad(top + H * 0.25f, Hex(0xFFFFFF), top + H * 0.6f, Hex(0xB8D4F0)));
            for (int i = 0; i < 12; ++i) {
                float u = (i + R01(s.seed, i) * 0.6f) * s.w / 12, sc = 0.8f + 0.5f * R01(s.seed, i + 20);
                s.Wrap(u, [&](float x) { Pine(cv, x, top + H * 0.78f, sc, Hex(0x3A8A6A), Hex(0xFFFFFF), true); });
            }
            s.Band(s.Ridge(H * 0.78f, 10, 2, 5, 7, s.seed + 3), VGrad(top + H * 0.7f, Hex(0xFFFFFF), top + H, Hex(0xD0E4F8)));
            // Snowflakes come last and so fall in front of hills and trees. The radius hangs on i,
            // not x, so the wrapped copies match.
            for (int i = 0; i < 60; ++i) {
                float u = R01(s.seed, i + 400) * s.w, v = R01(s.seed, i + 500) * H * 0.9f;
                s.Wrap(u, [&](float x) { Fill(cv, Circle(x, top + v, 1.2f + R01(s.seed, i) * 1.6f), WithAlpha(Hex(0xFFFFFF), 0.8f)); });
            }
            break;
        }
        case 7: {  // sky
            s.Sky(Hex(0x3AA0FF), Hex(0xC8ECFF));
            s.Clouds(5, 60, 130, 1.0f, 1.6f, WithAlpha(Hex(0xFFFFFF), 0.85f), s.seed + 1);
            for (int i = 0; i < 4; ++i) {
                float u = (i + 0.5f) * s.w / 4, v = H * (0.35f + 0.2f * R01(s.seed, i)), sc = 0.8f + 0.4f * R01(s.seed, i + 9);
                s.Wrap(u, [&](float x) {
                    // The ellipse forms the island's upper rim and the triangle its underside,
                    // ending 50 * sc below. The green ellipse after it sits 3 * sc higher and
                    // leaves a strip of earth showing.
                    Shape island = Union(Ellipse(x, top + v, 60 * sc, 12 * sc), Polygon({x - 55 * sc, top + v, x + 55 * sc, top + v, x, top + v + 50 * sc}));
                    Fill(cv, island, VGrad(top + v, Hex(0xB89A7A), top + v + 50 * sc, Hex(0x8A6A50)));
                    Fill(cv, Ellipse(x, top + v - 3 * sc, 60 * sc, 9 * sc), Hex(0x7ADC6A));
                });
            }
            // A second, larger bank of clouds in the lower part, drawn after the islands so that
            // it lies nearer to the viewer.
            s.Clouds(7, H * 0.6f, H * 0.95f, 1.5f, 2.4f, Hex(0xFFFFFF), s.seed + 5);
            break;
        }
        case 8: {  // volcano
            s.Sky(Hex(0x3A1A3A), Hex(0xC8503A));
            for (int i = 0; i < 3; ++i) {
                float u = (i + 0.4f) * s.w / 3, sc = 0.9f + 0.4f * R01(s.seed, i);
                s.Wrap(u, [&](float x) {
                    float b = top + H * 0.72f, peak = b - 200 * sc;
                    // Drawn before the cone, which then covers the lower part of the glow.
                    Fill(cv, Circle(x, peak, 50 * sc), Radial(x, peak, 50 * sc, WithAlpha(Hex(0xFFB04A), 0.7f), WithAlpha(Hex(0xFF6A2A), 0)));
                    Fill(cv, Polygon({x - 170 * sc, b, x - 24 * sc, peak, x + 24 * sc, peak, x + 170 * sc, b}), Hex(0x4A2A38));
                    Fill(cv, Ellipse(x, peak + 2 * sc, 24 * sc, 6 * sc), Hex(0xFFB04A));
                    // The step of 2 skips 0, so k is -1 and then 1: one stream of lava down each
                    // side.
                    for (int k = -1; k <= 1; k += 2) {
                        float x0 = x + k * 10 * sc, y0 = peak + 3 * sc;
                        for (int seg = 0; seg < 4; ++seg) {
                            // Each piece starts where the last one ended, wiggle included, so the
                            // stream has no breaks. At sc = 1 the right one goes from 10 through
                            // 29, 38 and 57 to 66 beside the centre while falling 88, which keeps
                            // it on the cone. The width shrinks from 3 to 1.5.
                            float x1 = x0 + k * 14 * sc, y1 = y0 + 22 * sc;
                            float wig = (seg % 2 ? -1 : 1) * 5 * sc;
                            Fill(cv, Capsule(x0, y0, x1 + wig, y1, (3.0f - seg * 0.5f) * sc), Hex(0xFF7A2A));
                            x0 = x1 + wig;
                            y0 = y1;
                        }
                    }
                    // Four puffs at sc = 1 rise 30, 52, 74 and 96 above the peak, grow from radius
                    // 18 to 36 and drift from 27 left to 27 right.
                    for (int k = 0; k < 4; ++k)
                        Fill(cv, Circle(x + (k - 1.5f) * 18 * sc, peak - 30 * sc - k * 22 * sc, (18 + k * 6) * sc), WithAlpha(Hex(0x6A4A5A), 0.5f));
                });
            }
            s.Band(s.Ridge(H * 0.8f, 18, 3, 5, 9, s.seed + 3), VGrad(top + H * 0.7f, Hex(0x5A3440), top + H, Hex(0x2E1A24)));
            for (int i = 0; i < 30; ++i) {
                float u = R01(s.seed, i + 600) * s.w, v = R01(s.seed, i + 700) * H * 0.7f;
                s.Wrap(u, [&](float x) { Fill(cv, Circle(x, top + v, 1.5f), WithAlpha(Hex(0xFFC06A), 0.8f)); });
            }
            break;
        }
        // World 9 lands here, and so would any number outside 1 to 8.
        default: {  // starry night
            s.Sky(Hex(0x0E1440), Hex(0x3A3A8A));
            s.Stars(140, H * 0.75f, s.seed + 1);
            s.Wrap(s.w * 0.7f, [&](float x) {
                Fill(cv, Circle(x, top + 90, 56), Radial(x, top + 90, 56, WithAlpha(Hex(0xFFF8D0), 0.5f), WithAlpha(Hex(0xFFF8D0), 0)));
                // Taking a disc of radius 26, set 13 right and 10 up, out of one of radius 30
                // leaves a crescent open to the upper right.
                Fill(cv, Subtract(Circle(x, top + 90, 30), Circle(x + 13, top + 80, 26)), Hex(0xFFF4C0));
            });
            s.Band(s.Ridge(H * 0.72f, 22, 2, 3, 7, s.seed + 2), VGrad(top + H * 0.6f, Hex(0x2A2A6A), top + H, Hex(0x1A1A4A)));
            s.Wrap(s.w * 0.25f, [&](float x) {
                float b = top + H * 0.74f;
                Col c = Hex(0x1E1E52);
                Fill(cv, Box(x - 60, b - 90, 120, 90), c);
                // Three towers 50 apart. std::abs(k) * 30 lowers the outer two, so the middle one
                // is 140 high and its neighbours 110. Each roof adds 36 and juts out 4 on both
                // sides.
                for (int k = -1; k <= 1; ++k) {
                    Fill(cv, Box(x + k * 50 - 14, b - 140 + std::abs(k) * 30, 28, 140 - std::abs(k) * 30), c);
                    Fill(cv, Polygon({x + k * 50 - 18, b - 140 + std::abs(k) * 30, x + k * 50, b - 176 + std::abs(k) * 30, x + k * 50 + 18, b - 140 + std::abs(k) * 30}), c);
                }
                for (int k = 0; k < 5; ++k) Fill(cv, RoundRect(x - 44 + k * 20, b - 70, 7, 11, 3), Hex(0xFFD860));
            });
            s.Band(s.Ridge(H * 0.84f, 12, 3, 5, 9, s.seed + 3), VGrad(top + H * 0.8f, Hex(0x24245E), top + H, Hex(0x121236)));
        }
    }
}

}  // namespace

// Draws into a rectangle of a canvas that may hold other pictures, so the clip is narrowed to it
// first: the wrapped copies and the bands run past the edges. The seed comes from world and page
// alone; world 3 gives 2931, or 2962 as a page, so the two layouts differ but each repeats
// exactly.
void DrawWorldBackground(Canvas& cv, int world, int x0, int y0, int w, int h, bool page) {
    int cx0, cy0, cx1, cy1;
    cv.GetClip(cx0, cy0, cx1, cy1);
    cv.SetClip(x0, y0, w, h);
    Scene s{cv, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h),
            static_cast<uint32_t>(world * 977 + (page ? 31 : 0))};
    World(s, world);
    // GetClip gives two corners while SetClip takes a corner and a size, hence the subtractions.
    // The caller gets its own clip back.
    cv.SetClip(cx0, cy0, cx1 - cx0, cy1 - cy0);
}

}  // namespace db
