// The moving objects: bumpers in four colours by how they move, the spinning
// star bumper, four walkers facing both ways, and the large weight.
#include <cmath>

#include "art.h"

namespace db {

using namespace look;

namespace {

// Paints sprites into the rectangles that an ImageEntry reserves on one shared canvas.
// DrawMovingObjects is the entry point: it looks up each rectangle by id and index and hands a
// position inside it to a helper that builds the picture from simple shapes. The helpers paint
// back to front, so the order of their calls decides what covers what. Walkers and the weight are
// drawn under a clip that is lifted after each one; bumpers and the star have no clip, so only
// their sizes keep them in place.
void Bumper(Canvas& cv, float cx, float cy, int frame, const Col& colour) {
    // A round pinball cap seen from the side: a dark skirt, a white ring
    // and a coloured dome that swells on the middle frame.
    const float swell[3] = {0.0f, 1.3f, 0.6f};
    // frame must be 0 to 2; the radius becomes 15.5, 16.8 or 16.1, and nearly all sizes below
    // scale with it.
    float r = 15.5f + swell[frame];
    Toon(cv, Ellipse(cx, cy + 5, r, r * 0.62f), Darker(colour, 0.45f), kInk, 1.5f);
    Toon(cv, Ellipse(cx, cy + 1, r, r * 0.62f), Hex(0xFFFFFF), kInk, 1.5f);
    for (int i = 0; i < 8; ++i) {
        float a = i * 45.0f * 3.14159265f / 180.0f;
        Fill(cv, Circle(cx + std::cos(a) * r * 0.82f, cy + 1 + std::sin(a) * r * 0.5f, 1.6f), colour);
    }
    float dr = r * 0.62f;
    // The box ends at cy + 0.45 * dr and cuts the circle flat there, so the dome seems to sit on
    // the ring.
    Shape dome = Intersect(Circle(cx, cy + 1, dr), Box(cx - dr - 1, cy - dr - 1, 2 * dr + 2, dr + 1 + dr * 0.45f));
    Toon(cv, dome, Radial(cx - dr * 0.35f, cy - dr * 0.5f, dr * 1.6f, Lighter(colour, 0.55f), colour), kInk, 1.5f);
    Fill(cv, Ellipse(cx - dr * 0.35f, cy - dr * 0.45f, dr * 0.28f, dr * 0.18f), WithAlpha(Hex(0xFFFFFF), 0.85f));
    if (frame == 1)
        for (int i = 0; i < 3; ++i) {
            // y grows downwards, so -150, -90 and -30 degrees fan the three dashes out above the
            // dome.
            float a = (-150.0f + i * 60.0f) * 3.14159265f / 180.0f;
            Fill(cv, Capsule(cx + std::cos(a) * (dr + 3), cy + std::sin(a) * (dr + 3), cx + std::cos(a) * (dr + 6.5f),
                             cy + std::sin(a) * (dr + 6.5f), 1.1f),
                 Hex(0xFFFFFF));
        }
}

// look shifts the pupil sideways. At -1 or +1 its far edge reaches 0.35r + 0.42r = 0.77r, just
// inside the white's 0.8r; a larger value would push it out.
void Eye(Canvas& cv, float x, float y, float r, float look) {
    Toon(cv, Ellipse(x, y, r * 0.8f, r), Hex(0xFFFFFF), kInk, 1.1f);
    Fill(cv, Ellipse(x + look * r * 0.35f, y + r * 0.1f, r * 0.42f, r * 0.55f), kInk);
    Fill(cv, Circle(x + look * r * 0.35f - r * 0.12f, y - r * 0.15f, r * 0.18f), Hex(0xFFFFFF));
}

// d = -1 facing left, +1 facing right.
void Walker(Canvas& cv, int kind, float cx, float cy, float d) {
    switch (kind) {
        case 17: {  // round beetle
            for (float f : {-7.0f, 6.0f}) Toon(cv, Ellipse(cx + f, cy + 14, 5, 3), Hex(0x4A2E20), kInk, 1.2f);
            Toon(cv, Ellipse(cx, cy + 2, 15, 13), VGrad(cy - 11, Hex(0xE07A3A), cy + 15, Hex(0xA8442A)), kInk, 1.5f);
            Fill(cv, Capsule(cx, cy - 10, cx, cy + 14, 0.9f), WithAlpha(kInk, 0.6f));
            for (float s : {-1.0f, 1.0f}) Fill(cv, Circle(cx + s * 7, cy + 4, 2.4f), WithAlpha(Hex(0x6A2A1A), 0.7f));
            Fill(cv, Ellipse(cx - 5, cy - 6, 4, 2.5f), WithAlpha(Hex(0xFFFFFF), 0.6f));
            Eye(cv, cx + d * 7, cy - 4, 4.5f, d);
            Eye(cv, cx + d * 13, cy - 3, 3.5f, d);
            break;
        }
        case 18: {  // careful caterpillar
            // Counts down so that the tail is painted first and each segment overlaps the one
            // behind it. Facing right, the centres are at cx - 11, cx - 2.5 and cx + 6, with the
            // middle one raised by 2.
            for (int i = 2; i >= 0; --i) {
                float x = cx - d * (i * 8.5f - 6), y = cy + 8 - (i == 1 ? 2 : 0);
                Toon(cv, Circle(x, y, 7.5f), VGrad(y - 7, Hex(0x8AE85A), y + 7, Hex(0x3AA040)), kInk, 1.4f);
                Fill(cv, Ellipse(x, y + 7, 2.5f, 1.6f), kInk);
            }
            float hx = cx + d * 9, hy = cy - 2;
            Toon(cv, Circle(hx, hy, 9), VGrad(hy - 9, Hex(0xA8F07A), hy + 9, Hex(0x4AB84A)), kInk, 1.5f);
            Fill(cv, Capsule(hx - 2, hy - 8, hx - 5, hy - 14, 0.9f), kInk);
            Fill(cv, Capsule(hx + 2, hy - 8, hx + 5, hy - 14, 0.9f), kInk);
            Fill(cv, Circle(hx - 5, hy - 14, 1.8f), Hex(0xFFD23C));
            Fill(cv, Circle(hx + 5, hy - 14, 1.8f), Hex(0xFFD23C));
            Eye(cv, hx + d * 3.5f, hy - 1, 3.6f, d);
            Fill(cv, Ellipse(hx + d * 5, hy + 4.5f, 2.2f, 1.3f), WithAlpha(Hex(0xFF6E9A), 0.7f));
            break;
        }
        case 19: {  // hopper
            for (float s : {-1.0f, 1.0f}) {
                Fill(cv, Capsule(cx + s * 6, cy + 8, cx + s * 9, cy + 16, 2.6f), kInk);
                Fill(cv, Capsule(cx + s * 6, cy + 8, cx + s * 9, cy + 16, 1.4f), Hex(0x3A8A3A));
                Toon(cv, Ellipse(cx + s * 10, cy + 16, 4.5f, 2.2f), Hex(0x3A8A3A), kInk, 1.0f);
            }
            Toon(cv, Ellipse(cx, cy + 1, 14, 12), VGrad(cy - 11, Hex(0x7AE07A), cy + 13, Hex(0x2E9A4A)), kInk, 1.5f);
            Fill(cv, Ellipse(cx, cy + 6, 9, 5.5f), Hex(0xD8F8B0));
            Eye(cv, cx + d * 2 - 5, cy - 9, 4.2f, d);
            Eye(cv, cx + d * 2 + 5, cy - 9, 4.2f, d);
            // Subtracting a slightly smaller circle set 1.5 higher leaves a crescent that is
            // thickest at the bottom; the box keeps only its lower half, a smile.
            Fill(cv, Intersect(Subtract(Circle(cx + d * 3, cy, 5), Circle(cx + d * 3, cy - 1.5f, 4.6f)), Box(cx - 10, cy, 20, 8)), kInk);
            break;
        }
        default: {  // spiked walker: cannot be knocked out
            float bx = cx - d * 2;
            // Seven spikes from -160 to -16 degrees. (nx, ny) is at right angles to the spike and
            // gives half its base width. The bases must come before the body, which covers them.
            for (int i = 0; i < 7; ++i) {
                float a = (-160.0f + i * 24.0f) * 3.14159265f / 180.0f;
                float ax = bx + std::cos(a) * 11, ay = cy + 2 + std::sin(a) * 11;
                float tx = bx + std::cos(a) * 18.5f, ty = cy + 2 + std::sin(a) * 18.5f;
                float nx = -std::sin(a) * 4.2f, ny = std::cos(a) * 4.2f;
                Toon(cv, Polygon({ax - nx, ay - ny, tx, ty, ax + nx, ay + ny}), Hex(0xF4F4FF), kInk, 1.2f);
            }
            for (float f : {-6.0f, 6.0f}) Toon(cv, Ellipse(cx + f, cy + 15, 4.5f, 2.6f), Hex(0x6A2A3A), kInk, 1.0f);
            Toon(cv, Ellipse(bx, cy + 4, 14, 11.5f), VGrad(cy - 8, Hex(0xFF6A6A), cy + 15, Hex(0xC0283A)), kInk, 1.5f);
            Fill(cv, Ellipse(cx + d * 7, cy + 7, 6.5f, 5.5f), Hex(0xFFD8C8));
            Fill(cv, Circle(cx + d * 12, cy + 6, 2.2f), kInk);
            Eye(cv, cx + d * 5, cy, 3.8f, d);
            // Angry brow.
            Fill(cv, Capsule(cx + d * 1.5f, cy - 5, cx + d * 8.5f, cy - 3, 1.1f), kInk);
        }
    }
}

void Heavy(Canvas& cv, float x, float y) {
    // 76 x 72 stone weight with iron bands and a scowl.
    float bx = x + 3, by = y + 5, w = 74, h = 72;
    Toon(cv, RoundRect(bx, by, w, h, 10), VGrad(by, Hex(0x9AA0B8), by + h, Hex(0x5A6078)), kInk, 2.0f);
    for (int i = 0; i < 9; ++i) {
        // fmod wraps the steps into a fixed scatter, the same on every run: i = 2 gives offsets 46
        // and 74 - 52 = 22. The margins keep spot centres 8 from the sides and 10 from top and
        // bottom.
        float px = bx + 8 + std::fmod(i * 23.0f, w - 16), py = by + 10 + std::fmod(i * 37.0f, h - 20);
        Fill(cv, Ellipse(px, py, 3.5f, 2.4f), WithAlpha(Hex(0x4A4E64), 0.5f));
    }
    for (float v : {by + 10, by + h - 14}) {
        Toon(cv, Box(bx + 1, v, w - 2, 6), Hex(0x4A4A5A), kInk, 1.2f);
        // The last rivet lands at 8 + 4 * 14.5 = 66, which is w - 8, so both ends have equal
        // margins.
        for (int i = 0; i < 5; ++i) Fill(cv, Circle(bx + 8 + i * 14.5f, v + 3, 1.5f), Hex(0xC8C8D8));
    }
    float ey = by + 34;
    for (float s : {-1.0f, 1.0f}) {
        float ex = bx + w / 2 + s * 15;
        Toon(cv, Ellipse(ex, ey, 8, 7), Hex(0xFFFFFF), kInk, 1.5f);
        // Subtracting s * 1.5 moves both pupils towards the middle of the face.
        Fill(cv, Circle(ex - s * 1.5f, ey + 1.5f, 3.6f), kInk);
        Fill(cv, Capsule(ex - s * 10, ey - 13, ex + s * 7, ey - 7, 2.2f), kInk);
    }
    Fill(cv, RoundRect(bx + w / 2 - 13, by + 48, 26, 6, 3), kInk);
    for (int i = 0; i < 4; ++i) Fill(cv, Box(bx + w / 2 - 10 + i * 6.0f, by + 48, 3, 3), Hex(0xFFFFFF));
    Fill(cv, RoundRect(bx + 6, by + 3, w - 12, 4, 2), WithAlpha(Hex(0xFFFFFF), 0.35f));
}

}  // namespace

void DrawMovingObjects(Canvas& cv, const ImageEntry& img) {
    struct Row {
        const char* id;
        uint32_t colour;
    };
    const Row rows[] = {{"bumper_h", 0xF0504A}, {"bumper_v", 0x3C8CF0}, {"bumper_c", 0x3CC060}, {"bumper_i", 0xA060E0}};
    for (const Row& row : rows)
        for (int f = 0; f < 3; ++f) {
            const Rect& r = img.R(row.id, f);
            // f picks both the rectangle and the swell, so the three rectangles of an id must
            // follow the animation order.
            Bumper(cv, r.x + 20.5f, r.y + 20.5f, f, Hex(row.colour));
        }
    for (int f = 0; f < 4; ++f) {
        const Rect& r = img.R("spinner", f);
        float cx = r.x + 20.5f, cy = r.y + 20.5f;
        Fill(cv, Circle(cx, cy, 16.5f), Radial(cx, cy, 16.5f, WithAlpha(Hex(0xFFF6A0), 0.8f), WithAlpha(Hex(0xFFF6A0), 0)));
        // A five-pointed star looks the same after 72 degrees, and 4 * 18 = 72, so the last frame
        // runs smoothly into the first.
        Toon(cv, Star(cx, cy, 16, 7.5f, 5, f * 18.0f), Radial(cx - 4, cy - 4, 18, Hex(0xFFF8B0), Hex(0xF0A020)), kInk, 1.5f);
        Fill(cv, Circle(cx, cy, 3), WithAlpha(Hex(0xFFFFFF), 0.9f));
    }
    for (int n = 0; n < 6; ++n) {
        const Rect& r = img.R("walker", n);
        // Keeps overhanging parts out of the surrounding pixels: the caterpillar's feelers reach
        // up to about r.y + 1.7, just past this edge.
        cv.SetClip(r.x + 2, r.y + 2, 36, 36);
        // Rectangles 0 to 2 hold kinds 17, 18 and 19 facing left, 3 to 5 the same kinds facing
        // right; n = 4 is kind 18 facing right.
        Walker(cv, 17 + n % 3, r.x + 20.5f, r.y + 19.5f, n < 3 ? -1.0f : 1.0f);
        cv.ResetClip();
    }
    for (int k = 0; k < 2; ++k) {
        const Rect& r = img.R(k == 0 ? "hard_walker_l" : "hard_walker_r");
        cv.SetClip(r.x + 2, r.y + 2, 36, 36);
        // 20 has no case of its own in Walker and reaches the default branch, the spiked one.
        Walker(cv, 20, r.x + 20.5f, r.y + 19.5f, k == 0 ? -1.0f : 1.0f);
        cv.ResetClip();
    }
    const Rect& h = img.R("heavy");
    cv.SetClip(h.x + 1, h.y + 1, 78, 78);
    // Heavy takes the rectangle's corner, not a centre as the other helpers do.
    Heavy(cv, static_cast<float>(h.x), static_cast<float>(h.y));
    cv.ResetClip();
}

}  // namespace db
