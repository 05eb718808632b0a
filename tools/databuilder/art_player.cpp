// The player: a round turnip with three leaves and a face, drawn so that
// its leaves and its face show which way it is turned while it spins.
#include <cmath>

#include "art.h"

namespace db {

namespace {

// Turns shapes and paints drawn about (0, 0) into place: scaled by s,
// turned by a degrees, centred on (cx, cy).
struct Place {
    float cx, cy, s, a;
    Shape operator()(const Shape& local) const {
        Shape scaled{[local, s = this->s](float x, float y) { return local.d(x / s, y / s) * s; }, local.x0 * s,
                     local.y0 * s, local.x1 * s, local.y1 * s};
        return Rotated(Moved(scaled, cx, cy), cx, cy, a);
    }
    PaintFn operator()(const PaintFn& local) const {
        float rad = a * 3.14159265f / 180.0f, c = std::cos(rad), sn = std::sin(rad);
        float cx = this->cx, cy = this->cy, s = this->s;
        return [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float lx = dx * c + dy * sn, ly = -dx * sn + dy * c;
            return local(lx / s, ly / s);
        };
    }
};

}  // namespace

// face: 0 standing, 1 moving, 2 dying, 3 blinking, 4 jumping, 5 spinning,
// 6 smiling wide (pictures). The body has radius 1 in local units.
void DrawTurnip(Canvas& cv, float cx, float cy, float r, float angleDeg, int face) {
    Place P{cx, cy, r, angleDeg};
    const Col ink = look::kInk;
    float ow = std::max(1.1f, r * 0.085f) / r;  // outline width in local units
    bool dead = face == 2;
    // Leaves behind the body.
    const Col leafA = dead ? Hex(0x8C9A78) : Hex(0x7EE05A), leafB = dead ? Hex(0x5E6E52) : Hex(0x2F9A3A);
    float spread = face == 4 ? 48.0f : 34.0f;
    for (int i = -1; i <= 1; ++i) {
        float ang = i * spread;
        float len = i == 0 ? 0.54f : 0.45f;
        Shape leaf = Rotated(Ellipse(0, -1.0f - len * 0.75f, 0.24f, len), 0, -0.8f, ang);
        Fill(cv, P(Grow(leaf, ow)), ink);
        Fill(cv, P(leaf), P(VGrad(-2.2f, leafA, -0.9f, leafB)));
        Shape vein = Rotated(Capsule(0, -0.95f, 0, -1.0f - len * 1.2f, 0.035f), 0, -0.8f, ang);
        Fill(cv, P(vein), WithAlpha(Darker(leafB, 0.3f), 0.7f));
    }
    // Body: round, with a small root at the bottom.
    Shape body = Union(Circle(0, 0, 1.0f), Polygon({-0.32f, 0.85f, 0.32f, 0.85f, 0.0f, 1.25f}));
    Col top = dead ? Hex(0x9C8AA8) : Hex(0xC24FD0), mid = dead ? Hex(0xD8D2DC) : Hex(0xF4C8F6);
    Col low = dead ? Hex(0xE4E0E6) : Hex(0xFFFFFF);
    Fill(cv, P(Grow(body, ow)), ink);
    Fill(cv, P(body), P([=](float, float y) {
             if (y < -0.35f) return Mix(top, mid, std::clamp((y + 1.0f) / 0.65f, 0.0f, 1.0f));
             return Mix(mid, low, std::clamp((y + 0.35f) / 0.6f, 0.0f, 1.0f));
         }));
    // Shine and root lines.
    Fill(cv, P(Rotated(Ellipse(-0.45f, -0.45f, 0.2f, 0.32f), -0.45f, -0.45f, 35)), WithAlpha(Hex(0xFFFFFF), 0.75f));
    Fill(cv, P(Capsule(0.0f, 1.08f, 0.04f, 1.22f, 0.03f)), WithAlpha(ink, 0.6f));
    if (face == 5) {
        // A bright band across the body: shows the turn at a glance.
        Shape band = Intersect(Subtract(Circle(0.25f, 0.2f, 1.05f), Circle(0.45f, 0.35f, 0.86f)), Circle(0, 0, 0.98f));
        Fill(cv, P(band), WithAlpha(Hex(0xFFF2A0), 0.85f));
    }
    // Face.
    float ex = 0.36f, ey = 0.05f;
    float look = face == 1 ? 0.12f : 0.0f;
    auto eye = [&](float x) {
        Fill(cv, P(Ellipse(x + look, ey, 0.13f, 0.2f)), ink);
        Fill(cv, P(Circle(x + look + 0.04f, ey - 0.08f, 0.055f)), Hex(0xFFFFFF));
    };
    switch (face) {
        case 2:  // crosses
            for (float x : {-ex, ex}) {
                Fill(cv, P(Capsule(x - 0.13f, ey - 0.13f, x + 0.13f, ey + 0.13f, 0.05f)), ink);
                Fill(cv, P(Capsule(x - 0.13f, ey + 0.13f, x + 0.13f, ey - 0.13f, 0.05f)), ink);
            }
            break;
        case 3:  // closed
            for (float x : {-ex, ex})
                Fill(cv, P(Intersect(Subtract(Circle(x, ey - 0.08f, 0.17f), Circle(x, ey - 0.14f, 0.15f)),
                                     Box(x - 0.3f, ey - 0.08f, 0.6f, 0.4f))),
                     ink);
            break;
        case 5:  // squeezed shut: > <
            Fill(cv, P(Capsule(-ex - 0.14f, ey - 0.12f, -ex + 0.1f, ey, 0.05f)), ink);
            Fill(cv, P(Capsule(-ex + 0.1f, ey, -ex - 0.14f, ey + 0.12f, 0.05f)), ink);
            Fill(cv, P(Capsule(ex + 0.14f, ey - 0.12f, ex - 0.1f, ey, 0.05f)), ink);
            Fill(cv, P(Capsule(ex - 0.1f, ey, ex + 0.14f, ey + 0.12f, 0.05f)), ink);
            break;
        default:
            eye(-ex);
            eye(ex);
    }
    // Cheeks.
    if (!dead)
        for (float x : {-0.62f, 0.62f}) Fill(cv, P(Ellipse(x, 0.32f, 0.16f, 0.1f)), WithAlpha(Hex(0xFF6E9A), 0.55f));
    // Mouth.
    float mx = look;
    if (face == 4 || face == 6 || face == 1) {
        Shape m = Intersect(Circle(mx, 0.28f, 0.2f), Box(mx - 0.3f, 0.28f, 0.6f, 0.4f));
        Fill(cv, P(Grow(m, 0.03f)), ink);
        Fill(cv, P(m), Hex(0xE8405A));
    } else if (face == 2) {
        Fill(cv, P(Ellipse(0, 0.38f, 0.1f, 0.07f)), ink);
    } else {
        Fill(cv, P(Intersect(Subtract(Circle(mx, 0.2f, 0.15f), Circle(mx, 0.15f, 0.12f)), Box(mx - 0.3f, 0.24f, 0.6f, 0.3f))),
             ink);
    }
}

void DrawPlayerSheet(Canvas& cv, const ImageEntry& img) {
    struct Frame {
        const char* id;
        int face;
    };
    const Frame frames[] = {{"player_stand", 0}, {"player_move", 1}, {"player_dead", 2},
                            {"player_blink", 3}, {"player_jump", 4}, {"player_spin", 5}};
    for (const Frame& f : frames) {
        const Rect& r = img.R(f.id);
        float tilt = f.face == 1 ? 8.0f : 0.0f;
        cv.SetClip(r.x + 1, r.y + 1, r.w - 2, r.h - 2);
        DrawTurnip(cv, r.x + 20.0f, r.y + 23.5f, 12.5f, tilt, f.face);
        cv.ResetClip();
    }
    // Loading caption: one 256 x 40 picture cut into its two halves.
    Canvas cap(256, 40);
    Toon(cap, RoundRect(4, 4, 248, 32, 16), VGrad(4, Hex(0x5A3A9A), 36, Hex(0x32205E)), Hex(0xFFFFFF), 2);
    DrawTurnip(cap, 26, 21, 9, -15, 0);
    TextStyle st = look::Label(Hex(0xFFFFFF), 2.0f);
    DrawTextInBox(cap, FontId::GothicP, 22, "よみこみちゅう…", 44, 6, 200, 28, st);
    const Rect& left = img.R("loading_left");
    const Rect& right = img.R("loading_right");
    cv.Paste(cap, 0, 0, 128, 40, left.x, left.y);
    cv.Paste(cap, 128, 0, 128, 40, right.x, right.y);
    // The fill texels and their neighbours.
    const Col tint = Hex(0x161A3C), fill = Hex(0x000000);
    for (const Texel& t : img.texels) cv.Set(t.x, t.y, t.id.compare(0, 4, "tint") == 0 ? tint : fill);
}

}  // namespace db
