/*
 * Paints antialiased shapes and text into a float canvas in memory. A shape is a signed distance
 * function (negative inside) with a bounding box; Fill samples it at pixel centres, turns distance
 * into coverage and hands colour and coverage to Canvas::Blend, which applies the clip. Text takes
 * a second path: FreeType glyphs are gathered into a coverage mask, which is thickened for bold,
 * outlines and shadow and then blended the same way. Canvas pixels are premultiplied by alpha
 * until ToImage divides it out. Font faces are opened on first use and kept in one table shared by
 * all text calls.
 */
#include "draw.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace db {

Col Hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// The weight is not limited here: t outside 0..1 runs past both colours, so the gradients clamp it
// first.
Col Mix(const Col& a, const Col& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// White is given the alpha of c, so the mix changes the colour and leaves the opacity alone;
// Darker does the same with black.
Col Lighter(const Col& c, float t) { return Mix(c, Col{1, 1, 1, c.a}, t); }
Col Darker(const Col& c, float t) { return Mix(c, Col{0, 0, 0, c.a}, t); }
Col WithAlpha(const Col& c, float a) { return {c.r, c.g, c.b, a}; }

// Canvas ----------------------------------------------------------------

Canvas::Canvas(int w, int h) : w_(w), h_(h), cx0_(0), cy0_(0), cx1_(w), cy1_(h), p_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Source-over on premultiplied values. Half-covered red on opaque white gives a = 0.5 and (1, 0.5,
// 0.5) with alpha 0.5 + 1 x 0.5 = 1.
void Canvas::Blend(int x, int y, const Col& c, float cov) {
    // This is also the bounds check of the pixel array, since the clip is always kept within the
    // canvas.
    if (x < cx0_ || y < cy0_ || x >= cx1_ || y >= cy1_) return;
    float a = c.a * cov;
    if (a <= 0) return;
    if (a > 1) a = 1;
    float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    float k = 1.0f - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

// Returns straight colour, not premultiplied. Positions outside read the nearest edge pixel, and
// an empty pixel returns zeros rather than dividing by a zero alpha.
Col Canvas::Get(int x, int y) const {
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    const float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    if (d[3] <= 0) return {0, 0, 0, 0};
    return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

// Replaces the pixel, transparency included, and ignores the clip; only the canvas edge limits it.
// ClearRect works through it and so ignores the clip as well.
void Canvas::Set(int x, int y, const Col& c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    d[0] = c.r * c.a;
    d[1] = c.g * c.a;
    d[2] = c.b * c.a;
    d[3] = c.a;
}

void Canvas::ClearRect(int x, int y, int w, int h) {
    for (int yy = std::max(0, y); yy < std::min(h_, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(w_, x + w); ++xx) Set(xx, yy, {0, 0, 0, 0});
}

// Replaces the previous clip instead of narrowing it; code that nests clips must save the old one
// with GetClip. A rectangle wholly outside the canvas leaves an empty range, and Blend then drops
// every pixel.
void Canvas::SetClip(int x, int y, int w, int h) {
    cx0_ = std::max(0, x);
    cy0_ = std::max(0, y);
    cx1_ = std::min(w_, x + w);
    cy1_ = std::min(h_, y + h);
}

void Canvas::ResetClip() {
    cx0_ = 0;
    cy0_ = 0;
    cx1_ = w_;
    cy1_ = h_;
}

void Canvas::GetClip(int& x0, int& y0, int& x1, int& y1) const {
    x0 = cx0_;
    y0 = cy0_;
    x1 = cx1_;
    y1 = cy1_;
}

Image Canvas::ToImage() const {
    Image img(w_, h_);
    for (size_t i = 0; i < static_cast<size_t>(w_) * h_; ++i) {
        const float* s = &p_[i * 4];
        uint8_t* d = &img.rgba[i * 4];
        float a = std::clamp(s[3], 0.0f, 1.0f);
        int a8 = static_cast<int>(std::lround(a * 255.0f));
        d[3] = static_cast<uint8_t>(a8);
        // An alpha that rounds to 0 is written as four zero bytes, so invisible pixels carry no
        // stray colour and the division below never meets a zero.
        if (a8 == 0) {
            d[0] = d[1] = d[2] = 0;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Divides the alpha back out, and clamps because float rounding can push the result
            // just above 1.
            float v = std::clamp(s[k] / a, 0.0f, 1.0f);
            d[k] = static_cast<uint8_t>(std::lround(v * 255.0f));
        }
    }
    return img;
}

void Canvas::Paste(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, float alpha) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int xs = sx + x, ys = sy + y;
            // Without this skip, Get would clamp and smear the source's edge pixels outwards. The
            // target side is limited by the clip inside Blend.
            if (xs < 0 || ys < 0 || xs >= src.w_ || ys >= src.h_) continue;
            Blend(dx + x, dy + y, src.Get(xs, ys), alpha);
        }
}

// Shapes ----------------------------------------------------------------

Shape Circle(float cx, float cy, float r) {
    // The fields after the function are the bounds x0, y0, x1, y1, which Fill uses to choose the
    // pixels it visits.
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // An estimate of the distance, exact on the outline itself. For a circle of radius 10 at 15
    // from the centre, k0 = 1.5 and k1 = 0.15 give 1.5 x 0.5 / 0.15 = 5, the true distance.
    return {[=](float x, float y) {
                float px = (x - cx) / rx, py = (y - cy) / ry;
                float k0 = std::hypot(px, py);
                float k1 = std::hypot(px / rx, py / ry);
                // At the centre both lengths are 0 and the quotient has no value; the smaller
                // radius is the depth there.
                if (k1 <= 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape RoundRect(float x, float y, float w, float h, float r) {
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
    // A radius over half the shorter side would turn the inner box inside out, so it is cut down
    // to that.
    r = std::min({r, hx, hy});
    return {[=](float px, float py) {
                float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                // The first term measures points outside the inner box, the second is the negative
                // depth of points within it. With r = 0 this is the distance to a plain box.
                return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            x, y, x + w, y + h};
}

Shape Box(float x, float y, float w, float h) { return RoundRect(x, y, w, h, 0); }

Shape Capsule(float x0, float y0, float x1, float y1, float r) {
    return {[=](float px, float py) {
                float dx = x1 - x0, dy = y1 - y0;
                float len2 = dx * dx + dy * dy;
                // The nearest point on the segment as a fraction of its length. Equal end points
                // have no length and give t = 0, which makes the capsule a circle.
                float t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
                t = std::clamp(t, 0.0f, 1.0f);
                return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - r;
            },
            std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r};
}

// Takes x, y pairs in one flat list and closes the outline from the last point to the first. An
// empty list gives inverted bounds, so Fill paints nothing.
Shape Polygon(const std::vector<float>& v) {
    size_t n = v.size() / 2;
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        bx0 = std::min(bx0, v[2 * i]);
        bx1 = std::max(bx1, v[2 * i]);
        by0 = std::min(by0, v[2 * i + 1]);
        by1 = std::max(by1, v[2 * i + 1]);
    }
    return {[v, n](float px, float py) {
                float d = 1e30f;
                float s = 1.0f;
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    float vix = v[2 * i], viy = v[2 * i + 1], vjx = v[2 * j], vjy = v[2 * j + 1];
                    float ex = vjx - vix, ey = vjy - viy;
                    float wx = px - vix, wy = py - viy;
                    float len2 = ex * ex + ey * ey;
                    float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
                    float bx = wx - ex * t, by = wy - ey * t;
                    // Squared distances are compared so that the root is taken only once, at the
                    // end.
                    d = std::min(d, bx * bx + by * by);
                    bool c1 = py >= viy, c2 = py < vjy, c3 = ex * wy > ey * wx;
                    // The sign flips for each edge that a level ray from the point crosses. One
                    // end of the edge counts and the other does not, so a corner shared by two
                    // edges is not counted twice.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            bx0, by0, bx1, by1};
}

Shape Star(float cx, float cy, float rOut, float rIn, int points, float turnDeg) {
    std::vector<float> v;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the two radii, 180 / points degrees apart: 36 for five points.
        // The -90 puts the first tip at the top, as y grows downwards.
        float a = (turnDeg - 90.0f) * 3.14159265f / 180.0f + i * 3.14159265f / points;
        float r = (i % 2 == 0) ? rOut : rIn;
        v.push_back(cx + r * std::cos(a));
        v.push_back(cy + r * std::sin(a));
    }
    return Polygon(v);
}

Shape Union(const Shape& a, const Shape& b) {
    return {[a, b](float x, float y) { return std::min(a.d(x, y), b.d(x, y)); }, std::min(a.x0, b.x0),
            std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Shape Subtract(const Shape& a, const Shape& b) {
    // Taking b away cannot reach beyond a, so the bounds of a still hold.
    return {[a, b](float x, float y) { return std::max(a.d(x, y), -b.d(x, y)); }, a.x0, a.y0, a.x1, a.y1};
}

// For shapes that do not overlap, the bounds cross over and Fill has no pixels to visit.
Shape Intersect(const Shape& a, const Shape& b) {
    return {[a, b](float x, float y) { return std::max(a.d(x, y), b.d(x, y)); }, std::max(a.x0, b.x0),
            std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Shape Grow(const Shape& s, float by) {
    return {[s, by](float x, float y) { return s.d(x, y) - by; }, s.x0 - by, s.y0 - by, s.x1 + by, s.y1 + by};
}

// Positive angles turn clockwise on screen, because y grows downwards.
Shape Rotated(const Shape& s, float cx, float cy, float deg) {
    float a = deg * 3.14159265f / 180.0f;
    float c = std::cos(a), sn = std::sin(a);
    // Bounds: rotate the corners.
    float xs[4] = {s.x0, s.x1, s.x1, s.x0}, ys[4] = {s.y0, s.y0, s.y1, s.y1};
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (int i = 0; i < 4; ++i) {
        float dx = xs[i] - cx, dy = ys[i] - cy;
        float rx = cx + dx * c - dy * sn, ry = cy + dx * sn + dy * c;
        bx0 = std::min(bx0, rx);
        bx1 = std::max(bx1, rx);
        by0 = std::min(by0, ry);
        by1 = std::max(by1, ry);
    }
    return {[s, cx, cy, c, sn](float x, float y) {
                float dx = x - cx, dy = y - cy;
                // The point is turned back by the same angle and looked up in the unturned shape,
                // hence the signs opposite to those used for the corners.
                return s.d(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
            },
            bx0, by0, bx1, by1};
}

Shape Moved(const Shape& s, float dx, float dy) {
    return {[s, dx, dy](float x, float y) { return s.d(x - dx, y - dy); }, s.x0 + dx, s.y0 + dy, s.x1 + dx,
            s.y1 + dy};
}

// The area between the curve y = top(x) and yBottom. The height of the curve is unknown, so the
// upper bound is a far value that Fill cuts to the clip. The curve is also sampled a little
// outside x0..x1, so top must give a value there too.
Shape Under(float x0, float x1, float yBottom, std::function<float(float)> top) {
    return {[=](float x, float y) {
                float t = top(x);
                float slope = (top(x + 0.5f) - top(x - 0.5f));
                // Dividing by the slope's length turns the vertical gap into roughly the distance
                // at right angles, which keeps steep edges as soft as flat ones: at slope 1 a gap
                // of 10 counts as 7.07.
                float dv = (t - y) / std::sqrt(1.0f + slope * slope);
                return std::max({dv, y - yBottom, x0 - x, x - x1});
            },
            x0, -1e6f, x1, yBottom};
}

PaintFn Solid(const Col& c) {
    return [c](float, float) { return c; };
}

// The two ends must differ, since their difference is the divisor. Beyond them the end colours
// continue.
PaintFn VGrad(float y0, const Col& c0, float y1, const Col& c1) {
    return [=](float, float y) { return Mix(c0, c1, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

PaintFn HGrad(float x0, const Col& c0, float x1, const Col& c1) {
    return [=](float x, float) { return Mix(c0, c1, std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f)); };
}

PaintFn Radial(float cx, float cy, float r, const Col& c0, const Col& c1) {
    return [=](float x, float y) { return Mix(c0, c1, std::clamp(std::hypot(x - cx, y - cy) / r, 0.0f, 1.0f)); };
}

void Fill(Canvas& cv, const Shape& s, const PaintFn& paint) {
    int cx0, cy0, cx1, cy1;
    cv.GetClip(cx0, cy0, cx1, cy1);
    // Two spare pixels on each side take in the soft edge, which reaches half a pixel past the
    // outline.
    int x0 = std::max(cx0, static_cast<int>(std::floor(s.x0)) - 2);
    int y0 = std::max(cy0, static_cast<int>(std::floor(std::max(s.y0, -1e6f))) - 2);
    int x1 = std::min(cx1, static_cast<int>(std::ceil(s.x1)) + 2);
    int y1 = std::min(cy1, static_cast<int>(std::ceil(s.y1)) + 2);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Half covered on the outline, full from 0.5 inside, nothing from 0.5 outside. A box
            // on whole coordinates has its nearest pixel centres at exactly 0.5, so its edges come
            // out sharp.
            float cov = std::clamp(0.5f - s.d(px, py), 0.0f, 1.0f);
            if (cov > 0) cv.Blend(x, y, paint(px, py), cov);
        }
}

void Fill(Canvas& cv, const Shape& s, const Col& c) { Fill(cv, s, Solid(c)); }

// The outline is the grown shape filled whole, with the paint laid over it, so a translucent paint
// lets the outline colour show through.
void Toon(Canvas& cv, const Shape& s, const PaintFn& paint, const Col& outline, float width) {
    if (width > 0) Fill(cv, Grow(s, width), outline);
    Fill(cv, s, paint);
}

void Toon(Canvas& cv, const Shape& s, const Col& fill, const Col& outline, float width) {
    Toon(cv, s, Solid(fill), outline, width);
}

// The line is centred on the outline, half its width on each side.
void Stroke(Canvas& cv, const Shape& s, float width, const Col& c) {
    float hw = width / 2;
    Shape ring{[s, hw](float x, float y) { return std::fabs(s.d(x, y)) - hw; }, s.x0 - hw, s.y0 - hw, s.x1 + hw,
               s.y1 + hw};
    Fill(cv, ring, c);
}

// Whole pixels without soft edges. It blends, so the clip applies and a translucent colour mixes
// with what is there.
void FillRect(Canvas& cv, int x, int y, int w, int h, const Col& c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) cv.Blend(xx, yy, c, 1.0f);
}

void FillRectPaint(Canvas& cv, int x, int y, int w, int h, const PaintFn& paint) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) cv.Blend(xx, yy, paint(xx + 0.5f, yy + 0.5f), 1.0f);
}

// Text ------------------------------------------------------------------

namespace {

struct FontTable {
    FT_Library lib = nullptr;
    std::map<FontId, std::string> paths = {
        {FontId::Gothic, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
        {FontId::GothicP, "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
        {FontId::Sans, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {FontId::SansBold, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    std::map<FontId, FT_Face> faces;

    ~FontTable() {
        // Faces go first: FT_Done_FreeType frees those still open and would leave the handles here
        // dangling.
        for (auto& f : faces) FT_Done_Face(f.second);
        if (lib) FT_Done_FreeType(lib);
    }

    // The face returned is shared, and its size is whatever the last caller set; RenderMask sets
    // it anew each time.
    FT_Face Face(FontId id) {
        auto it = faces.find(id);
        if (it != faces.end()) return it->second;
        if (!lib && FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType does not start");
        FT_Face face = nullptr;
        if (FT_New_Face(lib, paths[id].c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot open font " + paths[id]);
        // Stored only once it has opened, so a font that failed is tried again on the next call.
        faces[id] = face;
        return face;
    }
};

FontTable& Fonts() {
    static FontTable table;
    return table;
}

// Coverage from 0 to 1, row by row. At returns 0 outside, which lets Dilate read past the border.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;  // ink bounds, exclusive ends
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return a[static_cast<size_t>(y) * w + x];
    }
};

// The first pass adds up the advances to size the mask, the second draws the glyphs. A character
// that fails to load is skipped in both, so the two passes agree.
Mask RenderMask(FontId font, float size, const std::string& text, float tracking, int pad) {
    FT_Face face = Fonts().Face(font);
    // FreeType takes sizes in 64ths of a point; at 72 dots per inch a point is a pixel, so size 14
    // is passed as 896.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72);
    std::vector<uint32_t> cps = DecodeUtf8(text);
    // First pass: advances.
    float pen = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (FT_Load_Char(face, cps[i], FT_LOAD_DEFAULT) != 0) continue;
        pen += face->glyph->advance.x / 64.0f + (i + 1 < cps.size() ? tracking : 0);
    }
    int asc = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    int desc = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0));
    Mask m;
    // The extra width of one text size leaves room for glyphs that reach past their advance.
    m.w = static_cast<int>(std::ceil(pen)) + 2 * pad + static_cast<int>(size);
    m.h = asc + desc + 2 * pad;
    m.a.assign(static_cast<size_t>(m.w) * m.h, 0.0f);
    float x = static_cast<float>(pad);
    int base = pad + asc;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (FT_Load_Char(face, cps[i], FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // The glyph lands on a whole pixel while x keeps its fraction, so rounding errors do not
        // add up along the line.
        int gx = static_cast<int>(std::lround(x)) + g->bitmap_left;
        int gy = base - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned c = 0; c < g->bitmap.width; ++c) {
                int px = gx + static_cast<int>(c), py = gy + static_cast<int>(r);
                if (px < 0 || py < 0 || px >= m.w || py >= m.h) continue;
                float v = g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + c] / 255.0f;
                float& d = m.a[static_cast<size_t>(py) * m.w + px];
                // Glyphs that touch add their coverage, capped at full.
                d = std::min(1.0f, d + v);
            }
        x += g->advance.x / 64.0f + tracking;
    }
    m.ix0 = m.w;
    m.iy0 = m.h;
    m.ix1 = 0;
    m.iy1 = 0;
    for (int yy = 0; yy < m.h; ++yy)
        for (int xx = 0; xx < m.w; ++xx)
            if (m.At(xx, yy) > 0.02f) {
                m.ix0 = std::min(m.ix0, xx);
                m.iy0 = std::min(m.iy0, yy);
                m.ix1 = std::max(m.ix1, xx + 1);
                m.iy1 = std::max(m.iy1, yy + 1);
            }
    // Text without ink, such as an empty string or spaces, gets an empty box instead of the
    // inverted starting values.
    if (m.ix1 <= m.ix0) m.ix0 = m.iy0 = m.ix1 = m.iy1 = 0;
    return m;
}

// Every pixel takes the strongest neighbour within r, weighted by a soft-edged disc. The mask does
// not get larger, so the caller must have padded it by at least r, and the ink bounds are copied
// unchanged.
Mask Dilate(const Mask& m, float r) {
    Mask out = m;
    int ir = static_cast<int>(std::ceil(r)) + 1;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int dy = -ir; dy <= ir; ++dy)
                for (int dx = -ir; dx <= ir; ++dx) {
                    float v = m.At(x + dx, y + dy);
                    if (v <= best) continue;
                    // With r = 1.5 a neighbour at distance 1 counts fully, a diagonal one at 1.41
                    // counts 0.59 and one at 2 not at all.
                    float w = std::clamp(r + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
                    best = std::max(best, v * w);
                }
            out.a[static_cast<size_t>(y) * m.w + x] = best;
        }
    return out;
}

void BlendMask(Canvas& cv, const Mask& m, int ox, int oy, const PaintFn& paint) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float v = m.a[static_cast<size_t>(y) * m.w + x];
            if (v <= 0) continue;
            int px = ox + x, py = oy + y;
            // The paint is asked in canvas coordinates, so a gradient lines up with one used for
            // shapes.
            cv.Blend(px, py, paint(px + 0.5f, py + 0.5f), v);
        }
}

}  // namespace

// Has an effect only before the font is first used, because Face keeps the opened face and does
// not look at the path again.
void SetFontPath(FontId id, const std::string& path) { Fonts().paths[id] = path; }

// The lead byte tells how many bytes follow, and each adds 6 bits. C3 A9 gives 3 from the lead,
// then (3 << 6) | 0x29 = 0xE9. A wrong lead or following byte throws.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else throw std::runtime_error("bad UTF-8 text: " + s);
        // For a character of several bytes, the last one must still lie within the string.
        if (i + extra >= s.size() + (extra ? 0 : 1) && extra) throw std::runtime_error("short UTF-8 text: " + s);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) throw std::runtime_error("bad UTF-8 text: " + s);
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Measures the visible ink, not the advances, and leaves out bold, outlines and shadow.
void MeasureText(FontId font, float size, const std::string& text, float& w, float& h, float tracking) {
    Mask m = RenderMask(font, size, text, tracking, 2);
    w = static_cast<float>(m.ix1 - m.ix0);
    h = static_cast<float>(m.iy1 - m.iy0);
}

float FitText(FontId font, float maxSize, const std::string& text, float w, float h, float tracking) {
    // Goes down in half steps, rendering the text at each size. If nothing above 6 fits, 6 is
    // returned unmeasured, so the text can still overflow the box.
    for (float s = maxSize; s > 6; s -= 0.5f) {
        float tw, th;
        MeasureText(font, s, text, tw, th, tracking);
        if (tw <= w && th <= h) return s;
    }
    return 6;
}

// Both x and cy refer to the ink: x is its left edge, centre or right edge, and cy the middle of
// its height, so the baseline moves with the letters used. The returned box includes bold but
// neither outlines nor shadow.
TextInk DrawText(Canvas& cv, FontId font, float size, const std::string& text, float x, float cy, Align align,
                 const TextStyle& st) {
    // Dilate cannot enlarge a mask, so the room for outlines has to be there from the start.
    int pad = static_cast<int>(std::ceil(std::max({st.outlineWidth, st.outline2Width, 0.0f}))) + 4 +
              static_cast<int>(std::ceil(std::max(std::fabs(st.shadowDx), std::fabs(st.shadowDy))));
    Mask m = RenderMask(font, size, text, st.tracking, pad + static_cast<int>(std::ceil(st.bold)));
    if (st.bold > 0) {
        m = Dilate(m, st.bold);
        int b = static_cast<int>(std::ceil(st.bold));
        // Dilate leaves the ink bounds as they were, so they are widened here by the bold radius,
        // rounded up.
        m.ix0 -= b;
        m.iy0 -= b;
        m.ix1 += b;
        m.iy1 += b;
    }
    float inkW = static_cast<float>(m.ix1 - m.ix0), inkH = static_cast<float>(m.iy1 - m.iy0);
    float left = align == Align::Left ? x : align == Align::Centre ? x - inkW / 2 : x - inkW;
    int ox = static_cast<int>(std::lround(left)) - m.ix0;
    int oy = static_cast<int>(std::lround(cy - inkH / 2)) - m.iy0;
    float outer = std::max(st.outlineWidth, st.outline2Width);
    if (st.shadow.a > 0) {
        // The shadow is cast by the outlined text, not just by the letters. Its offset is cut to
        // whole pixels: 1.5 becomes 1.
        Mask sh = outer > 0 ? Dilate(m, outer) : m;
        BlendMask(cv, sh, ox + static_cast<int>(st.shadowDx), oy + static_cast<int>(st.shadowDy), Solid(st.shadow));
    }
    // Painted before the first outline, so it shows only where it is the wider of the two.
    if (st.outline2.a > 0 && st.outline2Width > 0) BlendMask(cv, Dilate(m, st.outline2Width), ox, oy, Solid(st.outline2));
    if (st.outline.a > 0 && st.outlineWidth > 0) BlendMask(cv, Dilate(m, st.outlineWidth), ox, oy, Solid(st.outline));
    BlendMask(cv, m, ox, oy, st.fill);
    return {static_cast<float>(ox + m.ix0), static_cast<float>(oy + m.iy0), static_cast<float>(ox + m.ix1),
            static_cast<float>(oy + m.iy1)};
}

TextInk DrawTextInBox(Canvas& cv, FontId font, float maxSize, const std::string& text, float x, float y, float w,
                      float h, const TextStyle& st) {
    // FitText measures bare letters, so outline and bold are taken off for both sides: an outline
    // of 1.5 with bold 0.5 costs 4 pixels each way.
    float room = 2 * (std::max(st.outlineWidth, st.outline2Width) + st.bold);
    float size = FitText(font, maxSize, text, w - room - std::fabs(st.shadowDx), h - room - std::fabs(st.shadowDy),
                         st.tracking);
    return DrawText(cv, font, size, text, x + w / 2, y + h / 2, Align::Centre, st);
}

}  // namespace db
