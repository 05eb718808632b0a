// Whole screens and their parts: the result sheet, the title, the key
// configuration screen, game over, the four epilogue pictures and the ending.
#include <cmath>

#include "art.h"

namespace db {

using namespace look;

namespace {

// Paints whole pictures and sheets of parts onto a canvas the caller passes in. The result sheet
// and the key configuration screen look up their parts' rectangles by name in the image entry,
// while the title, game over, epilogue and ending use fixed coordinates for a 640 by 480 picture.
// Later calls paint over earlier ones, so the order of calls in a function is its layering:
// background, figures, then panels and text. The helpers at the top supply the heavy lettering,
// the banner ribbon and the tilted stamps.
TextStyle Big(const Col& fill, const Col& outline, float width, float bold = 1.0f) {
    TextStyle s = BoldLabel(fill, width, bold);
    s.outline = outline;
    s.outline2 = kInk;
    // The second outline is 2.5 wider than the first: a width of 5 gives 7.5, and the 0 passed for
    // the result banner still gives a 2.5 ink outline.
    s.outline2Width = width + 2.5f;
    s.shadow = WithAlpha(kInk, 0.45f);
    s.shadowDx = 2;
    s.shadowDy = 4;
    return s;
}

void Ribbon(Canvas& cv, float x, float y, float w, float h, const Col& c) {
    // The body is inset by this much at each end. For h = 94 it is 42.3, and each tail runs from
    // 8.5 outside the end to 67.7 inside it.
    float tail = h * 0.45f;
    for (float s : {-1.0f, 1.0f}) {
        float ex = s < 0 ? x : x + w;
        // Multiplying by s mirrors the one outline for both ends. The third point is the notch,
        // half a tail inward from the end. The outer points stand out by 0.2 * 42.3 = 8.5, which
        // with the 2.5 outline makes the 11 texels that DrawResultSheet allows for.
        Shape t = Polygon({ex - s * tail * 1.6f, y + h * 0.25f, ex + s * tail * 0.2f, y + h * 0.25f, ex - s * tail * 0.5f, y + h * 0.68f,
                           ex + s * tail * 0.2f, y + h * 1.1f, ex - s * tail * 1.6f, y + h * 1.1f});
        Toon(cv, t, Darker(c, 0.25f), kInk, 2.5f);
    }
    // Drawn after the tails so that it hides their inner ends. It is 0.9 h high while the tails
    // run from 0.25 h to 1.1 h, so they hang out below it.
    Toon(cv, RoundRect(x + tail, y, w - 2 * tail, h * 0.9f, 10), VGrad(y, Lighter(c, 0.25f), y + h, Darker(c, 0.05f)), kInk, 3);
    Fill(cv, RoundRect(x + tail + 8, y + 5, w - 2 * tail - 16, h * 0.28f, 6), WithAlpha(Hex(0xFFFFFF), 0.3f));
}

// Draws the stamp upright on a canvas of its own, then copies it turned by the given degrees about
// the middle of r. With an empty small text the big one fills the frame; otherwise big stands on
// the left and small to its right.
void Stamp(Canvas& cv, const Rect& r, const std::string& big, const std::string& small, const Col& c, float turn) {
    float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
    Canvas tmp(r.w, r.h);
    float lx = r.w / 2.0f, ly = r.h / 2.0f;
    Stroke(tmp, RoundRect(8, 8, r.w - 16.0f, r.h - 16.0f, 16), 4.0f, c);
    Stroke(tmp, RoundRect(14, 14, r.w - 28.0f, r.h - 28.0f, 11), 1.8f, c);
    TextStyle st;
    st.fill = Solid(c);
    st.bold = 0.8f;
    if (small.empty()) {
        DrawTextInBox(tmp, FontId::GothicP, 40, big, 20, 18, r.w - 40.0f, r.h - 36.0f, st);
    } else {
        // The letter is centred 38 left of the middle. The word's box starts 8 left of the middle
        // and ends 26 short of the right edge, inside the inner ring.
        DrawText(tmp, FontId::SansBold, 52, big, lx - 38, ly, Align::Centre, st);
        DrawTextInBox(tmp, FontId::GothicP, 30, small, lx - 8, 20, r.w / 2.0f - 18, r.h - 40.0f, st);
    }
    // Turned a little, as stamped by hand.
    float a = turn * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
    // Staying 2 texels inside r keeps the turned stamp off its neighbours on the sheet; corners
    // that swing past this margin are cut off.
    for (int y = r.y + 2; y < r.y + r.h - 2; ++y)
        for (int x = r.x + 2; x < r.x + r.w - 2; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Works backwards from the target texel to its source, so the turned picture has no
            // holes. With a turn of -8, a texel 100 right of the centre reads the source 99 right
            // and 13.9 below it, which means a negative turn lifts the right side.
            float sx = dx * ca + dy * sa + lx, sy = -dx * sa + dy * ca + ly;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            // Near the corners the source point can fall outside the temporary canvas; such texels
            // keep what the sheet already has.
            if (ix < 0 || iy < 0 || ix >= r.w || iy >= r.h) continue;
            Col s = tmp.Get(ix, iy);
            // The sampled alpha is passed as the blend weight and the colour is made opaque, so
            // the alpha is not applied twice. The 0.92 lets a little of the sheet show through
            // even full ink.
            cv.Blend(x, y, WithAlpha(s, 1), s.a * 0.92f);
        }
}

}  // namespace

void DrawResultSheet(Canvas& cv, const ImageEntry& img) {
    // The banner: the ribbon's tails reach 11 texels past its ends, so it
    // starts that far in, and the drawing is held to its rectangle.
    const Rect& b = img.R("banner");
    cv.SetClip(b.x, b.y, b.w, b.h);
    // Starting 13 in leaves 2 texels beyond the tails' reach, and taking 26 off the width does the
    // same on the right.
    Ribbon(cv, b.x + 13.0f, b.y + 8.0f, b.w - 26.0f, 94, Hex(0xFF6A4A));
    DrawTextInBox(cv, FontId::GothicP, 54, "ステージクリア！", b.x + 70.0f, b.y + 12.0f, b.w - 140.0f, 78, Big(Hex(0xFFF6A0), Hex(0xFFFFFF), 0, 1.2f));
    cv.ResetClip();
    // The panel: a cream board with a row for each figure.
    const Rect& p = img.R("panel");
    {
        float x = p.x + 4.0f, y = p.y + 4.0f, w = p.w - 8.0f, h = p.h - 8.0f;
        Fill(cv, RoundRect(x + 4, y + 6, w - 4, h - 6, 24), WithAlpha(kInk, 0.35f));
        Toon(cv, RoundRect(x, y, w - 4, h - 6, 24), VGrad(y, Hex(0xFFFBEA), y + h, Hex(0xFFEBC0)), kInk, 3);
        Stroke(cv, RoundRect(x + 10, y + 10, w - 24, h - 26, 16), 2.5f, Hex(0xF0B860));
        for (int k = 0; k < 4; ++k) {
            // The rows start 90, 148, 206 and 264 below the panel's top. Each is 46 high, so the
            // last ends at 310, just above the larger block at 312.
            float ry = p.y + 90.0f + k * 58;
            Fill(cv, RoundRect(x + 40, ry, w - 84, 46, 12), WithAlpha(Hex(0xF8D890), 0.45f));
        }
        Fill(cv, RoundRect(x + 40, p.y + 312.0f, w - 84, 92, 16), WithAlpha(Hex(0xFFC86A), 0.35f));
        for (float sx : {x + 26, x + w - 32})
            for (float sy : {y + 24, y + h - 32}) Toon(cv, Star(sx, sy, 9, 4, 5, 0), kGold, kInk, 1.2f);
    }
    const Rect& hd = img.R("heading");
    Toon(cv, RoundRect(hd.x + 4.0f, hd.y + 5.0f, hd.w - 8.0f, hd.h - 10.0f, 20), VGrad(hd.y + 5.0f, Hex(0x7A5AE0), hd.y + 56.0f, Hex(0x4A30A8)), Hex(0xFFFFFF), 2.5f);
    DrawTextInBox(cv, FontId::GothicP, 34, "けっか", hd.x + 20.0f, hd.y + 8.0f, hd.w - 40.0f, hd.h - 16.0f, BoldLabel(Hex(0xFFFFFF), 2.5f, 0.8f));
    const Rect& rl = img.R("rank_label");
    Toon(cv, RoundRect(rl.x + 4.0f, rl.y + 5.0f, rl.w - 8.0f, rl.h - 10.0f, 20), VGrad(rl.y + 5.0f, Hex(0xFF9A3C), rl.y + 56.0f, Hex(0xE85A2A)), Hex(0xFFFFFF), 2.5f);
    DrawTextInBox(cv, FontId::GothicP, 34, "ランク", rl.x + 20.0f, rl.y + 8.0f, rl.w - 40.0f, rl.h - 16.0f, BoldLabel(Hex(0xFFFFFF), 2.5f, 0.8f));
    struct L {
        const char* id;
        const char* text;
        uint32_t colour;
    };
    const L labels[] = {{"label_items", "アイテム", 0x3C8CF0}, {"label_coins", "コイン", 0xE0A020},
                        {"label_deaths", "ミス", 0xE0506A}, {"label_commands", "コマンド", 0x58B84A}};
    // Each caption gets its own rectangle and colour, so a new one needs both a line in the table
    // above and a rectangle of that id in the image entry.
    for (const L& l : labels) {
        const Rect& r = img.R(l.id);
        Toon(cv, RoundRect(r.x + 3.0f, r.y + 2.5f, r.w - 6.0f, r.h - 5.0f, 10), Hex(l.colour), kInk, 1.5f);
        DrawTextInBox(cv, FontId::GothicP, 20, l.text, r.x + 8.0f, r.y + 3.0f, r.w - 16.0f, r.h - 6.0f, BoldLabel(Hex(0xFFFFFF), 1.8f, 0.4f));
    }
    TextStyle digits = BoldLabel(Hex(0x4A30A8), 2.5f, 0.4f);
    digits.outline = Hex(0xFFFFFF);
    digits.outline2 = WithAlpha(kInk, 0.5f);
    // One wider than the 2.5 of the white outline, so a thin dark edge is left around it on light
    // ground.
    digits.outline2Width = 3.5f;
    DrawDigitRow(cv, img, "digit", digits, 34, 0);
    // The empty second text selects the single-line form of the stamp.
    Stamp(cv, img.R("stamp_complete"), "コンプリート", "", Hex(0xE8302A), -8);
    const char* letters[5] = {"S", "A", "B", "C", "Z"};
    const char* words[5] = {"すごい！", "いいね", "まあまあ", "がんばれ", "むよく"};
    const uint32_t inks[5] = {0xF0A010, 0x2A7AE0, 0xD0682A, 0x3AA040, 0x8A4AD0};
    // The parts are numbered from 1 and the arrays from 0, so stamp_rank 1 is S and 5 is Z. The
    // three arrays must keep the same order, and the stage select sheet uses the same letters for
    // its rank marks 1 to 4.
    for (int k = 1; k <= 5; ++k) Stamp(cv, img.R("stamp_rank", k), letters[k - 1], words[k - 1], Hex(inks[k - 1]), -6);
}

void DrawTitle(Canvas& cv, const ImageEntry&) {
    DrawWorldBackground(cv, 1, 0, 0, 640, 480, true);
    // Sunburst behind the logo.
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays 22.5 degrees apart, each 0.2 radians or about 11.5 degrees wide, so light
        // and gap are nearly equal. The length of 700 carries them past the farthest corner, which
        // is about 460 from the centre.
        float a0 = i * 22.5f * 3.14159265f / 180.0f, a1 = a0 + 0.2f;
        Fill(cv, Polygon({320, 150, 320 + 700 * std::cos(a0), 150 + 700 * std::sin(a0), 320 + 700 * std::cos(a1), 150 + 700 * std::sin(a1)}),
             WithAlpha(Hex(0xFFFFFF), 0.16f));
    }
    // Friends around the hero.
    DrawTurnip(cv, 112, 262, 30, -14, 4);
    DrawTurnip(cv, 530, 270, 26, 16, 5);
    DrawCoin(cv, 60, 120, 16, 1, 0);
    DrawCoin(cv, 586, 118, 14, 0.5f, 2);
    DrawCoin(cv, 565, 190, 12, 1, 1);
    DrawItem(cv, 1, 70, 190, 16);
    // Drawn before the logo, so the lettering stays in front where the two meet.
    DrawTurnip(cv, 320, 268, 46, 0, 6);
    // The logo.
    TextStyle logo = Big(Hex(0xFFFFFF), Hex(0xC24FD0), 5, 1.6f);
    // Replaces only the plain fill that Big set; its outlines and shadow stay. The gradient's ends
    // are picture coordinates, so they must move along with the text.
    logo.fill = VGrad(60, Hex(0xFFFFFF), 150, Hex(0xFFE2FF));
    DrawText(cv, FontId::GothicP, 78, "ぽてぽて", 320, 86, Align::Centre, logo);
    TextStyle logo2 = Big(Hex(0xFFF6A0), Hex(0x3AA040), 5, 1.6f);
    logo2.fill = VGrad(140, Hex(0xFFFBD0), 200, Hex(0xFFD23C));
    DrawText(cv, FontId::GothicP, 70, "かぶら", 320, 168, Align::Centre, logo2);
    // The three menu entries, each right of the cursor's place.
    struct E {
        float x;
        const char* text;
        uint32_t colour;
    };
    const E entries[] = {{40, "スタート", 0xFF7A4A}, {250, "キーコンフィグ", 0x4AA8F0}, {460, "おわる", 0x8A6AD0}};
    Fill(cv, RoundRect(14, 348, 612, 68, 30), WithAlpha(kInk, 0.35f));
    for (const E& e : entries) {
        // The x in the table is the cursor's place and the button starts 44 to its right: the
        // first entry, at 40, covers 84 to 214.
        float x = e.x + 44, y = 361, w = 130, h = 42;
        Toon(cv, RoundRect(x, y, w, h, 21), VGrad(y, Lighter(Hex(e.colour), 0.3f), y + h, Hex(e.colour)), Hex(0xFFFFFF), 2.5f);
        DrawTextInBox(cv, FontId::GothicP, 26, e.text, x + 8, y + 4, w - 16, h - 8, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.6f));
    }
    TextStyle hint = BoldLabel(Hex(0xFFFFFF), 2.0f, 0.3f);
    DrawText(cv, FontId::GothicP, 17, "← → でえらんで  Enter・Space・Z できめる", 320, 446, Align::Centre, hint);
}

void DrawKeyConfig(Canvas& cv, const ImageEntry& img) {
    const Rect& bg = img.R("background");
    // The gradient and the fixed coordinates below count from the image's corner, not from bg, so
    // they fit only a background that starts at 0, 0.
    FillRectPaint(cv, bg.x, bg.y, bg.w, bg.h, VGrad(0, Hex(0x5A46B8), 480, Hex(0x2E2468)));
    for (int i = 0; i < 40; ++i) {
        // Wrapped multiples give a scatter that is the same on every build: for i = 7, x is 679 -
        // 640 = 39.
        float x = std::fmod(i * 97.0f, 640.0f), y = std::fmod(i * 53.0f + 20, 480.0f);
        Fill(cv, Star(x, y, 5 + (i % 3) * 2.0f, 2, 4, i * 7.0f), WithAlpha(Hex(0xFFFFFF), 0.12f));
    }
    Toon(cv, RoundRect(14, 14, 370, 58, 20), VGrad(14, Hex(0xFF9A3C), 72, Hex(0xE85A2A)), Hex(0xFFFFFF), 3);
    DrawText(cv, FontId::GothicP, 32, "キーコンフィグ", 40, 43, Align::Left, BoldLabel(Hex(0xFFFFFF), 3, 0.9f));
    const char* rows[7] = {"つかうパッド", "いどう", "ころがる", "ジャンプ", "ためる", "キャンセル", "ポーズ"};
    for (int k = 0; k < 7; ++k) {
        // Rows are 46 apart and their bands 38 high, which leaves a gap of 8; the seventh row
        // starts at 376.
        float y = 100.0f + 46 * k;
        Fill(cv, RoundRect(66, y - 3, 560, 38, 14), WithAlpha(Hex(0xFFFFFF), k % 2 ? 0.16f : 0.24f));
        DrawText(cv, FontId::GothicP, 24, rows[k], 84, y + 16, Align::Left, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.5f));
        // A darker field, left empty here, that ends at 626 like the band beneath it.
        Fill(cv, RoundRect(476, y - 1, 150, 34, 10), WithAlpha(kInk, 0.35f));
    }
    DrawText(cv, FontId::GothicP, 18, "Esc でタイトルへ もどる", 620, 452, Align::Right, BoldLabel(Hex(0xFFFFFF), 2.0f, 0.3f));
    DrawTurnip(cv, 40, 440, 18, -10, 6);
    // Caption, cursor, pad label.
    const Rect& cap = img.R("caption");
    // No clip is set for these parts. The inset of 2.5 is what leaves room for the 1.8 outline
    // inside the rectangle.
    Toon(cv, RoundRect(cap.x + 2.5f, cap.y + 2.5f, cap.w - 6.0f, cap.h - 5.0f, 14), Hex(0xFFF07A), kInk, 1.8f);
    DrawTextInBox(cv, FontId::GothicP, 22, "パッドを そうさしてね", cap.x + 10.0f, cap.y + 4.0f, cap.w - 21.0f, cap.h - 8.0f,
                  BoldLabel(Hex(0x4A30A8), 0, 0.5f));
    const Rect& cur = img.R("cursor");
    {
        float x = cur.x + 3.0f, cy = cur.y + cur.h / 2.0f;
        // The arrow has fixed sizes and is only centred vertically on its rectangle. Its tip lies
        // 43 from the left edge and its head is 24 high, before the outline, so the rectangle must
        // be larger than that.
        Toon(cv, Polygon({x, cy - 9, x + 22, cy - 9, x + 22, cy - 12, x + 40, cy, x + 22, cy + 12, x + 22, cy + 9, x, cy + 9}),
             VGrad(cy - 12, Hex(0xFFF07A), cy + 12, Hex(0xFFB020)), kInk, 1.8f);
    }
    const Rect& pl = img.R("pad_label");
    Toon(cv, RoundRect(pl.x + 2.5f, pl.y + 3.0f, pl.w - 6.0f, pl.h - 6.0f, 10), Hex(0x4AB0F0), kInk, 1.5f);
    DrawTextInBox(cv, FontId::GothicP, 20, "パッド", pl.x + 8.0f, pl.y + 4.0f, pl.w - 17.0f, pl.h - 8.0f, BoldLabel(Hex(0xFFFFFF), 1.8f, 0.4f));
    TextStyle d = BoldLabel(Hex(0xFFFFFF), 2.2f, 0.3f);
    DrawDigitRow(cv, img, "digit", d, 26, 0);
}

void DrawGameOver(Canvas& cv, const ImageEntry&) {
    FillRectPaint(cv, 0, 0, 640, 480, VGrad(0, Hex(0x1A1438), 480, Hex(0x3A2A5A)));
    for (int i = 0; i < 60; ++i) {
        // The wrap at 300 keeps the stars in the upper part, above the shadow under the turnip.
        float x = std::fmod(i * 131.0f, 640.0f), y = std::fmod(i * 71.0f, 300.0f);
        Fill(cv, Circle(x, y, 1 + (i % 3) * 0.5f), WithAlpha(Hex(0xFFFFFF), 0.5f));
    }
    Fill(cv, Ellipse(320, 380, 240, 40), WithAlpha(Hex(0x000000), 0.3f));
    DrawTurnip(cv, 320, 300, 56, 12, 2);
    // A pale blue drop, drawn after the turnip so that it lies on its face side.
    Fill(cv, Ellipse(290, 258, 10, 16), WithAlpha(Hex(0x7AC8FF), 0.7f));
    TextStyle t = Big(Hex(0xC8C0E8), Hex(0x5A4A9A), 4, 1.4f);
    DrawText(cv, FontId::GothicP, 66, "ゲームオーバー", 320, 110, Align::Centre, t);
    DrawText(cv, FontId::GothicP, 22, "また ころがりに きてね", 320, 420, Align::Centre, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.4f));
}

// Draws one scene, then the same caption panel, two lines of text and page number over it. The
// page must be 1 to 4, because page - 1 picks the pair of lines.
void DrawEpilogue(Canvas& cv, int page) {
    const char* lines[4][2] = {{"ゆきやまの いただきで", "ぽてぽては ふりかえった。"},
                               {"ころがってきた みちが", "ずっと とおくまで つづいている。"},
                               {"そらを みあげると", "くものうえに しまが うかんでいた。"},
                               {"たびは まだ つづく。", "こんどは あの そらへ！"}};
    switch (page) {
        case 1:
            DrawWorldBackground(cv, 6, 0, 0, 640, 480, true);
            Fill(cv, Polygon({160, 480, 320, 250, 480, 480}), Hex(0xFFFFFF));
            Fill(cv, Polygon({320, 250, 360, 310, 300, 310}), Hex(0xE8F4FF));
            // Centred 28 above the peak at 320, 250 with a size of 30, so the turnip sits on the
            // summit.
            DrawTurnip(cv, 320, 222, 30, -6, 0);
            break;
        case 2:
            DrawWorldBackground(cv, 3, 0, 0, 640, 480, true);
            // The coins follow a sine wave: they climb from 320 to about 281 at the third and sink
            // to about 359 at the sixth, just above the caption panel.
            for (int i = 0; i < 6; ++i) DrawCoin(cv, 90 + i * 92.0f, 320 - std::sin(i * 0.9f) * 40, 12, 1, i % 3);
            DrawTurnip(cv, 520, 230, 34, 10, 6);
            break;
        case 3:
            DrawWorldBackground(cv, 7, 0, 0, 640, 480, true);
            DrawTurnip(cv, 200, 330, 36, -12, 4);
            // Three puffs that grow from 4 to 8 as they go up and to the right, away from the
            // turnip.
            for (int i = 0; i < 3; ++i) Fill(cv, Circle(250 + i * 26.0f, 280 - i * 30.0f, 4 + i * 2.0f), WithAlpha(Hex(0xFFFFFF), 0.9f));
            break;
        // This is page 4.
        default:
            DrawWorldBackground(cv, 9, 0, 0, 640, 480, true);
            DrawTurnip(cv, 320, 250, 40, 0, 6);
            for (int w = 1; w <= 6; ++w) {
                float a = (w - 1) * 60.0f * 3.14159265f / 180.0f;
                // Items 1 to 6 stand 60 degrees apart on an ellipse around the turnip. Item 1 is
                // at the right, 430, 250, and the rest follow clockwise because y grows downwards.
                DrawItem(cv, w, 320 + 110 * std::cos(a), 250 + 80 * std::sin(a), 15);
            }
    }
    // Painted after the scene, so whatever reaches below 360 is dimmed behind the text.
    Fill(cv, RoundRect(40, 360, 560, 100, 24), WithAlpha(Hex(0x1A1438), 0.72f));
    Stroke(cv, RoundRect(46, 366, 548, 88, 20), 2.0f, WithAlpha(Hex(0xFFFFFF), 0.8f));
    TextStyle st = BoldLabel(Hex(0xFFFFFF), 2.0f, 0.4f);
    DrawText(cv, FontId::GothicP, 26, lines[page - 1][0], 320, 393, Align::Centre, st);
    DrawText(cv, FontId::GothicP, 26, lines[page - 1][1], 320, 429, Align::Centre, st);
    DrawText(cv, FontId::SansBold, 14, std::to_string(page) + " / 4", 584, 24, Align::Right, BoldLabel(Hex(0xFFFFFF), 2, 0));
}

void DrawEnding(Canvas& cv, const ImageEntry&) {
    DrawWorldBackground(cv, 1, 0, 0, 640, 480, true);
    for (int i = 0; i < 24; ++i) {
        // Twenty-four rays 15 degrees apart and about 7.4 wide, again close to half light and half
        // gap.
        float a0 = i * 15.0f * 3.14159265f / 180.0f, a1 = a0 + 0.13f;
        Fill(cv, Polygon({320, 230, 320 + 800 * std::cos(a0), 230 + 800 * std::sin(a0), 320 + 800 * std::cos(a1), 230 + 800 * std::sin(a1)}),
             WithAlpha(Hex(0xFFF6A0), 0.22f));
    }
    for (int w = 1; w <= 9; ++w) {
        // Taking off a quarter turn puts item 1 at the top, near 320, 125; the nine then go
        // clockwise in steps of 40 degrees.
        float a = (w - 1) * 40.0f * 3.14159265f / 180.0f - 1.57f;
        DrawItem(cv, w, 320 + 170 * std::cos(a), 235 + 110 * std::sin(a), 18);
    }
    DrawTurnip(cv, 320, 250, 54, 0, 6);
    for (int i = 0; i < 40; ++i) {
        const uint32_t cs[5] = {0xFF6A6A, 0xFFD23C, 0x6AD0FF, 0x8AE06A, 0xD08AFF};
        // Wrapping y at 330 keeps the confetti above the panel at 392. Each piece turns about its
        // own middle, 4 and 2 from its corner.
        float x = std::fmod(i * 83.0f, 640.0f), y = std::fmod(i * 47.0f, 330.0f);
        Fill(cv, Rotated(Box(x, y, 8, 4), x + 4, y + 2, i * 37.0f), Hex(cs[i % 5]));
    }
    DrawText(cv, FontId::GothicP, 64, "おしまい", 320, 72, Align::Centre, Big(Hex(0xFFFFFF), Hex(0xFF6A4A), 5, 1.4f));
    Fill(cv, RoundRect(90, 392, 460, 64, 24), WithAlpha(Hex(0x1A1438), 0.6f));
    DrawText(cv, FontId::GothicP, 26, "あそんでくれて ありがとう！", 320, 424, Align::Centre, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.5f));
}

}  // namespace db
