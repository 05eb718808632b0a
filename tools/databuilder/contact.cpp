/*
 * Turns one picture and its inventory entry into an annotated PNG for checking by eye. The picture
 * is blended over a checkerboard, then margin texels, rectangles, single texels and a caption are
 * painted on top in that order, so later marks cover earlier ones. All inventory positions are in
 * picture texels and are multiplied by the scale on the way to the canvas.
 */
#include "contact.h"

#include <algorithm>

#include "art.h"
#include "draw.h"

namespace db {

void WriteContactSheet(const ImageEntry& entry, const Image& pic, const std::string& dir) {
    // Small sheets are enlarged so that margins and labels can be read.
    int scale = std::max(pic.width, pic.height) <= 520 ? 2 : 1;
    // The extra 24 rows at the bottom hold the caption.
    Canvas cv(pic.width * scale, pic.height * scale + 24);
    for (int y = 0; y < cv.H(); ++y)
        for (int x = 0; x < cv.W(); ++x)
            cv.Set(x, y, ((x / 8 + y / 8) % 2) ? Hex(0xC8C8C8) : Hex(0x969696));
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.At(x, y);
            Col c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
            // Each texel becomes a scale x scale block; blending rather than setting lets the
            // checkerboard show through transparent parts.
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) cv.Blend(x * scale + dx, y * scale + dy, c, 1.0f);
        }
    // Margin texels in magenta so a cut or a leak shows.
    for (const TexelPos& t : MarginTexels(entry))
        if (pic.Alpha(t.x, t.y) != 0) FillRect(cv, t.x * scale, t.y * scale, scale, scale, Hex(0xFF00FF));
    const Col colours[] = {Hex(0xFF3030), Hex(0x20C0FF), Hex(0x30E040), Hex(0xFFB000), Hex(0xC040FF)};
    TextStyle label;
    label.fill = Solid(Hex(0xFFFFFF));
    label.outline = Hex(0x000000);
    label.outlineWidth = 1.5f;
    int i = 0;
    for (const Rect& r : entry.rects) {
        // Five colours in rotation, so rectangles that follow one another in the list differ.
        Col c = colours[i++ % 5];
        float x = static_cast<float>(r.x * scale), y = static_cast<float>(r.y * scale);
        float w = static_cast<float>(r.w * scale), h = static_cast<float>(r.h * scale);
        Stroke(cv, Box(x + 0.5f, y + 0.5f, w - 1, h - 1), 1.0f, c);
        std::string tag = r.id;
        // A height of 30 gives 9; anything under about 23 stays at 7 and anything over 40 at 12.
        float size = std::clamp(h * 0.3f, 7.0f, 12.0f);
        // A long id is cut at its own rectangle instead of running over its neighbours. The clip
        // has to be reset before the next outline is drawn.
        cv.SetClip(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
        DrawText(cv, FontId::Sans, size, tag, x + 2, y + size * 0.6f + 1, Align::Left, label);
        cv.ResetClip();
    }
    for (const Texel& t : entry.texels)
        Stroke(cv, Box(t.x * scale - 2.0f, t.y * scale - 2.0f, scale + 4.0f, scale + 4.0f), 1.0f, Hex(0xFFFF00));
    std::string caption = entry.file + "  " + std::to_string(entry.width) + " x " + std::to_string(entry.height) +
                          "  " + entry.what;
    DrawText(cv, FontId::GothicP, 14, caption, 4, static_cast<float>(pic.height * scale + 12), Align::Left, label);
    WriteBinaryFile(dir + "/" + entry.file, EncodePng(cv.ToImage()));
}

}  // namespace db
