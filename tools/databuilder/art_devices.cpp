// Device cells, by object code: what a stage's springs, conveyors, panels,
// drafts, hazards, gates and goal look like. The goal pole and the drafts
// repeat their edge into the cell's first column and row, so stacked cells
// join; every other cell keeps them empty. Codes that the map scan takes
// out of the map (coins, items, the start, spawn points) and codes without
// a meaning stay empty.
#include <cmath>

#include "art.h"

namespace db {

using namespace look;

namespace {

// Turns degrees into radians for the conveyor's roller spokes and the corners of the stop sign.
constexpr float kPi = 3.14159265f;

// Local coordinates for one picture: u and v run from 0 to 39 over the content area, with v
// growing downward, so 19.5 is the middle. The canvas is held by reference, so a Cell must not
// outlive the call that made it.
struct Cell {
    Canvas& cv;
    float x, y;  // content origin: the cell's second column and row
    float X(float u) const { return x + u; }
    float Y(float v) const { return y + v; }
};

// Three layers from the back: an ink slab, a body set in by 1.5 so the ink stays visible as a rim,
// and a pale gloss strip near the top. The body's corner radius is r - 1 to follow the rim, so r
// has to stay above 1; callers use 4 to 6.
void Block(const Cell& c, const Col& top, const Col& bottom, float r = 6) {
    Fill(c.cv, RoundRect(c.X(1), c.Y(1), 37, 37, r), kInk);
    Fill(c.cv, RoundRect(c.X(2.5f), c.Y(2.5f), 34, 34, r - 1), VGrad(c.Y(2), top, c.Y(36), bottom));
    Fill(c.cv, RoundRect(c.X(5), c.Y(4), 29, 4, 2), WithAlpha(Hex(0xFFFFFF), 0.4f));
}

// The point (u, v) is the middle and s the half height. Pointing right with s = 8, the mark runs
// from u - 4 to the tip at u + 4.8, with v - 8 and v + 8 as its outer corners. Setting d to -1
// mirrors every horizontal offset, so both directions share one outline.
void Chevron(const Cell& c, float u, float v, float s, bool right, const Col& col, float alpha = 1) {
    float d = right ? 1 : -1;
    Shape ch = Polygon({c.X(u - d * s * 0.5f), c.Y(v - s), c.X(u + d * s * 0.05f), c.Y(v - s), c.X(u + d * s * 0.6f), c.Y(v),
                        c.X(u + d * s * 0.05f), c.Y(v + s), c.X(u - d * s * 0.5f), c.Y(v + s), c.X(u + d * s * 0.05f), c.Y(v)});
    Fill(c.cv, Grow(ch, 1.2f), WithAlpha(kInk, alpha));
    Fill(c.cv, ch, WithAlpha(col, alpha));
}

// The spikes are built once, standing on the cell floor, and both parts are then turned about the
// cell's middle by the same angle. Keep the two centres equal, or spikes and base come apart on
// the turned versions.
void Spikes(const Cell& c, float turnDeg) {
    float cx = c.X(19.5f), cy = c.Y(19.5f);
    // A shape that is far outside everywhere, used only to have something to assign to. The first
    // spike replaces it instead of joining it, which keeps its zero bounds out of the union.
    Shape all{[](float, float) { return 1e9f; }, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The feet start at 3.5, 14.5 and 25.5 and are 11 wide, so neighbours touch and the row
        // ends at 36.5.
        float u = 3.5f + i * 11.0f;
        Shape s = Polygon({c.X(u), c.Y(37), c.X(u + 5.5f), c.Y(13), c.X(u + 11), c.Y(37)});
        all = i == 0 ? s : Union(all, s);
    }
    Shape base = Box(c.X(1), c.Y(33), 37, 5);
    // The base goes down first because the spikes reach v = 37, inside its band from 33 to 38, and
    // have to cover it.
    Toon(c.cv, Rotated(base, cx, cy, turnDeg), Hex(0x6A6A80), kInk, 1.5f);
    Toon(c.cv, Rotated(all, cx, cy, turnDeg), [=](float x, float y) {
        // Light on the left flank of each spike.
        float u = std::fmod(x - c.x + 100.0f, 11.0f);
        (void)y;
        return u < 5.0f ? Hex(0xF4F4FF) : Hex(0xB8B8D0);
    }, kInk, 1.5f);
}

void Flag(const Cell& c, const Col& cloth, bool up, bool glow) {
    // The glow comes first so that pole and cloth lie over it. It fades to zero alpha at its own
    // radius and so shows no edge; its top at v = -2 is cut by the cell's clip.
    if (glow) Fill(c.cv, Circle(c.X(20), c.Y(14), 16), Radial(c.X(20), c.Y(14), 16, WithAlpha(Hex(0xFFF6A0), 0.8f), WithAlpha(Hex(0xFFF6A0), 0)));
    Toon(c.cv, Box(c.X(9), c.Y(4), 3.5f, 33), Hex(0xE8E8F0), kInk, 1.2f);
    Toon(c.cv, Ellipse(c.X(11), c.Y(36), 8, 2.5f), Hex(0x8A8AA0), kInk, 1.2f);
    // The cloth is 13 high, so it fills v 4 to 17 when raised and 18 to 31 when lowered.
    float top = up ? 4 : 18;
    Shape cl = Polygon({c.X(12.5f), c.Y(top), c.X(34), c.Y(top + 6), c.X(12.5f), c.Y(top + 13)});
    Toon(c.cv, cl, cloth, kInk, 1.5f);
    Toon(c.cv, Circle(c.X(10.7f), c.Y(3.5f), 3), kGold, kInk, 1.0f);
}

// Callers pass frames 0 to 2. A belt mark moves 4 a frame and marks stand 12 apart, so a fourth
// frame would match the first and the three loop without a jump.
void Conveyor(const Cell& c, bool right, int frame) {
    Toon(c.cv, RoundRect(c.X(1), c.Y(6), 37, 26, 13), Hex(0x4A4A5E), kInk, 1.5f);
    Fill(c.cv, RoundRect(c.X(4), c.Y(9), 31, 20, 10), Hex(0x2E2E3C));
    // Belt marks move with the frame.
    for (int k = -1; k < 4; ++k) {
        // Starting at k = -1 and running to 3 gives spare marks beyond both ends, so the window
        // stays filled whichever way they shift. In frame 2 the first mark starts from 0 going
        // right and from -16 going left.
        float u = 4 + k * 12.0f + (right ? frame * 4.0f : -frame * 4.0f);
        // Marks are cut to the dark inner belt, 31 by 20 from (4, 9), so that those entering or
        // leaving do not spill over the rim.
        c.cv.SetClip(static_cast<int>(c.X(4)), static_cast<int>(c.Y(9)), 31, 20);
        Chevron(c, u + 4, 19, 6, right, right ? Hex(0xFFD23C) : Hex(0x6AD0FF));
        c.cv.ResetClip();
    }
    // The rollers are drawn after the marks, which therefore seem to pass beneath them.
    for (float u : {8.0f, 31.0f}) {
        Toon(c.cv, Circle(c.X(u), c.Y(19), 4.5f), Hex(0xB0B0C8), kInk, 1.0f);
        // The spoke turns 40 degrees a frame. With v growing downward a positive angle turns
        // clockwise, which suits a belt whose top runs right; the sign flips for the other way.
        float a = (right ? 1 : -1) * frame * 40.0f * kPi / 180.0f;
        Fill(c.cv, Capsule(c.X(u) - 3 * std::cos(a), c.Y(19) - 3 * std::sin(a), c.X(u) + 3 * std::cos(a), c.Y(19) + 3 * std::sin(a), 0.8f), kInk);
    }
}

// The level, 1 to 3, picks the colour and is also the number of chevrons. Any level other than 1
// or 2 gets the red base.
void SpeedPanel(const Cell& c, bool right, int level) {
    Col base = level == 1 ? Hex(0x58C84A) : level == 2 ? Hex(0xF0A030) : Hex(0xF0504A);
    Block(c, Lighter(base, 0.3f), Darker(base, 0.15f), 5);
    for (int i = 0; i < level; ++i) {
        // Centres the row on 19.5 with a spacing of 9: level 1 gives 19.5, level 2 gives 15 and
        // 24, level 3 gives 10.5, 19.5 and 28.5. Each chevron is then moved 2 back from the way it
        // points.
        float u = 19.5f + (i - (level - 1) / 2.0f) * 9.0f;
        Chevron(c, u - (right ? 2.0f : -2.0f), 19.5f, 8, right, Hex(0xFFFFFF));
    }
}

void Draft(const Cell& c, bool up, int frame) {
    Col tint = up ? Hex(0xB8F0FF) : Hex(0x9A8AE0);
    Fill(c.cv, Box(c.X(0), c.Y(0), 39, 39), WithAlpha(tint, 0.25f));
    // The tint fills the cell (its first row and column repeat it, so drafts
    // join); the streaks keep off the first row, which the cell above on the
    // sheet gains when read a texel lower.
    c.cv.SetClip(static_cast<int>(c.x), static_cast<int>(c.y) + 1, 39, 38);
    for (int k = 0; k < 3; ++k) {
        // Lanes lie at 7, 19.5 and 32, evenly about the middle.
        float u = 7 + k * 12.5f;
        for (int j = 0; j < 3; ++j) {
            // Streaks travel 13 texels a frame, one lane a little behind the next.
            float v = std::fmod(j * 13.0f + frame * 13.0f + k * 6.0f, 39.0f);
            if (up) v = 39 - v;
            // With its round ends a streak reaches 5.3 either side of v, so one at v = 0 starts
            // above the cell and relies on the clip set before the loop.
            Fill(c.cv, Capsule(c.X(u), c.Y(v - 4), c.X(u), c.Y(v + 4), 1.3f), WithAlpha(Hex(0xFFFFFF), 0.75f));
        }
    }
    c.cv.ResetClip();
    // For an updraft the arrowhead has its base at v = 9 and its tip at 3; for a downdraft the
    // base is at 30 and the tip at 36. It is drawn after the streaks so that they never cross it.
    float v = up ? 6 : 33, d = up ? -1 : 1;
    Shape head = Polygon({c.X(13), c.Y(v - d * 3), c.X(19.5f), c.Y(v + d * 3), c.X(26), c.Y(v - d * 3)});
    Fill(c.cv, Grow(head, 1.2f), WithAlpha(up ? Hex(0x2A7AB0) : Hex(0x4A3A90), 0.9f));
    Fill(c.cv, head, Hex(0xFFFFFF));
}

// A spring fixed to one wall, pushing away from it. squeeze 0 relaxed .. 2.
void WallSpring(const Cell& c, bool pushRight, int squeeze) {
    float base = pushRight ? 2 : 33;              // the wall plate
    // The moving plate's left edge is at 31, 23 or 15 when pushing right and at 4, 12 or 20 when
    // pushing left, for squeeze 0, 1 and 2.
    float plate = pushRight ? 31.0f - squeeze * 8.0f : 4.0f + squeeze * 8.0f;
    Toon(c.cv, Box(c.X(base), c.Y(2), 4, 35), Hex(0x8A8AA0), kInk, 1.2f);
    // The coil spans the gap between the two plates, measured left to right in both directions.
    // Its length is 25, 17 or 9 as the squeeze grows, the same for either wall.
    float a = pushRight ? base + 4 : plate + 4, b = pushRight ? plate : base;
    int turns = 4;
    for (int i = 0; i < turns * 2; ++i) {
        // Eight legs make the zigzag. Even legs go down from 8 to 31 and odd ones back up, so each
        // begins exactly where the last one ended.
        float u0 = a + (b - a) * i / (turns * 2.0f), u1 = a + (b - a) * (i + 1) / (turns * 2.0f);
        float v0 = i % 2 ? 31 : 8, v1 = i % 2 ? 8 : 31;
        // Ink and wire are drawn leg by leg, so the outline of each leg crosses over the one
        // before it.
        Fill(c.cv, Capsule(c.X(u0), c.Y(v0), c.X(u1), c.Y(v1), 2.4f), kInk);
        Fill(c.cv, Capsule(c.X(u0), c.Y(v0), c.X(u1), c.Y(v1), 1.3f), Hex(0xD8D8E8));
    }
    // The plate comes last and hides the end of the coil, which reaches a little under it when
    // pushing left.
    Toon(c.cv, RoundRect(c.X(plate), c.Y(3), 5, 33, 2), squeeze == 2 ? Hex(0xFF6A4A) : Hex(0xF0504A), kInk, 1.5f);
}

void Crumble(const Cell& c, int stage) {
    // stage 0 intact, 1 touched, 2..5 falling apart.
    Col top = Hex(0xE8B878), bottom = Hex(0xB07A40);
    // Stage 1 keeps the whole block and only adds cracks, so its outline does not change until the
    // block breaks up at stage 2.
    if (stage <= 1) {
        Block(c, top, bottom, 4);
        for (int i = 0; i < 3; ++i) Fill(c.cv, Circle(c.X(10 + i * 9.5f), c.Y(27), 2), WithAlpha(Hex(0x7A4A20), 0.7f));
        if (stage == 1) {
            Fill(c.cv, Capsule(c.X(8), c.Y(6), c.X(17), c.Y(18), 1.0f), kInk);
            Fill(c.cv, Capsule(c.X(17), c.Y(18), c.X(14), c.Y(30), 1.0f), kInk);
            Fill(c.cv, Capsule(c.X(28), c.Y(5), c.X(24), c.Y(20), 1.0f), kInk);
        }
        return;
    }
    int parts = 4;
    // From stage 2 to stage 5 the drop grows from 5 to 20 while the alpha falls from 1 to 0.34.
    float drop = (stage - 1) * 5.0f;
    float alpha = 1.0f - (stage - 2) * 0.22f;
    for (int i = 0; i < parts; ++i) {
        // The low bit of i picks the column and i / 2 the row. Pieces start at 2.5 and 20 and are
        // 15 wide, leaving a gap of 2.5 between them before they spread.
        float u = 2.5f + (i % 2) * 17.5f, v = 2.5f + (i / 2) * 17.5f;
        float spread = (stage - 1) * 1.5f * ((i % 2) ? 1 : -1);
        // Each piece turns about its own moved centre, left ones one way and right ones the other,
        // by 18 degrees at stage 2 and 45 at stage 5. By then the lower pair is centred at v =
        // 47.5 and nearly all cut off by the cell's clip.
        Shape piece = Rotated(RoundRect(c.X(u + spread), c.Y(v + drop), 15, 15, 3), c.X(u + 7.5f + spread), c.Y(v + drop + 7.5f),
                              (i % 2 ? 1 : -1) * stage * 9.0f);
        Fill(c.cv, Grow(piece, 1.2f), WithAlpha(kInk, alpha));
        Fill(c.cv, piece, WithAlpha(Mix(top, bottom, 0.4f), alpha));
    }
}

// Both states share the top beam and the same bar columns, at 4, 13, 22 and 31, so switching
// between them moves nothing sideways. The open gate keeps short stubs of the bars and a dashed
// line along the floor.
void Gate(const Cell& c, bool closed) {
    Toon(c.cv, Box(c.X(1), c.Y(1), 37, 5), Hex(0x8A6AC8), kInk, 1.2f);
    if (closed) {
        Fill(c.cv, Box(c.X(2), c.Y(6), 35, 31), Hex(0x3A2A5A));
        for (int i = 0; i < 4; ++i) Toon(c.cv, Box(c.X(4 + i * 9.0f), c.Y(6), 4.5f, 32), Hex(0xC8B8F0), kInk, 1.2f);
        Toon(c.cv, Circle(c.X(19.5f), c.Y(21), 5), kGold, kInk, 1.2f);
    } else {
        for (int i = 0; i < 4; ++i) Toon(c.cv, Box(c.X(4 + i * 9.0f), c.Y(6), 4.5f, 7), Hex(0xC8B8F0), kInk, 1.2f);
        for (int i = 0; i < 5; ++i)
            Fill(c.cv, RoundRect(c.X(2 + i * 7.5f), c.Y(36), 4.5f, 2, 1), WithAlpha(Hex(0x8A6AC8), 0.8f));
    }
}

// Expects the content origin, one texel in from the cell's corner. Animated devices have
// consecutive codes, and the distance from the first one becomes the frame, squeeze or stage;
// codes not listed draw nothing.
void DrawCode(Canvas& cv, int code, float x, float y) {
    Cell c{cv, x, y};
    switch (code) {
        case 1:  // breakable block
            Block(c, Hex(0xC89AE8), Hex(0x8A5AC0));
            Fill(cv, Capsule(c.X(9), c.Y(9), c.X(18), c.Y(20), 1.1f), kInk);
            Fill(cv, Capsule(c.X(18), c.Y(20), c.X(15), c.Y(31), 1.1f), kInk);
            Fill(cv, Capsule(c.X(18), c.Y(20), c.X(29), c.Y(16), 1.1f), kInk);
            Toon(cv, Star(c.X(28), c.Y(29), 5, 2.3f, 4, 0), Hex(0xFFFFFF), kInk, 1.0f);
            break;
        case 2: Spikes(c, 0); break;
        case 61: Spikes(c, 180); break;
        case 62: Spikes(c, 90); break;
        case 63: Spikes(c, -90); break;
        case 64: {  // thorn ball
            float cx = c.X(19.5f), cy = c.Y(19.5f);
            // The star's inner radius equals the ball's radius of 10, so the ball covers its
            // middle and only the points up to 17 stand out.
            Toon(cv, Star(cx, cy, 17, 10, 10, 0), Hex(0xB8B8D0), kInk, 1.5f);
            Toon(cv, Circle(cx, cy, 10), Radial(cx - 3, cy - 3, 12, Hex(0x9A7AD0), Hex(0x4A2A80)), kInk, 1.2f);
            Fill(cv, Circle(cx - 3, cy - 3, 2.5f), WithAlpha(Hex(0xFFFFFF), 0.8f));
            break;
        }
        case 3: Flag(c, Hex(0x8AA0C0), false, false); break;
        case 4: Flag(c, Hex(0x4ADC6A), true, true); break;
        case 5: {  // goal flag
            // The pole runs down to the cell's bottom edge with the same position and width as the
            // goal pole of code 6, so the flag can stand on top of it.
            Toon(cv, Box(c.X(4), c.Y(2), 3.5f, 37), Hex(0xFFFFFF), kInk, 1.2f);
            Shape cloth = Box(c.X(7.5f), c.Y(3), 29, 20);
            Toon(cv, cloth, [=](float px, float py) {
                // Checks of 5.8 by 5 divide the 29 by 20 cloth into five columns and four rows;
                // the parity of column plus row picks the colour.
                int a = static_cast<int>((px - c.x - 7.5f) / 5.8f), b = static_cast<int>((py - c.y - 3) / 5.0f);
                return ((a + b) % 2) ? Hex(0x2A2A3A) : Hex(0xFFFFFF);
            }, kInk, 1.5f);
            Toon(cv, Circle(c.X(5.7f), c.Y(2.5f), 3), kGold, kInk, 1.0f);
            break;
        }
        case 6:  // goal pole
            // The pole goes a texel past the content area at both ends, so the clip cuts the ends
            // off and stacked cells read as one pole.
            Toon(cv, Box(c.X(4), c.Y(-1), 3.5f, 41), Hex(0xFFFFFF), kInk, 1.2f);
            break;
        case 17:
        case 18: {  // goal arch halves
            bool left = code == 17;
            // The halves mirror each other about the cell: the left post covers 4 to 13 and the
            // right one 26 to 35.
            float u = left ? 4 : 26;
            Toon(cv, Box(c.X(u), c.Y(0), 9, 39), VGrad(c.y, Hex(0xFFE27A), c.y + 39, Hex(0xF0A020)), kInk, 1.5f);
            for (int i = 0; i < 4; ++i) Fill(cv, Box(c.X(u + 1), c.Y(4 + i * 10.0f), 7, 3), WithAlpha(Hex(0xE05A2A), 0.85f));
            Toon(cv, Star(c.X(u + 4.5f), c.Y(6), 7, 3, 5, 0), Hex(0xFFFFFF), kInk, 1.0f);
            break;
        }
        case 10: {  // one-up
            Fill(cv, Circle(c.X(19.5f), c.Y(19.5f), 18), Radial(c.X(19.5f), c.Y(19.5f), 18, WithAlpha(Hex(0xB8FF9A), 0.7f), WithAlpha(Hex(0xB8FF9A), 0)));
            cv.SetClip(static_cast<int>(c.x), static_cast<int>(c.y), 39, 39);
            DrawTurnip(cv, c.X(19.5f), c.Y(19), 9, 0, 6);
            DrawText(cv, FontId::SansBold, 11, "1UP", c.X(19.5f), c.Y(33), Align::Centre, BoldLabel(Hex(0xB8FF9A), 2.0f, 0));
            cv.ResetClip();
            break;
        }
        case 13: {  // spring
            Toon(cv, RoundRect(c.X(5), c.Y(32), 29, 6, 2), Hex(0x6A6A80), kInk, 1.2f);
            // Coils are drawn from the lowest, at 28, up to 16, so each one overlaps the one
            // beneath it; the red plate then covers the top.
            for (int i = 0; i < 3; ++i)
                Toon(cv, Ellipse(c.X(19.5f), c.Y(28 - i * 6.0f), 10, 2.8f), Hex(0xD8D8E8), kInk, 1.2f);
            Toon(cv, RoundRect(c.X(3), c.Y(8), 33, 7, 3), VGrad(c.Y(8), Hex(0xFF8A6A), c.Y(15), Hex(0xE0402A)), kInk, 1.5f);
            break;
        }
        case 14: {  // leaves the player passes through
            for (int i = 0; i < 6; ++i) {
                // Three columns and two rows of circles. The radius of 9 is more than half of
                // either spacing, 13.5 and 17, so neighbours overlap.
                float u = 6 + (i % 3) * 13.5f, v = 10 + (i / 3) * 17.0f;
                Toon(cv, Circle(c.X(u), c.Y(v), 9), WithAlpha(Hex(0x5ACC5A), 0.85f), WithAlpha(Hex(0x2A7A3A), 0.9f), 1.2f);
            }
            break;
        }
        case 15: {  // a ghostly block
            Fill(cv, RoundRect(c.X(2), c.Y(2), 35, 35, 6), WithAlpha(Hex(0xD8E8FF), 0.35f));
            for (int i = 0; i < 4; ++i) {
                // One offset serves all four sides: dashes start at 4, 13, 22 and 31, each 5 long
                // with gaps of 4.
                float a = 4 + i * 9.0f;
                Fill(cv, Box(c.X(a), c.Y(2), 5, 2), WithAlpha(Hex(0xFFFFFF), 0.9f));
                Fill(cv, Box(c.X(a), c.Y(35), 5, 2), WithAlpha(Hex(0xFFFFFF), 0.9f));
                Fill(cv, Box(c.X(2), c.Y(a), 2, 5), WithAlpha(Hex(0xFFFFFF), 0.9f));
                Fill(cv, Box(c.X(35), c.Y(a), 2, 5), WithAlpha(Hex(0xFFFFFF), 0.9f));
            }
            break;
        }
        case 16:  // boost block
            Block(c, Hex(0x7AE0FF), Hex(0x2A8AE0));
            Chevron(c, 14, 20, 8, true, Hex(0xFFFFFF));
            Chevron(c, 24, 20, 8, true, Hex(0xFFFFFF));
            break;
        case 19: case 20: case 21: Conveyor(c, true, code - 19); break;
        case 22: case 23: case 24: Conveyor(c, false, code - 22); break;
        // The subtracted number is one less than the first code, because levels count from 1 where
        // frames count from 0.
        case 25: case 26: case 27: SpeedPanel(c, true, code - 24); break;
        case 28: case 29: case 30: SpeedPanel(c, false, code - 27); break;
        case 31: case 32: case 33: Draft(c, true, code - 31); break;
        case 34: case 35: case 36: Draft(c, false, code - 34); break;
        case 37: case 38: case 39: WallSpring(c, true, code - 37); break;
        case 49: case 50: case 51: WallSpring(c, false, code - 49); break;
        case 40: case 41: case 42: case 43: case 44: case 45: Crumble(c, code - 40); break;
        case 46: Gate(c, false); break;
        case 47: Gate(c, true); break;
        case 48: {  // stop
            Toon(cv, Box(c.X(18), c.Y(22), 3.5f, 16), Hex(0xC8C8D8), kInk, 1.2f);
            std::vector<float> oct;
            for (int i = 0; i < 8; ++i) {
                // Starting at 22.5 degrees puts flat sides at the top and bottom, about 12 from
                // the centre. The sign thus reaches down to v = 26 and hides the top of the post,
                // which starts at 22.
                float a = (22.5f + i * 45.0f) * kPi / 180.0f;
                oct.push_back(c.X(19.75f) + 13 * std::cos(a));
                oct.push_back(c.Y(14) + 13 * std::sin(a));
            }
            Toon(cv, Polygon(oct), Hex(0xF0403A), kInk, 1.5f);
            Stroke(cv, Grow(Polygon(oct), -2.2f), 1.2f, Hex(0xFFFFFF));
            Toon(cv, RoundRect(c.X(11), c.Y(12), 17.5f, 4.5f, 1.5f), Hex(0xFFFFFF), WithAlpha(kInk, 0.5f), 0.8f);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void DrawDeviceCells(Canvas& cv, const ImageEntry& img) {
    for (int code = 1; code <= 134; ++code) {
        const Rect& r = img.R("code", code);
        // Several pictures run past their cell on purpose, such as the goal pole and falling
        // crumble pieces, and this clip trims them. Its corner must match the origin passed to
        // DrawCode.
        cv.SetClip(r.x + 1, r.y + 1, 39, 39);
        DrawCode(cv, code, r.x + 1.0f, r.y + 1.0f);
        cv.ResetClip();
    }
}

}  // namespace db
