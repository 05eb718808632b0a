// Stage-play overlays: the HUD labels and digit rows, the beat marker, the
// command panels, the ready panel and the pause menu.
#include <cmath>

#include "art.h"

namespace db {

using namespace look;

// Changes only the boldness of the common label style, so everything else about it still comes
// from Label.
TextStyle BoldLabel(const Col& fill, float outline, float bold) {
    TextStyle s = Label(fill, outline);
    s.bold = bold;
    return s;
}

// Cells are looked up by name, the grid's id followed by # and the index, where index 10 stands
// for the slash. The loop ends at the first index not found, so a grid may leave out the slash,
// but a gap earlier on would also lose all digits after it.
void DrawDigitRow(Canvas& cv, const ImageEntry& img, const std::string& grid, const TextStyle& st, float size,
                  int inset) {
    for (int d = 0; d <= 10; ++d) {
        const Rect* r = img.FindRect(grid + "#" + std::to_string(d));
        if (!r) break;
        std::string text = d == 10 ? "/" : std::to_string(d);
        // The inset only narrows the clip. The text is centred on the whole cell, so changing the
        // inset does not move the digits.
        cv.SetClip(r->x + inset, r->y + inset, r->w - 2 * inset, r->h - 2 * inset);
        float cx = r->x + r->w / 2.0f, cy = r->y + r->h / 2.0f;
        DrawText(cv, FontId::SansBold, size, text, cx, cy, Align::Centre, st);
        cv.ResetClip();
    }
}

namespace {

// All parts but the stroke widths and the small knob scale with r. The rim disc goes first and the
// smaller face over it, which leaves a ring 0.28 r wide; the hands then start from the centre.
void Clock(Canvas& cv, float cx, float cy, float r, const Col& face, const Col& rim) {
    Toon(cv, Circle(cx, cy, r), rim, kInk, 1.5f);
    Fill(cv, Circle(cx, cy, r * 0.72f), face);
    Fill(cv, Capsule(cx, cy, cx, cy - r * 0.55f, 1.2f), kInk);
    Fill(cv, Capsule(cx, cy, cx + r * 0.4f, cy + r * 0.1f, 1.2f), kInk);
    Fill(cv, Box(cx - 2, cy - r - 3, 4, 3), rim);
}

// The left offset keeps room for an icon, which callers draw themselves. Text is clipped to the
// label's rectangle so that a long word cannot run into the next picture on the sheet.
void LabelText(Canvas& cv, const Rect& r, float left, const std::string& text, const Col& fill, float size) {
    cv.SetClip(r.x, r.y, r.w, r.h);
    DrawText(cv, FontId::GothicP, size, text, r.x + left, r.y + r.h / 2.0f, Align::Left, BoldLabel(fill, 2.2f));
    cv.ResetClip();
}

}  // namespace

void DrawHud(Canvas& cv, const ImageEntry& img) {
    // Time: a clock and the word; red from 99 seconds down.
    const Rect& t1 = img.R("time_label");
    const Rect& t2 = img.R("time_label_low");
    // The clock covers 5 to 27 from the label's left edge, and the word starts at 31. The low
    // version repeats these positions, so the swap changes only colours.
    Clock(cv, t1.x + 16.0f, t1.y + 21.0f, 11, Hex(0xFFFFFF), Hex(0x4AA8FF));
    LabelText(cv, t1, 31, "タイム", Hex(0xFFFFFF), 19);
    Clock(cv, t2.x + 16.0f, t2.y + 21.0f, 11, Hex(0xFFE0E0), Hex(0xFF5A4A));
    LabelText(cv, t2, 31, "タイム", Hex(0xFFB0A0), 19);
    // Lives: the player's head and a cross.
    const Rect& l1 = img.R("lives_label");
    const Rect& l2 = img.R("lives_label_few");
    // The loop compares addresses to tell the two labels apart: the normal one gets green text and
    // a last turnip argument of 6, the other white text and 3.
    for (const Rect* r : {&l1, &l2}) {
        cv.SetClip(r->x + 1, r->y + 1, r->w - 2, r->h - 2);
        DrawTurnip(cv, r->x + 20.0f, r->y + 24.0f, 9.5f, 0, r == &l1 ? 6 : 3);
        cv.ResetClip();
        LabelText(cv, *r, 40, "のこり", r == &l1 ? Hex(0xB8FF9A) : Hex(0xFFFFFF), 17);
    }
    // Items: a star seed; gold with a tick once all are collected.
    const Rect& i1 = img.R("items_label");
    const Rect& i2 = img.R("items_label_done");
    Toon(cv, Star(i1.x + 14.0f, i1.y + 20.0f, 11, 5, 5), Hex(0xC8E8FF), kInk, 1.5f);
    LabelText(cv, i1, 27, "アイテム", Hex(0xFFFFFF), 14);
    Toon(cv, Star(i2.x + 14.0f, i2.y + 20.0f, 11, 5, 5), kGold, kInk, 1.5f);
    LabelText(cv, i2, 27, "アイテム", kGold, 14);
    // Best items.
    const Rect& b = img.R("best_label");
    // The plaque is 64 by 27 starting at (3, 6), so its middle is (35, 19.5), the point the word
    // is centred on. Move both together.
    Toon(cv, RoundRect(b.x + 3.0f, b.y + 6.0f, 64, 27, 8), VGrad(b.y + 6.0f, Hex(0xFFE27A), b.y + 33.0f, Hex(0xF0A020)),
         kInk, 1.5f);
    cv.SetClip(b.x, b.y, b.w, b.h);
    DrawText(cv, FontId::GothicP, 16, "ベスト", b.x + 35.0f, b.y + 19.5f, Align::Centre, BoldLabel(Hex(0xFFFFFF), 2.0f, 0.5f));
    cv.ResetClip();
    // Coins.
    const Rect& c = img.R("coins_label");
    // A squash of 1 is the coin seen face on, and colour 0 is the yellow one.
    DrawCoin(cv, c.x + 17.0f, c.y + 20.0f, 12, 1.0f, 0);
    LabelText(cv, c, 34, "コイン", kGold, 19);
    // Beat marker: a note in a ring, bright on the first half of a beat.
    for (int k = 0; k < 2; ++k) {
        // Both markers use the same centre and sizes and differ only in colour, so alternating
        // them does not make the ring jump.
        const Rect& r = img.R(k == 0 ? "beat_a" : "beat_b");
        float cx = r.x + 18.5f, cy = r.y + 18.5f;
        Col ring = k == 0 ? Hex(0xFF8A2A) : Hex(0x3A7AE0), core = k == 0 ? Hex(0xFFF07A) : Hex(0xCFE6FF);
        Toon(cv, Circle(cx, cy, 14.5f), Radial(cx - 4, cy - 4, 16, Lighter(ring, 0.35f), ring), kInk, 1.5f);
        Toon(cv, Star(cx, cy + 0.5f, 10.5f, 4.6f, 5, 0), core, kInk, 1.2f);
    }
    // Digit rows.
    struct Row {
        // The id is the grid name that DrawDigitRow extends with the digit's index.
        const char* id;
        Col fill, outline;
    };
    const Row rows[] = {{"digit_time", Hex(0xFFFFFF), kInk},
                        {"digit_done", kGold, Hex(0x6A3A00)},
                        {"digit_coins", Hex(0xFFE860), Hex(0x7A4A00)},
                        {"digit_plain", Hex(0xFFFFFF), Hex(0x3A2A6A)},
                        {"digit_lives", Hex(0xB8FF9A), Hex(0x1E5A1E)}};
    for (const Row& r : rows) {
        TextStyle st = Label(r.fill, 2.5f);
        // Label sets the width of the outline; its colour is replaced here for each row, and the
        // shadow is made the same for all.
        st.outline = r.outline;
        st.shadow = WithAlpha(kInk, 0.5f);
        st.shadowDx = 1;
        st.shadowDy = 2;
        // An inset of 0 lets digits use their whole cell.
        DrawDigitRow(cv, img, r.id, st, 27, 0);
    }
}

namespace {

// The outline points right, from cx - s to cx + s, with a shaft 0.9 s thick and a head beginning
// just past the middle. It is then turned about its centre, and -90 makes it point up.
void Arrow(Canvas& cv, float cx, float cy, float s, float deg, const Col& c) {
    Shape a = Polygon({cx - s, cy - s * 0.45f, cx + s * 0.1f, cy - s * 0.45f, cx + s * 0.1f, cy - s, cx + s, cy,
                       cx + s * 0.1f, cy + s, cx + s * 0.1f, cy + s * 0.45f, cx - s, cy + s * 0.45f});
    Toon(cv, Rotated(a, cx, cy, deg), c, kInk, 1.5f);
}

// Commands 1 to 3 have their own icons and any other number falls through to the roll. Being lit
// only changes colours, never the shape.
void CommandIcon(Canvas& cv, int command, float cx, float cy, bool lit) {
    Col c = lit ? Hex(0xFFFFFF) : Hex(0xE8E0F0);
    switch (command) {
        case 1:  // move: arrow to the right
            Arrow(cv, cx, cy, 13, 0, c);
            break;
        case 2:  // jump: arrow up over a bar
            // The arrow is raised by 3 and made a little smaller than the move arrow: it ends at
            // cy + 9, which leaves 2 before the bar at cy + 11.
            Arrow(cv, cx, cy - 3, 12, -90, c);
            Toon(cv, RoundRect(cx - 12, cy + 11, 24, 4, 2), c, kInk, 1.2f);
            break;
        case 3:  // charge: a spark
            Toon(cv, Star(cx, cy, 14, 5.5f, 4, 0), lit ? Hex(0xFFF36A) : c, kInk, 1.5f);
            Toon(cv, Star(cx + 10, cy - 9, 5, 2, 4, 45), lit ? Hex(0xFFF36A) : c, kInk, 1.0f);
            break;
        default: {  // roll: a curled arrow
            Shape ring = Subtract(Circle(cx, cy, 13), Circle(cx, cy, 7.5f));
            // Cuts a wedge out of the ring's right side, from the upward diagonal to just below
            // the middle. The arrowhead drawn next sits at that opening and points down, which
            // gives the curl its direction.
            ring = Subtract(ring, Polygon({cx, cy, cx + 16, cy - 16, cx + 16, cy + 2}));
            Toon(cv, ring, c, kInk, 1.5f);
            Toon(cv, Polygon({cx + 6, cy - 3, cx + 17, cy - 3, cx + 11.5f, cy + 6}), c, kInk, 1.2f);
        }
    }
}

}  // namespace

void DrawCommandPanels(Canvas& cv, const ImageEntry& img) {
    struct Cmd {
        const char* id;
        int command;
        const char* word;
        uint32_t colour;
    };
    const Cmd cmds[] = {{"cmd_move", 1, "すすむ", 0x3CB4F0},
                        {"cmd_jump", 2, "ジャンプ", 0x58C84A},
                        {"cmd_charge", 3, "ためる", 0xF0A030},
                        {"cmd_roll", 4, "ころがる", 0xE0508C}};
    for (const Cmd& c : cmds)
        for (int lit = 0; lit < 2; ++lit) {
            // The lit picture has the same id with _lit added, so each command needs both entries
            // on the sheet.
            const Rect& r = img.R(lit ? std::string(c.id) + "_lit" : c.id);
            Col base = Hex(c.colour);
            // An unlit panel is darkened and then mixed with grey, so it keeps a trace of its
            // command's colour.
            Col top = lit ? Lighter(base, 0.3f) : Mix(Darker(base, 0.25f), Hex(0x6A6A80), 0.55f);
            Col bottom = lit ? base : Mix(Darker(base, 0.45f), Hex(0x404058), 0.55f);
            // The margins leave room for the lit halo. It reaches 4 beyond the panel and so still
            // ends 2 inside the rectangle at the sides and 1 inside at top and bottom.
            float x = r.x + 6.0f, y = r.y + 5.0f, w = r.w - 12.0f, h = r.h - 10.0f;
            if (lit) Fill(cv, RoundRect(x - 4, y - 4, w + 8, h + 8, 16), WithAlpha(Hex(0xFFF6A0), 0.55f));
            Toon(cv, RoundRect(x, y, w, h, 12), VGrad(y, top, y + h, bottom), lit ? Hex(0xFFFFFF) : kInk, 2.5f);
            Fill(cv, RoundRect(x + 4, y + 3, w - 8, h / 2 - 3, 9), WithAlpha(Hex(0xFFFFFF), lit ? 0.3f : 0.12f));
            // Icon in a round badge on the left.
            Toon(cv, Circle(x + 27, y + h / 2, 19), lit ? Darker(base, 0.15f) : Hex(0x4A4A62), kInk, 1.5f);
            // The badge spans x + 8 to x + 46 and the icon shares its centre. The word's box
            // starts at x + 54, clear of both, and ends 8 before the panel's right edge.
            CommandIcon(cv, c.command, x + 27, y + h / 2, lit != 0);
            TextStyle st = BoldLabel(lit ? Hex(0xFFFFFF) : Hex(0xD8D4E4), 2.5f, 0.7f);
            cv.SetClip(r.x, r.y, r.w, r.h);
            DrawTextInBox(cv, FontId::GothicP, 30, c.word, x + 54, y + 2, w - 62, h - 4, st);
            cv.ResetClip();
        }
}

// Uses the margins, corner radius and border width of the command panels, so that it matches them
// in outline.
void DrawReadyPanel(Canvas& cv, const ImageEntry& img) {
    const Rect& r = img.R("ready");
    float x = r.x + 6.0f, y = r.y + 5.0f, w = r.w - 12.0f, h = r.h - 10.0f;
    Toon(cv, RoundRect(x, y, w, h, 12), VGrad(y, Hex(0x6C4AC8), y + h, Hex(0x3A2478)), Hex(0xFFFFFF), 2.5f);
    // The dots lie at x + 22, 35, 48 and 61 with only the first in gold. The last ends at x +
    // 65.5, just before the text box at x + 72.
    for (int i = 0; i < 4; ++i)
        Toon(cv, Circle(x + 22 + i * 13.0f, y + h / 2, 4.5f), i == 0 ? kGold : Hex(0x9A86E0), kInk, 1.0f);
    DrawTextInBox(cv, FontId::GothicP, 26, "コマンドをどうぞ", x + 72, y + 3, w - 80, h - 6, BoldLabel(Hex(0xFFFFFF), 2.5f));
}

void DrawPauseMenu(Canvas& cv, const ImageEntry& img) {
    const Rect& t = img.R("pause_title");
    Toon(cv, RoundRect(t.x + 4.0f, t.y + 4.0f, t.w - 8.0f, t.h - 9.0f, 14), VGrad(t.y + 4.0f, Hex(0xFF9A3C), t.y + 40.0f, Hex(0xF0602A)),
         Hex(0xFFFFFF), 2.5f);
    // Two upright bars form the pause sign. They end at 37 from the left, and the title's box
    // starts at 44.
    Toon(cv, RoundRect(t.x + 20.0f, t.y + 13.0f, 6, 20, 2), Hex(0xFFFFFF), kInk, 1.5f);
    Toon(cv, RoundRect(t.x + 31.0f, t.y + 13.0f, 6, 20, 2), Hex(0xFFFFFF), kInk, 1.5f);
    DrawTextInBox(cv, FontId::GothicP, 34, "ポーズ", t.x + 44.0f, t.y + 6.0f, t.w - 56.0f, t.h - 14.0f,
                  BoldLabel(Hex(0xFFFFFF), 2.5f, 0.8f));
    struct Entry {
        const char* id;
        const char* text;
        uint32_t colour;
    };
    const Entry entries[] = {{"pause_resume", "つづける", 0x4ABCF0},
                             {"pause_retry", "さいしょから やりなおす", 0x6ACC50},
                             {"pause_giveup", "ステージセレクトへ もどる", 0xE8607A}};
    for (const Entry& e : entries) {
        const Rect& r = img.R(e.id);
        float x = r.x + 3.0f, y = r.y + 3.0f, w = r.w - 6.0f, h = r.h - 6.0f;
        Col c = Hex(e.colour);
        // A corner radius of half the height turns each button into a pill, whatever the size of
        // its rectangle.
        Toon(cv, RoundRect(x, y, w, h, h / 2), VGrad(y, Lighter(c, 0.25f), y + h, Darker(c, 0.1f)), kInk, 1.5f);
        // The gloss covers only the upper half and goes on before the text, so it does not dull
        // the letters.
        Fill(cv, RoundRect(x + 6, y + 2, w - 12, h / 2 - 2, 6), WithAlpha(Hex(0xFFFFFF), 0.25f));
        DrawTextInBox(cv, FontId::GothicP, 24, e.text, x + 8, y + 1, w - 16, h - 2, BoldLabel(Hex(0xFFFFFF), 2.0f, 0.5f));
    }
}

}  // namespace db
