// The stage's own sheets: terrain tiles, device cells, coins, items and
// the moving objects. Every cell is drawn less its first column and row:
// for tiles and device cells those get the picture's repeated edge after
// drawing (so ground meets ground without a see-through line, in the plain
// read and in the one a texel further on); coins, items and moving objects
// keep them empty, and sprites that turn keep two texels clear all round.
#include <cmath>

#include "art.h"

namespace db {

using namespace look;

namespace {

uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

float Rand01(uint32_t a, uint32_t b) { return (Hash(a, b) & 0xFFFF) / 65535.0f; }

// Terrain -----------------------------------------------------------------

struct Material {
    Col cap, capDark, body, bodyDark, bodyLight, detail;
    bool capped;      // has a grass, snow or similar top
    const char* kind;
};

const Material kMaterials[9] = {
    {Hex(0x6EDC4A), Hex(0x3A9E32), Hex(0xC8844A), Hex(0x9A5E32), Hex(0xE0A468), Hex(0x8A5030), true, "meadow"},
    {Hex(0x4CB848), Hex(0x2A7A36), Hex(0x8E6440), Hex(0x634428), Hex(0xB08458), Hex(0x5A3C22), true, "forest"},
    {Hex(0xFFF0B8), Hex(0xE8C878), Hex(0xF0D08A), Hex(0xD0A860), Hex(0xFFE8B0), Hex(0xB89050), true, "beach"},
    {Hex(0x9A8CC0), Hex(0x6A5C90), Hex(0x6E6490), Hex(0x4A4068), Hex(0x9288B8), Hex(0x3C3458), false, "cave"},
    {Hex(0xF8C070), Hex(0xD0903C), Hex(0xE0A058), Hex(0xB87838), Hex(0xF4C080), Hex(0xA86A30), true, "desert"},
    {Hex(0xFFFFFF), Hex(0xC8E4F8), Hex(0x9CCCF0), Hex(0x6AA0D0), Hex(0xD0ECFF), Hex(0x5A90C0), true, "snow"},
    {Hex(0xFFFFFF), Hex(0xD8E4FF), Hex(0xE8D8FF), Hex(0xB8A8E0), Hex(0xFFF4FF), Hex(0x9C8CD0), true, "cloud"},
    {Hex(0xFF8A3A), Hex(0xC84A20), Hex(0x5A4448), Hex(0x3A2A30), Hex(0x7A6068), Hex(0xFF6A2A), true, "volcano"},
    {Hex(0xC8D0F0), Hex(0x8890C0), Hex(0x505A90), Hex(0x343C6A), Hex(0x7078B0), Hex(0xFFD860), true, "castle"},
};

// Texture speckles inside a body area, kept within the body's shape.
void Speckle(Canvas& cv, const Material& m, int x, int y, int w, int h, uint32_t seed, const Shape& body) {
    for (int i = 0; i < 7; ++i) {
        float px = x + 4 + Rand01(seed, i * 3) * (w - 8);
        float py = y + 4 + Rand01(seed, i * 3 + 1) * (h - 8);
        float r = 1.4f + Rand01(seed, i * 3 + 2) * 1.8f;
        Fill(cv, Intersect(Ellipse(px, py, r * 1.3f, r), body), WithAlpha(m.bodyDark, 0.55f));
        Fill(cv, Intersect(Ellipse(px - 0.6f, py - 0.7f, r * 0.6f, r * 0.45f), body), WithAlpha(m.bodyLight, 0.6f));
    }
}

// A dark line along the top of a surface. It is also the line that the
// tile one row up on the sheet shows under itself when read a texel lower,
// where it passes for that tile's own dark joint.
void TopLine(Canvas& cv, const Material& m, const Shape& line) { Fill(cv, line, Darker(m.capped ? m.capDark : m.bodyDark, 0.4f)); }

// The cap: a band with a wavy lower edge along the top of a tile.
void Cap(Canvas& cv, const Material& m, float x, float y, float w, bool roundL, bool roundR, uint32_t seed) {
    float phase = Rand01(seed, 99) * 6.28f;
    Shape band = Under(x, x + w, y + 14, [=](float) { return y; });
    Shape lower = Under(x, x + w, y + 40, [=](float px) { return y + 9 + 2.2f * std::sin((px - x) * 0.45f + phase); });
    Shape cap = Subtract(band, lower);
    cap = Union(cap, Intersect(band, Box(x, y, w, 9)));
    if (roundL) cap = Subtract(cap, Subtract(Box(x - 1, y - 1, 7, 7), Circle(x + 6, y + 6, 6)));
    if (roundR) cap = Subtract(cap, Subtract(Box(x + w - 6, y - 1, 7, 7), Circle(x + w - 6, y + 6, 6)));
    Fill(cv, cap, VGrad(y, m.cap, y + 12, m.capDark));
    Fill(cv, Box(x + 2, y + 1.5f, w - 4, 2), WithAlpha(Hex(0xFFFFFF), 0.45f));
    TopLine(cv, m, Intersect(cap, Box(x, y, w, 1)));
}

// Block joints: a light line along the top-left and a dark one along the
// bottom-right of a ground tile, so two tiles side by side read as two
// blocks.
void Bevel(Canvas& cv, const Material& m, float cx, float cy, bool top) {
    Fill(cv, Box(cx, cy + 37, 39, 2), WithAlpha(Darker(m.bodyDark, 0.35f), 0.9f));
    Fill(cv, Box(cx + 37, cy, 2, 39), WithAlpha(Darker(m.bodyDark, 0.35f), 0.9f));
    Fill(cv, Box(cx, top ? cy + 12 : cy, 1.5f, top ? 25.0f : 37.0f), WithAlpha(m.bodyLight, 0.8f));
    if (!top) Fill(cv, Box(cx, cy, 37, 1.5f), WithAlpha(m.bodyLight, 0.8f));
}

void DrawTile(Canvas& cv, const Material& m, int variant, int x, int y, uint32_t seed) {
    // Content area: the cell less its first column and row.
    float cx = x + 1.0f, cy = y + 1.0f, w = 39, h = 39;
    cv.SetClip(x + 1, y + 1, 39, 39);
    auto body = [&](const Shape& s) {
        Fill(cv, s, VGrad(cy, m.body, cy + h, m.bodyDark));
    };
    switch (variant) {
        case 0:  // ground top
        case 2:  // top, left end
        case 3:  // top, right end
        {
            bool l = variant == 2, r = variant == 3;
            Shape s = RoundRect(cx, cy, w, h + 10, 0);
            if (l) s = Subtract(s, Subtract(Box(cx - 1, cy - 1, 7, 7), Circle(cx + 6, cy + 6, 6)));
            if (r) s = Subtract(s, Subtract(Box(cx + w - 6, cy - 1, 7, 7), Circle(cx + w - 6, cy + 6, 6)));
            body(s);
            Speckle(cv, m, x + 1, y + 12, 39, 28, seed, s);
            Bevel(cv, m, cx, cy, true);
            if (m.capped) {
                Cap(cv, m, cx, cy, w, l, r, seed);
            } else {
                Fill(cv, Intersect(s, Box(cx, cy, w, 3)), WithAlpha(m.bodyLight, 0.8f));
                TopLine(cv, m, Intersect(s, Box(cx, cy, w, 1)));
            }
            break;
        }
        case 1:  // fill
            body(Box(cx, cy, w, h));
            Speckle(cv, m, x + 1, y + 1, 39, 39, seed, Box(cx, cy, w, h));
            Bevel(cv, m, cx, cy, false);
            break;
        case 12: {  // brick wall: courses of bricks that fill the tile
            Fill(cv, Box(cx, cy, w, h), VGrad(cy, m.bodyLight, cy + h, m.body));
            Col line = WithAlpha(m.bodyDark, 0.9f);
            for (int row = 0; row < 4; ++row) {
                float ry = cy + row * 10.0f;
                if (row > 0) Fill(cv, Box(cx, ry - 0.8f, w, 1.6f), line);
                for (float bx = row % 2 ? 9.5f : 19.5f; bx < w; bx += 19.5f) Fill(cv, Box(cx + bx - 0.8f, ry, 1.6f, 10), line);
            }
            Bevel(cv, m, cx, cy, false);
            break;
        }
        case 4:  // single block
        case 8:  // brick
        case 10: {  // decorated block
            Shape s = RoundRect(cx + 1, cy + 1, w - 2, h - 2, 6);
            Fill(cv, s, m.bodyDark);
            Fill(cv, RoundRect(cx + 2.5f, cy + 2.5f, w - 5, h - 5, 5), VGrad(cy, m.bodyLight, cy + h, m.body));
            if (variant == 4) {
                Speckle(cv, m, x + 3, y + 8, 35, 30, seed, s);
                if (m.capped) Cap(cv, m, cx + 1, cy + 1, w - 2, true, true, seed);
            } else if (variant == 8) {
                Col line = WithAlpha(m.bodyDark, 0.9f);
                for (int row = 1; row < 3; ++row) Fill(cv, Box(cx + 2, cy + row * 13.0f - 0.5f, w - 4, 1.6f), line);
                for (int row = 0; row < 3; ++row)
                    for (int k = 0; k < 2; ++k) {
                        float bx = cx + (row % 2 ? 10.0f : 19.5f) + k * 19.5f;
                        if (bx < cx + w - 3) Fill(cv, Box(bx - 0.8f, cy + row * 13.0f + 1, 1.6f, 11.5f), line);
                    }
            } else {
                Toon(cv, Star(cx + w / 2, cy + h / 2 + 1, 11, 5, 5), m.detail, m.bodyDark, 1.2f);
            }
            Fill(cv, RoundRect(cx + 4, cy + 3.5f, w - 8, 3, 1.5f), WithAlpha(Hex(0xFFFFFF), 0.4f));
            break;
        }
        case 5:  // platform left
        case 6:  // platform middle
        case 7:  // platform right
        {
            bool l = variant == 5, r = variant == 7;
            // The outline keeps off the first content row and column, so the
            // tile above and the one to the left on the sheet, read a texel
            // further on, gain no line of it.
            float px0 = l ? cx + 3 : cx - 1, px1 = r ? cx + w - 2 : cx + w + 1, top = cy + 3;
            Shape s = RoundRect(px0, top, px1 - px0, 22, (l || r) ? 9 : 0);
            if (!l && !r) s = Box(px0, top, px1 - px0, 22);
            else if (l) s = Union(RoundRect(px0, top, px1 - px0, 22, 9), Box(cx + 20, top, 20, 22));
            else s = Union(RoundRect(px0, top, px1 - px0, 22, 9), Box(cx - 1, top, 20, 22));
            Fill(cv, Grow(s, 1.5f), WithAlpha(kInk, 0.85f));
            Fill(cv, s, VGrad(top, m.body, top + 22, m.bodyDark));
            Speckle(cv, m, x + 1, y + 9, 39, 16, seed, s);
            if (m.capped) Cap(cv, m, px0, top, px1 - px0, l, r, seed);
            break;
        }
        case 9:  // dark wall fill
            Fill(cv, Box(cx, cy, w, h), VGrad(cy, m.bodyDark, cy + h, Darker(m.bodyDark, 0.25f)));
            Speckle(cv, m, x + 1, y + 1, 39, 39, seed + 7, Box(cx, cy, w, h));
            Bevel(cv, m, cx, cy, false);
            break;
        default: {  // pillar
            Fill(cv, Box(cx + 7, cy, w - 14, h), m.bodyDark);
            Fill(cv, Box(cx + 9, cy, w - 18, h), HGrad(cx + 9, m.bodyLight, cx + w - 9, m.body));
            Fill(cv, Box(cx + 12, cy, 3, h), WithAlpha(Hex(0xFFFFFF), 0.3f));
        }
    }
    cv.ResetClip();
}

// The sheet has a row per material and the same kind of tile in each
// column. The order is chosen for the read one texel further on, which ends
// on the first column of the next cell and the first row of the cell below:
// a tile whose picture reaches its right edge is followed by one whose
// picture reaches its left edge with the same body (wall, fill, the three
// tops), and the tiles with clear sides follow each other; down a column
// the same kind of tile meets itself. The last row (castle) has wall, fill
// and top, under the volcano's wall, fill and top-left end; tile 12 stays
// empty, and tile 24 under it keeps a clear first row.
const int kColumnVariant[12] = {9, 1, 2, 0, 3, 4, 5, 6, 7, 8, 11, 10};
const int kCastleVariant[3] = {12, 1, 0};

}  // namespace

void DrawTiles(Canvas& cv, const ImageEntry& img) {
    for (int n = 1; n <= 99; ++n) {
        if (n == 12) continue;  // the empty tile
        const Rect& r = img.R("tile", n);
        int material = (n - 1) / 12, column = (n - 1) % 12;
        int variant = material == 8 ? kCastleVariant[column] : kColumnVariant[column];
        DrawTile(cv, kMaterials[material], variant, r.x, r.y, static_cast<uint32_t>(n));
    }
}


// Coins and items -----------------------------------------------------------

void DrawCoin(Canvas& cv, float cx, float cy, float r, float squash, int colour) {
    static const uint32_t face[3] = {0xFFD23C, 0xFF5A5A, 0x4AA8FF};
    static const uint32_t rim[3] = {0xD08A10, 0xB82A3A, 0x2A5AC8};
    Col f = Hex(face[colour]), rc = Hex(rim[colour]);
    float rx = std::max(r * std::fabs(squash), 2.2f);
    Toon(cv, Ellipse(cx, cy, rx, r), rc, kInk, 1.5f);
    if (rx > 4) {
        float ix = rx * 0.74f, iy = r * 0.78f;
        Fill(cv, Ellipse(cx, cy, ix, iy), Radial(cx - ix * 0.4f, cy - iy * 0.5f, r * 1.3f, Lighter(f, 0.55f), f));
        // The mark: a star, drawn squashed with the coin.
        Shape star = Star(0, 0, 0.55f, 0.24f, 5, 0);
        float sx = ix, sy = iy;
        Shape mark{[star, cx, cy, sx, sy](float x, float y) {
                       return star.d((x - cx) / sx, (y - cy) / sy) * std::min(sx, sy);
                   },
                   cx - sx, cy - sy, cx + sx, cy + sy};
        Fill(cv, Grow(mark, 0.8f), WithAlpha(rc, 0.9f));
        Fill(cv, mark, Lighter(f, 0.7f));
    }
    float hx = squash >= 0 ? -rx * 0.45f : rx * 0.45f;
    Fill(cv, Ellipse(cx + hx, cy - r * 0.5f, std::max(rx * 0.18f, 0.8f), r * 0.22f), WithAlpha(Hex(0xFFFFFF), 0.85f));
}

void DrawItem(Canvas& cv, int world, float cx, float cy, float r) {
    float s = r / 16.0f;  // drawn for r = 16
    auto P = [&](float x, float y) { return std::pair<float, float>{cx + x * s, cy + y * s}; };
    auto poly = [&](std::initializer_list<float> v) {
        std::vector<float> out;
        for (auto it = v.begin(); it != v.end(); it += 2) {
            auto p = P(*it, *(it + 1));
            out.push_back(p.first);
            out.push_back(p.second);
        }
        return Polygon(out);
    };
    float ow = 1.5f;
    switch (world) {
        case 1: {  // carrot
            Shape body = Rotated(poly({-6, -8, 6, -8, 1, 15, -1, 15}), cx, cy, -30);
            Toon(cv, body, VGrad(cy - 8 * s, Hex(0xFFA040), cy + 14 * s, Hex(0xF06A1A)), kInk, ow);
            for (int i = -1; i <= 1; ++i) {
                auto a = P(4.0f + i * 4.0f, -10);
                Toon(cv, Rotated(Ellipse(a.first, a.second - 4 * s, 2.6f * s, 6 * s), a.first, a.second, 30 + i * 25.0f),
                     Hex(0x5AD04A), kInk, 1.2f);
            }
            for (int k = 0; k < 3; ++k) {
                auto a = P(-2.0f + k * 2.5f, -2.0f + k * 5.0f);
                Fill(cv, Rotated(Capsule(a.first - 3 * s, a.second, a.first + 1 * s, a.second, 0.7f * s), a.first, a.second, -30),
                     WithAlpha(Hex(0xB8400A), 0.8f));
            }
            break;
        }
        case 2: {  // acorn
            auto b = P(0, 3);
            Toon(cv, Ellipse(b.first, b.second, 10 * s, 12 * s), VGrad(cy - 6 * s, Hex(0xE09A50), cy + 15 * s, Hex(0xA8602A)), kInk, ow);
            auto c = P(0, -6);
            Toon(cv, Ellipse(c.first, c.second, 12.5f * s, 6.5f * s), Hex(0x7A5030), kInk, ow);
            for (int i = -2; i <= 2; ++i) {
                auto d = P(i * 4.5f, -6);
                Fill(cv, Circle(d.first, d.second, 1.3f * s), WithAlpha(Hex(0x4A2E18), 0.7f));
            }
            auto st = P(0, -13);
            Toon(cv, Capsule(st.first, st.second, st.first + 3 * s, st.second - 3 * s, 1.6f * s), Hex(0x5A3A20), kInk, 1.0f);
            Fill(cv, Ellipse(b.first - 4 * s, b.second + 1 * s, 2.5f * s, 4 * s), WithAlpha(Hex(0xFFFFFF), 0.45f));
            break;
        }
        case 3: {  // scallop shell
            Shape fan = Intersect(Circle(cx, cy + 9 * s, 17 * s), poly({0, 9, -17, -6, -12, -12, 0, -14, 12, -12, 17, -6}));
            Toon(cv, fan, VGrad(cy - 10 * s, Hex(0xFFB0C8), cy + 9 * s, Hex(0xFF7AA0)), kInk, ow);
            for (int i = -2; i <= 2; ++i) {
                auto a = P(0, 9), b = P(i * 6.5f, -11);
                Fill(cv, Capsule(a.first, a.second, b.first, b.second, 0.8f * s), WithAlpha(Hex(0xE0507A), 0.8f));
            }
            auto h = P(0, 11);
            Toon(cv, RoundRect(h.first - 5 * s, h.second - 3 * s, 10 * s, 5 * s, 2 * s), Hex(0xFF9AB8), kInk, 1.2f);
            break;
        }
        case 4: {  // crystal
            Shape gem = poly({0, -15, 10, -4, 6, 14, -6, 14, -10, -4});
            Toon(cv, gem, VGrad(cy - 15 * s, Hex(0xE0A8FF), cy + 14 * s, Hex(0x8A4AE0)), kInk, ow);
            Fill(cv, poly({0, -15, 4, -4, 0, 14, -4, -4}), WithAlpha(Hex(0xFFFFFF), 0.35f));
            Fill(cv, poly({-10, -4, 10, -4, 8, -1, -8, -1}), WithAlpha(Hex(0xFFFFFF), 0.3f));
            break;
        }
        case 5: {  // cactus flower
            auto b = P(0, 5);
            Toon(cv, RoundRect(b.first - 6 * s, b.second - 6 * s, 12 * s, 16 * s, 6 * s), Hex(0x4ABA5A), kInk, ow);
            Fill(cv, Box(b.first - 0.6f * s, b.second - 4 * s, 1.2f * s, 12 * s), WithAlpha(Hex(0x2A7A3A), 0.8f));
            auto f = P(0, -6);
            for (int i = 0; i < 5; ++i) {
                float a = i * 72.0f;
                Toon(cv, Rotated(Ellipse(f.first, f.second - 5.5f * s, 3.6f * s, 6 * s), f.first, f.second, a),
                     Hex(0xFF6AB0), kInk, 1.2f);
            }
            Fill(cv, Circle(f.first, f.second, 3.2f * s), Hex(0xFFE040));
            break;
        }
        case 6: {  // snow crystal
            for (int i = 0; i < 3; ++i) {
                float a = i * 60.0f * 3.14159265f / 180.0f;
                float dx = std::cos(a) * 14 * s, dy = std::sin(a) * 14 * s;
                Fill(cv, Capsule(cx - dx, cy - dy, cx + dx, cy + dy, 3.4f * s), kInk);
            }
            for (int i = 0; i < 3; ++i) {
                float a = i * 60.0f * 3.14159265f / 180.0f;
                float dx = std::cos(a) * 14 * s, dy = std::sin(a) * 14 * s;
                Fill(cv, Capsule(cx - dx, cy - dy, cx + dx, cy + dy, 2.0f * s), Hex(0xBFEAFF));
            }
            for (int i = 0; i < 6; ++i) {
                float a = i * 60.0f * 3.14159265f / 180.0f;
                float px = cx + std::cos(a) * 9 * s, py = cy + std::sin(a) * 9 * s;
                Toon(cv, Circle(px, py, 2.4f * s), Hex(0xFFFFFF), kInk, 1.0f);
            }
            Toon(cv, Circle(cx, cy, 4 * s), Hex(0x7ACAFF), kInk, 1.0f);
            break;
        }
        case 7: {  // feather
            Shape vane = Rotated(Ellipse(cx, cy - 1 * s, 6.5f * s, 14 * s), cx, cy, 35);
            Toon(cv, vane, VGrad(cy - 14 * s, Hex(0xFFFFFF), cy + 12 * s, Hex(0x9AD8FF)), kInk, ow);
            auto a = P(-9, 12), b = P(7, -10);
            Fill(cv, Capsule(a.first, a.second, b.first, b.second, 1.0f * s), Hex(0x4A8AC8));
            break;
        }
        case 8: {  // red pepper
            Shape pep = Rotated(Union(Ellipse(cx, cy + 1 * s, 7 * s, 11 * s), poly({-5, 6, 5, 6, 2, 15, 0, 16})), cx, cy, 20);
            Toon(cv, pep, VGrad(cy - 10 * s, Hex(0xFF6A4A), cy + 14 * s, Hex(0xD02020)), kInk, ow);
            auto t = P(2, -11);
            Toon(cv, Capsule(t.first, t.second, t.first + 4 * s, t.second - 4 * s, 2.0f * s), Hex(0x4AB84A), kInk, 1.0f);
            Fill(cv, Rotated(Ellipse(cx - 2 * s, cy - 3 * s, 2 * s, 5 * s), cx, cy, 20), WithAlpha(Hex(0xFFFFFF), 0.55f));
            break;
        }
        default: {  // shooting star
            auto a = P(-14, 14), b = P(2, -2);
            Fill(cv, Capsule(a.first, a.second, b.first, b.second, 3.5f * s), WithAlpha(Hex(0xFFB0FF), 0.8f));
            Toon(cv, Star(cx + 3 * s, cy - 3 * s, 12 * s, 5.5f * s, 5, 10), VGrad(cy - 15 * s, Hex(0xFFF8A0), cy + 9 * s, Hex(0xFFB020)),
                 kInk, ow);
        }
    }
}

void DrawCoinsAndItems(Canvas& cv, const ImageEntry& img) {
    const char* grids[3] = {"coin_yellow", "coin_red", "coin_blue"};
    const int firsts[3] = {1, 7, 13};
    const float squash[4] = {1.0f, 0.55f, 0.12f, -0.55f};
    for (int c = 0; c < 3; ++c)
        for (int f = 0; f < 4; ++f) {
            const Rect& r = img.R(grids[c], firsts[c] + f);
            DrawCoin(cv, r.x + 20.0f, r.y + 20.5f, 14.5f, squash[f], c);
        }
    for (int w = 1; w <= 9; ++w) {
        const Rect& r = img.R("item", w);
        float cx = r.x + 20.5f, cy = r.y + 20.5f;
        Fill(cv, Circle(cx, cy, 17.5f), Radial(cx, cy, 17.5f, WithAlpha(Hex(0xFFFFFF), 0.7f), WithAlpha(Hex(0xFFF4A0), 0.0f)));
        cv.SetClip(r.x + 2, r.y + 2, 36, 36);
        DrawItem(cv, w, cx, cy, 14.5f);
        cv.ResetClip();
    }
}

}  // namespace db
