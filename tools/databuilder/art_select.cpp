// Stage select: the nine page backgrounds, the sheet of cells, digits,
// panel and marks, and the stage-name glyphs.
#include <cmath>

#include <algorithm>

#include "art.h"

namespace db {

using namespace look;

namespace {

const char* const kWorldNames[9] = {"はらっぱ", "もり", "うみべ", "どうくつ", "さばく", "ゆきやま", "そら", "かざん", "ほしぞら"};

void Board(Canvas& cv, float x, float y, float w, float h, float r, float alpha) {
    Fill(cv, RoundRect(x, y, w, h, r), WithAlpha(Hex(0xFFFFFF), alpha));
    Stroke(cv, RoundRect(x + 1, y + 1, w - 2, h - 2, r), 2.0f, WithAlpha(Hex(0xFFFFFF), 0.9f));
}

}  // namespace

void DrawStageSelectPages(Canvas& cv, const ImageEntry& img) {
    const Col border = Hex(0x2A1B3D);
    for (int w = 1; w <= 9; ++w) {
        const Rect& p = img.R("page", w);
        float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        DrawWorldBackground(cv, w, p.x, p.y, p.w, p.h, true);
        cv.SetClip(p.x, p.y, p.w, p.h);
        FillRect(cv, p.x, p.y, p.w, p.h, WithAlpha(Hex(0xFFFFFF), 0.12f));
        // Header ribbon: world number and name.
        Toon(cv, RoundRect(x + 150, y + 14, 380, 62, 20), VGrad(y + 14, Hex(0xFF9A3C), y + 76, Hex(0xE85A2A)), Hex(0xFFFFFF), 3);
        std::string title = "ワールド " + std::to_string(w);
        DrawText(cv, FontId::GothicP, 30, title, x + 170, y + 45, Align::Left, BoldLabel(Hex(0xFFFFFF), 3, 0.9f));
        DrawText(cv, FontId::GothicP, 26, kWorldNames[w - 1], x + 510, y + 45, Align::Right, BoldLabel(Hex(0xFFF0A0), 3, 0.7f));
        // Item count: the sum and the quota go in the gaps.
        Board(cv, x + 168, y + 92, 378, 64, 18, 0.55f);
        Toon(cv, Star(x + 196, y + 124, 15, 7, 5, 0), kGold, kInk, 1.5f);
        DrawText(cv, FontId::GothicP, 24, "アイテム", x + 216, y + 124, Align::Left, BoldLabel(Hex(0xFFFFFF), 2.5f, 0.6f));
        DrawText(cv, FontId::SansBold, 38, "/", x + 440, y + 125, Align::Centre, BoldLabel(Hex(0xFFFFFF), 2.5f, 0));
        // Lives and coins on the left.
        Board(cv, x + 6, y + 190, 126, 186, 16, 0.5f);
        DrawTurnip(cv, x + 30, y + 214, 11, 0, 6);
        DrawText(cv, FontId::GothicP, 19, "のこり", x + 48, y + 212, Align::Left, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.5f));
        DrawCoin(cv, x + 30, y + 303, 11, 1, 0);
        DrawText(cv, FontId::GothicP, 19, "コイン", x + 48, y + 303, Align::Left, BoldLabel(Hex(0xFFF0A0), 2.2f, 0.5f));
        // Under the stage panels and the bottom row.
        Board(cv, x + 132, y + 164, 400, 208, 18, 0.3f);
        Fill(cv, RoundRect(x + 10, y + 392, 620, 82, 20), WithAlpha(Hex(0x2A1B3D), 0.35f));
        // A frame of one colour: the first and last rows of every page match,
        // so the second build's one-row-lower read of a page stays clean.
        FillRect(cv, p.x, p.y, p.w, 3, border);
        FillRect(cv, p.x, p.y + p.h - 3, p.w, 3, border);
        FillRect(cv, p.x, p.y, 3, p.h, border);
        FillRect(cv, p.x + p.w - 3, p.y, 3, p.h, border);
        cv.ResetClip();
    }
    FillRect(cv, 0, img.height - 1, img.width, 1, border);
}

namespace {

void Button(Canvas& cv, const Rect& r, const Col& c, float radius) {
    float x = r.x + 3.5f, y = r.y + 3.5f, w = r.w - 7.0f, h = r.h - 7.0f;
    Toon(cv, RoundRect(x, y, w, h, radius), VGrad(y, Lighter(c, 0.3f), y + h, Darker(c, 0.1f)), kInk, 1.8f);
    Fill(cv, RoundRect(x + 5, y + 3, w - 10, h * 0.4f, radius * 0.6f), WithAlpha(Hex(0xFFFFFF), 0.3f));
}

void BigArrow(Canvas& cv, const Rect& r, bool right) {
    float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, d = right ? 1.0f : -1.0f;
    Shape a = Polygon({cx - d * 22, cy - 9, cx + d * 2, cy - 9, cx + d * 2, cy - 20, cx + d * 28, cy, cx + d * 2, cy + 20,
                       cx + d * 2, cy + 9, cx - d * 22, cy + 9});
    Toon(cv, a, VGrad(cy - 20, Hex(0xFFF07A), cy + 20, Hex(0xFFB020)), kInk, 2.0f);
}

void Medal(Canvas& cv, float cx, float cy, float r, const Col& c, const std::string& letter) {
    Toon(cv, Circle(cx, cy, r), Radial(cx - r * 0.3f, cy - r * 0.3f, r * 1.3f, Lighter(c, 0.5f), c), kInk, 1.2f);
    DrawText(cv, FontId::SansBold, r * 1.35f, letter, cx, cy, Align::Centre, BoldLabel(Hex(0xFFFFFF), 1.5f, 0));
}

}  // namespace

void DrawStageSelectSheet(Canvas& cv, const ImageEntry& img) {
    // Bottom row.
    const Rect& pm = img.R("prev_main");
    Button(cv, pm, Hex(0x4AB0F0), 18);
    DrawTextInBox(cv, FontId::GothicP, 24, "まえのワールド", pm.x + 10.0f, pm.y + 6.0f, pm.w - 20.0f, pm.h - 12.0f, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.5f));
    const Rect& nm = img.R("next_main");
    Button(cv, nm, Hex(0x4AB0F0), 18);
    DrawTextInBox(cv, FontId::GothicP, 24, "つぎのワールド", nm.x + 10.0f, nm.y + 6.0f, nm.w - 20.0f, nm.h - 12.0f, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.5f));
    BigArrow(cv, img.R("prev_arrow"), false);
    BigArrow(cv, img.R("next_arrow"), true);
    const Rect& tc = img.R("title_cell");
    Button(cv, tc, Hex(0xF07A4A), 16);
    {
        float cx = tc.x + tc.w / 2.0f, y = tc.y + 8.0f;
        Toon(cv, Polygon({cx - 16, y + 17, cx, y + 4, cx + 16, y + 17}), Hex(0xFFFFFF), kInk, 1.5f);
        Toon(cv, Box(cx - 11, y + 16, 22, 13), Hex(0xFFFFFF), kInk, 1.5f);
        Fill(cv, Box(cx - 3, y + 21, 6, 8), Hex(0xF07A4A));
        DrawTextInBox(cv, FontId::GothicP, 20, "タイトル", tc.x + 8.0f, tc.y + 38.0f, tc.w - 16.0f, 26, BoldLabel(Hex(0xFFFFFF), 2.2f, 0.5f));
    }
    // Digits.
    TextStyle lives = BoldLabel(Hex(0x8AF06A), 2.5f, 0.3f);
    lives.outline = kInk;
    DrawDigitRow(cv, img, "lives_digit", lives, 27, 1);
    TextStyle coins = BoldLabel(Hex(0xFFD23C), 2.5f, 0.3f);
    coins.outline = kInk;
    DrawDigitRow(cv, img, "coin_digit", coins, 27, 1);
    TextStyle large = BoldLabel(Hex(0xFFFFFF), 3.0f, 0.3f);
    large.outline = Hex(0x4A2A8A);
    large.shadow = WithAlpha(kInk, 0.5f);
    large.shadowDx = 1;
    large.shadowDy = 2;
    DrawDigitRow(cv, img, "large_digit", large, 38, 0);
    // Stage label digits sit in the lower half of their cells, so the part of
    // the sheet that the rank-5 mark reaches into stays empty.
    TextStyle label = BoldLabel(Hex(0x5A2400), 1.6f, 0.5f);
    label.outline = Hex(0xFFF6D8);
    for (int d = 0; d <= 10; ++d) {
        const Rect& r = d == 10 ? img.R("label_dash") : img.R("label_digit", d);
        cv.SetClip(r.x + 3, r.y + 20, 21, 19);
        DrawText(cv, FontId::SansBold, 21, d == 10 ? "-" : std::to_string(d), r.x + 13.5f, r.y + 29.5f, Align::Centre, label);
        cv.ResetClip();
    }
    // Stage panel: a card with a coloured top.
    const Rect& p = img.R("panel");
    {
        float x = p.x + 2.5f, y = p.y + 2.5f, w = p.w - 5.0f, h = p.h - 5.0f;
        Toon(cv, RoundRect(x, y, w, h, 12), VGrad(y, Hex(0xFFFFFF), y + h, Hex(0xEDE4FF)), kInk, 2.0f);
        cv.SetClip(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), 44);
        Fill(cv, RoundRect(x, y, w, h, 12), VGrad(y, Hex(0xFFD86A), y + 44, Hex(0xFFA83A)));
        cv.ResetClip();
        Fill(cv, Box(x, y + 42, w, 2), WithAlpha(kInk, 0.6f));
    }
    // Rank marks.
    const Rect& r1 = img.R("rank1");
    {
        float cx = r1.x + 12.0f, cy = r1.y + 15.0f;
        Toon(cv, Polygon({cx - 9, cy - 10, cx - 4.5f, cy - 5, cx, cy - 12, cx + 4.5f, cy - 5, cx + 9, cy - 10, cx + 8, cy - 3, cx - 8, cy - 3}),
             kGold, kInk, 1.0f);
        Medal(cv, cx, cy + 4.0f, 8.0f, Hex(0xF0A020), "S");  // clear of the rank-2 mark below
    }
    const uint32_t rankCol[3] = {0x4AA8F0, 0xE08A4A, 0x6AC05A};
    const char* rankLetter[3] = {"A", "B", "C"};
    for (int k = 2; k <= 4; ++k) {
        const Rect& r = img.R("rank", k);
        Medal(cv, r.x + 12.0f, r.y + 12.0f, 9.5f, Hex(rankCol[k - 2]), rankLetter[k - 2]);
    }
    // No-collect flag: a small green pennant.
    const Rect& nc = img.R("no_collect");
    Toon(cv, Box(nc.x + 6.0f, nc.y + 3.0f, 2.5f, 24), Hex(0xFFFFFF), kInk, 1.0f);
    Toon(cv, Polygon({nc.x + 8.5f, nc.y + 4.0f, nc.x + 26.0f, nc.y + 10.0f, nc.x + 8.5f, nc.y + 16.0f}), Hex(0x4ADC6A), kInk, 1.2f);
    Toon(cv, Star(nc.x + 14.0f, nc.y + 10.0f, 3.5f, 1.5f, 5, 0), Hex(0xFFFFFF), WithAlpha(kInk, 0), 0);
    // Lock over stage 6.
    const Rect& lk = img.R("lock");
    {
        float cx = lk.x + 23.0f;
        Shape shackle = Subtract(RoundRect(cx - 14, lk.y + 4.0f, 28, 38, 14), RoundRect(cx - 8, lk.y + 10.0f, 16, 34, 8));
        Toon(cv, shackle, Hex(0xC8C8D8), kInk, 1.5f);
        Toon(cv, RoundRect(lk.x + 4.0f, lk.y + 30.0f, 38, 38, 7), VGrad(lk.y + 30.0f, Hex(0xFFD86A), lk.y + 68.0f, Hex(0xE09A2A)), kInk, 2);
        Fill(cv, Circle(cx, lk.y + 45.0f, 5), kInk);
        Fill(cv, Polygon({cx - 3, lk.y + 47.0f, cx + 3, lk.y + 47.0f, cx + 2, lk.y + 58.0f, cx - 2, lk.y + 58.0f}), kInk);
    }
}

namespace {

constexpr float kSmallKanaScale = 0.8f;

// The full-size kana that a small kana (ぁ ぃ ぅ ぇ ぉ っ ゃ ゅ ょ ゎ, and the
// same in katakana) is the small form of, or "" for any other text. Each
// small kana comes just before its full-size kana in Unicode.
std::string FullSizeKana(const std::string& text) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    if (cps.size() != 1) return "";
    static const uint32_t kSmall[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
                                      0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE};
    if (std::find(std::begin(kSmall), std::end(kSmall), cps[0]) == std::end(kSmall)) return "";
    uint32_t full = cps[0] + 1;  // all in the three-byte range of UTF-8
    return {static_cast<char>(0xE0 | (full >> 12)), static_cast<char>(0x80 | ((full >> 6) & 0x3F)),
            static_cast<char>(0x80 | (full & 0x3F))};
}

bool IsKana(const std::string& text) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    return cps.size() == 1 && cps[0] >= 0x3041 && cps[0] <= 0x30FA && cps[0] != 0x30A0;
}

}  // namespace

void DrawGlyphSheet(Canvas& cv, const ImageEntry& img, const GlyphTable& glyphs) {
    TextStyle st = BoldLabel(Hex(0x3A2A6A), 1.6f, 0.55f);
    st.outline = Hex(0xFFFFFF);
    const float inkW = 14.5f;
    auto fit = [&](const std::string& text, const Rect& r) { return FitText(FontId::Gothic, 21, text, inkW, r.h - 8.0f, 0); };
    // Kana share one size, as in printed text: the largest at which every
    // full-size kana fits the cell.
    float kanaSize = 21;
    for (const auto& [code, text] : glyphs.glyphs) {
        const Rect* r = img.FindRect("glyph#" + std::to_string(code));
        if (r && IsKana(text) && FullSizeKana(text).empty()) kanaSize = std::min(kanaSize, fit(text, *r));
    }
    for (const auto& [code, text] : glyphs.glyphs) {
        const Rect* r = img.FindRect("glyph#" + std::to_string(code));
        if (!r) continue;
        cv.SetClip(r->x, r->y, r->w, r->h);
        float size = IsKana(text) ? kanaSize : fit(text, *r);
        float cy = r->y + r->h / 2.0f;
        // A small kana is drawn a size below the others (the font's own small
        // forms are too near full size at this height to read as small), with
        // its foot on its full-size kana's line, low in the cell.
        std::string full = FullSizeKana(text);
        if (!full.empty()) {
            float fw, fh, sw, sh;
            MeasureText(FontId::Gothic, size, full, fw, fh);
            size *= kSmallKanaScale;
            MeasureText(FontId::Gothic, size, text, sw, sh);
            cy += (fh - sh) / 2.0f;
        }
        DrawText(cv, FontId::Gothic, size, text, r->x + r->w / 2.0f, cy, Align::Centre, st);
        cv.ResetClip();
    }
}

}  // namespace db
