// Plain stand-in pictures: every rectangle of the inventory as a flat box,
// so the game has complete data before its real pictures exist.
#include "art.h"

namespace db {

namespace {
// Fills in for the real drawing functions by sending most sheets through one helper, which boxes
// the listed rectangles, while backgrounds and full pages get a single flat colour.
void Placeholder(Canvas& cv, const ImageEntry& img) {
    int i = 0;
    for (const Rect& r : img.rects) {
        // Five colours in turn; skipped rectangles use up a turn too. The sum is one whole number,
        // so channels carry: the second colour is 0x50C110.
        Col c = Hex(0x40A0E0 + 0x102030 * static_cast<uint32_t>(i++ % 5));
        // Opaque rectangles are filled to their edges, others inset by 2 on each side, and clear
        // ones left untouched.
        if (r.opaque) FillRect(cv, r.x, r.y, r.w, r.h, c);
        else if (!r.clear) Fill(cv, RoundRect(r.x + 2.0f, r.y + 2.0f, r.w - 4.0f, r.h - 4.0f, 4), c);
    }
    // Comes last so that the boxes cannot cover these single pixels.
    for (const Texel& t : img.texels) cv.Set(t.x, t.y, Hex(0x101020));
}
}  // namespace

void DrawWorldBackground(Canvas& cv, int, int x0, int y0, int w, int h, bool) { FillRect(cv, x0, y0, w, h, Hex(0x80C0F0)); }
void DrawStageSelectPages(Canvas& cv, const ImageEntry& img) { FillRect(cv, 0, 0, img.width, img.height, Hex(0x80C0F0)); }
void DrawStageSelectSheet(Canvas& cv, const ImageEntry& img) { Placeholder(cv, img); }
void DrawGlyphSheet(Canvas& cv, const ImageEntry& img, const GlyphTable&) { Placeholder(cv, img); }
void DrawResultSheet(Canvas& cv, const ImageEntry& img) { Placeholder(cv, img); }
void DrawTitle(Canvas& cv, const ImageEntry& img) { Placeholder(cv, img); }
void DrawKeyConfig(Canvas& cv, const ImageEntry& img) { Placeholder(cv, img); }
void DrawGameOver(Canvas& cv, const ImageEntry& img) { Placeholder(cv, img); }
// No ImageEntry here, so the size comes from the canvas.
void DrawEpilogue(Canvas& cv, int) { FillRect(cv, 0, 0, cv.W(), cv.H(), Hex(0xF0D080)); }
void DrawEnding(Canvas& cv, const ImageEntry& img) { Placeholder(cv, img); }

}  // namespace db
