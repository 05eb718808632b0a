// A small vector painter for the game's pictures: signed-distance shapes
// filled with anti-aliased edges, gradients, cartoon outlines, and text
// rendered with FreeType.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image.h"

namespace db {

struct Col {
    float r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

Col Hex(uint32_t rgb, float a = 1.0f);
Col Mix(const Col& a, const Col& b, float t);
Col Lighter(const Col& c, float t);  // towards white
Col Darker(const Col& c, float t);   // towards black
Col WithAlpha(const Col& c, float a);

// Premultiplied float canvas. Pixel (x, y) covers [x, x + 1) x [y, y + 1);
// shapes are sampled at pixel centres.
class Canvas {
public:
    Canvas(int w, int h);
    int W() const { return w_; }
    int H() const { return h_; }
    // Source-over with the straight colour c at coverage cov (0..1).
    void Blend(int x, int y, const Col& c, float cov);
    Col Get(int x, int y) const;  // straight alpha
    void Set(int x, int y, const Col& c);
    // Clears a rectangle to transparent.
    void ClearRect(int x, int y, int w, int h);
    // Limits later drawing to a rectangle (reset with ResetClip).
    void SetClip(int x, int y, int w, int h);
    void ResetClip();
    void GetClip(int& x0, int& y0, int& x1, int& y1) const;
    Image ToImage() const;
    // Copies (and blends over) a rectangle of another canvas.
    void Paste(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, float alpha = 1.0f);

private:
    int w_, h_;
    int cx0_, cy0_, cx1_, cy1_;
    std::vector<float> p_;
};

using SdfFn = std::function<float(float, float)>;
using PaintFn = std::function<Col(float, float)>;

struct Shape {
    SdfFn d;                       // negative inside, in pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds
};

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundRect(float x, float y, float w, float h, float r);
Shape Box(float x, float y, float w, float h);
Shape Capsule(float x0, float y0, float x1, float y1, float r);
Shape Polygon(const std::vector<float>& xy);  // x0, y0, x1, y1, ...
Shape Star(float cx, float cy, float rOut, float rIn, int points, float turnDeg = 0);
Shape Union(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Grow(const Shape& s, float by);  // by < 0 shrinks
Shape Rotated(const Shape& s, float cx, float cy, float deg);
Shape Moved(const Shape& s, float dx, float dy);
// A band under a height curve: inside where y > top(x) (and x in [x0, x1)).
Shape Under(float x0, float x1, float yBottom, std::function<float(float)> top);

PaintFn Solid(const Col& c);
PaintFn VGrad(float y0, const Col& c0, float y1, const Col& c1);
PaintFn HGrad(float x0, const Col& c0, float x1, const Col& c1);
PaintFn Radial(float cx, float cy, float r, const Col& c0, const Col& c1);

void Fill(Canvas& cv, const Shape& s, const PaintFn& paint);
void Fill(Canvas& cv, const Shape& s, const Col& c);
// Outline colour under the shape, grown by width, then the shape itself.
void Toon(Canvas& cv, const Shape& s, const PaintFn& paint, const Col& outline, float width);
void Toon(Canvas& cv, const Shape& s, const Col& fill, const Col& outline, float width);
void Stroke(Canvas& cv, const Shape& s, float width, const Col& c);
void FillRect(Canvas& cv, int x, int y, int w, int h, const Col& c);
void FillRectPaint(Canvas& cv, int x, int y, int w, int h, const PaintFn& paint);

// Text ------------------------------------------------------------------

enum class FontId { Gothic, GothicP, Sans, SansBold };

// Font files come from the machine's font packages (IPA Gothic, DejaVu);
// SetFontPath points one elsewhere. Drawing text throws when a font cannot
// be opened.
void SetFontPath(FontId id, const std::string& path);

struct TextStyle {
    PaintFn fill = Solid(Hex(0xFFFFFF));
    Col outline = Hex(0x000000, 0);
    float outlineWidth = 0;
    Col shadow = Hex(0x000000, 0);
    float shadowDx = 0, shadowDy = 0;
    Col outline2 = Hex(0x000000, 0);  // a second, wider outline under the first
    float outline2Width = 0;
    float tracking = 0;               // extra pixels between glyphs
    float bold = 0;                   // thickens the strokes by this many pixels
};

enum class Align { Left, Centre, Right };

struct TextInk {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // where the ink landed
};

// Draws one line of UTF-8 text of the given pixel size so that its ink is
// centred vertically on cy and placed horizontally at x by align.
TextInk DrawText(Canvas& cv, FontId font, float size, const std::string& text, float x, float cy, Align align,
                 const TextStyle& style);
// The largest size up to maxSize at which the text's ink fits w x h.
float FitText(FontId font, float maxSize, const std::string& text, float w, float h, float tracking = 0);
// Ink width and height of a line at a size.
void MeasureText(FontId font, float size, const std::string& text, float& w, float& h, float tracking = 0);
// Draws text fitted and centred in a box.
TextInk DrawTextInBox(Canvas& cv, FontId font, float maxSize, const std::string& text, float x, float y, float w,
                      float h, const TextStyle& style);

std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace db
