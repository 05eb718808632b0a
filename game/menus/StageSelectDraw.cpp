// Stage select, its drawing: the world pages (background, lives, coins, the
// world's item sum and quota, the six stage panels with names, labels and
// records, the lock on stage 6, the bottom row) and the pulse of the
// selected cell.
#include <cstdint>

#include "framework/OvSprite.h"
#include "game/Resources.h"
#include "game/menus/StageSelect.h"

namespace Game {

int pulseCounterA = 0, pulseCounterB = 0;
Pulse pulseA = {1.2f, 1.2f, 0.0f, 0.0f};
Pulse pulseB = {1.2f, 1.2f, 0.0f, 0.0f};

namespace {

constexpr D3DCOLOR Unchanged = 0xFFFFFFFF;
constexpr int GlyphCount = 119;  // codes 1 to 119 of the glyph sheet; 120 ends a name
constexpr int GlyphsPerRow = 15;

// ---------------------------------------------------------------- pulse

struct PulseSteps {
    Pulse start;
    float x, y;
};

const PulseSteps& StepsOf(int cursor) {
    static const PulseSteps stage = {{1.2f, 1.2f, -12.0f, 0.0f}, 0.6f, 2.1f};
    static const PulseSteps side = {{1.2f, 1.2f, -10.8f, 0.0f}, 0.96f, 1.4f};
    static const PulseSteps title = {{1.2f, 1.2f, -8.25f, 0.0f}, 0.7333333f, 1.61f};
    if (cursor == CellTitle) return title;
    if (cursor == CellPreviousWorld || cursor == CellNextWorld) return side;
    return stage;
}

void Advance(Pulse* p, int counter, float x, float y) {
    if (counter < 15) {
        p->scaleX -= 0.01f, p->scaleY += 0.01f, p->offsetX += x, p->offsetY -= y;
    } else if (counter < 30) {
        p->scaleX += 0.01f, p->scaleY -= 0.01f, p->offsetX -= x, p->offsetY += y;
    }
}

// ---------------------------------------------------------------- sprites

// The one place where each sheet's source rectangles are made.
OvRect SheetSource(float x, float y, float w, float h) { return OvRect(x, y, w, h); }
OvRect PageSource(int world) {
    return OvRect((float)(((world - 1) % 3) * 640), (float)(((world - 1) / 3) * 480), 640, 480);
}
OvRect GlyphSource(int code) {
    return OvRect((float)(((code - 1) % GlyphsPerRow) * 32), (float)(((code - 1) / GlyphsPerRow) * 32), 20, 32);
}

// A sprite of the stage-select sheet drawn at its own size or stretched.
void Sheet(float sx, float sy, float sw, float sh, float x, float y, float w, float h) {
    const OvRect source = SheetSource(sx, sy, sw, sh);
    const OvRect destination(x, y, w, h);
    OvSprite::Draw(TextureSlot::StageSelect, &source, &destination, Unchanged);
}

void Pulsed(float sx, float sy, float sw, float sh, float x, float y, bool selected, const Pulse& p) {
    if (selected) Sheet(sx, sy, sw, sh, x + p.offsetX, y + p.offsetY, sw * p.scaleX, sh * p.scaleY);
    else Sheet(sx, sy, sw, sh, x, y, sw, sh);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// ---------------------------------------------------------------- figures

constexpr float LivesRow = 129, CoinRow = 169, LabelRow = 362;

void Digit(float row, int d, float x, float y) { Sheet((float)(30 * d), row, 30, 39, x, y, 30, 39); }
void LargeDigit(int d, float x, float y) { Sheet((float)(36 * d), 207, 36, 49, x, y, 36, 49); }

// Lives right-aligned with the units at x 100: up to four digits, so more
// than 9999 show 9999 and fewer than 0 show 0.
void DrawLives(int lives, float dx) {
    const int shown = Clamp(lives, 0, 9999);
    if (shown >= 1000) Digit(LivesRow, shown / 1000, 10 + dx, 238);
    if (shown >= 100) Digit(LivesRow, shown % 1000 / 100, 40 + dx, 238);
    if (shown >= 10) Digit(LivesRow, shown % 100 / 10, 70 + dx, 238);
    Digit(LivesRow, shown % 10, 100 + dx, 238);
}

void DrawCoins(int coins, float dx) {
    const int shown = Clamp(coins, 0, 99);
    if (shown >= 10) Digit(CoinRow, shown / 10, 70 + dx, 328);
    Digit(CoinRow, shown % 10, 100 + dx, 328);
}

// Two large digits at most: the item sum right-aligned at x 384, the quota
// left-aligned at x 460; values outside 0 to 99 show the nearest of them.
void DrawItemSum(int sum, float dx) {
    const int shown = Clamp(sum, 0, 99);
    if (shown >= 10) LargeDigit(shown / 10, 348 + dx, 100);
    LargeDigit(shown % 10, 384 + dx, 100);
}

void DrawQuota(int quota, float dx) {
    const int shown = Clamp(quota, 0, 99);
    if (shown >= 10) {
        LargeDigit(shown / 10, 460 + dx, 100);
        LargeDigit(shown % 10, 496 + dx, 100);
    } else {
        LargeDigit(shown, 460 + dx, 100);
    }
}

// ---------------------------------------------------------------- stage cells

// The glyphs up to the first terminator, centred by the measured length.
// A code outside the glyph sheet draws nothing.
void DrawName(const int name[NameLength], int length, float x, float y) {
    for (int k = 0; k < NameLength && name[k] != NameTerminator; ++k) {
        const int code = name[k];
        if (code < 1 || code > GlyphCount) continue;
        const OvRect source = GlyphSource(code);
        const OvRect destination(x - (float)(8 * length) + (float)(16 * k), y, 20, 32);
        OvSprite::Draw(TextureSlot::StageNameGlyphs, &source, &destination, Unchanged);
    }
}

// Rank 1 has a mark of its own; ranks 2 to 4 are 24 rows stretched to 30.
// Anything else is no rank of the sheet's and draws nothing.
void DrawRank(int rank, float x, float y) {
    if (rank == 1) Sheet(120, 256, 24, 30, x, y, 24, 30);
    else if (rank >= 2 && rank <= 4) Sheet(120, (float)(238 + 24 * rank), 24, 24, x, y + 4, 24, 30);
}

void DrawStageCell(int world, int i, float dx, const int bestRank[WorldCount][StagesPerWorld],
                   const int noCollectClear[WorldCount][StagesPerWorld],
                   const int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    const int c = i % 3, r = i / 3;
    const float cx = (float)(130 * c) + dx, ry = (float)(100 * r);
    Pulsed(0, 256, 120, 90, 140 + cx, 172 + ry, selectCursor == i + 1, pulseA);
    DrawName(stageNames[world - 1][i], stageNameLengths[world - 1][i], 200 + cx, 215 + ry);
    Digit(LabelRow, world, 155 + cx, 180 + ry);
    Sheet(300, LabelRow, 30, 39, 185 + cx, 180 + ry, 30, 39);
    Digit(LabelRow, i + 1, 215 + cx, 180 + ry);
    DrawRank(bestRank[world - 1][i], 206 + cx, 165 + ry);
    if (noCollectClear[world - 1][i] == 1) Sheet(144, 256, 30, 30, 230 + cx, 165 + ry, 30, 30);
}

void DrawBottomRow(float dx) {
    Pulsed(0, 0, 144, 60, 23 + dx, 403, selectCursor == CellPreviousWorld, pulseA);
    Pulsed(110, 60, 86, 52, 170 + dx, 410, selectCursor == CellPreviousWorld, pulseB);
    Pulsed(0, 60, 110, 69, 271 + dx, 400, selectCursor == CellTitle, pulseA);
    Pulsed(144, 0, 144, 60, 484 + dx, 403, selectCursor == CellNextWorld, pulseA);
    Pulsed(196, 60, 86, 52, 395 + dx, 410, selectCursor == CellNextWorld, pulseB);
}

}  // namespace

void PulseStep() {
    const PulseSteps& steps = StepsOf(selectCursor);
    if (pulseCounterA == 0) pulseA = steps.start;
    if (pulseCounterB == 0) pulseB = {1.2f, 1.2f, -6.45f, 0.0f};
    pulseCounterA += 1;
    if (pulseCounterA > 30) pulseCounterA = 0;
    pulseCounterB += 1;
    if (pulseCounterB > 30) pulseCounterB = 0;
    Advance(&pulseA, pulseCounterA, steps.x, steps.y);
    Advance(&pulseB, pulseCounterB, 0.5733334f, 1.2133334f);
}

void DrawSelectPage(int world, float dx, int lives, int coins, const int bestRank[WorldCount][StagesPerWorld],
                    const int noCollectClear[WorldCount][StagesPerWorld],
                    const int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    // Every world number indexes the nine pages and tables.
    if (world < 1 || world > WorldCount) return;
    const OvRect source = PageSource(world);
    const OvRect destination(dx, 0, 640, 480);
    OvSprite::Draw(TextureSlot::StageSelectPages, &source, &destination, Unchanged);
    DrawLives(lives, dx);
    DrawCoins(coins, dx);
    DrawItemSum(worldItemSums[world - 1], dx);
    DrawQuota(itemQuota[world - 1], dx);
    for (int i = 0; i < StagesPerWorld; ++i) DrawStageCell(world, i, dx, bestRank, noCollectClear, stageNames);
    if (worldItemSums[world - 1] < itemQuota[world - 1]) Sheet(174, 256, 46, 72, 436 + dx, 285, 46, 72);
    DrawBottomRow(dx);
}

void DrawStageSelect(int lives, int coins, const int bestRank[WorldCount][StagesPerWorld],
                     const int noCollectClear[WorldCount][StagesPerWorld],
                     const int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    if (pageScroll == 0) {
        DrawSelectPage(shownWorld, 0, lives, coins, bestRank, noCollectClear, stageNames);
        return;
    }
    DrawSelectPage(leavingWorld, -pageScroll, lives, coins, bestRank, noCollectClear, stageNames);
    const float incoming = pageScroll < 0 ? -pageScroll - 640 : 640 - pageScroll;
    DrawSelectPage(shownWorld, incoming, lives, coins, bestRank, noCollectClear, stageNames);
}

}  // namespace Game
