// What belongs to the player rather than to the stage: the player's sprite,
// the counters (time, lives, items, best items, coins), the death fade and
// the command bar with its ready panel, command panels and beat marker.
#include <cstdint>

#include "framework/OvSprite.h"
#include "game/Resources.h"
#include "game/stage/Draw.h"

namespace Stage {

int DegreesToAngle(int degrees) {
    // 32-bit arithmetic as the angle unit is defined, wrapping rather than
    // overflowing for angles no drawing uses.
    const int32_t product = (int32_t)((uint32_t)degrees * 65536u);
    return product / 360;
}

void DrawFade(uint32_t alpha) {
    const OvRect source(1.0f, 82.0f, 1.0f, 1.0f);
    const OvRect destination(0.0f, 0.0f, 640.0f, 480.0f);
    OvSprite::Draw(Game::TextureSlot::SpriteSheet, &source, &destination, (alpha & 0xFFu) << 24 | 0xFFFFFFu);
}

// Runs 0 to 59, one step per call; the player blinks in the last five.
int idleBlinkCounter = 0;

namespace {

constexpr D3DCOLOR Unchanged = 0xFFFFFFFF;

// ---------------------------------------------------------------- digits

// Glyphs of the counters' sheet: 32 x 40, digit d at x = d x 32 of a row,
// the separator after the 9.
constexpr int GlyphWidth = 32;
constexpr int GlyphHeight = 40;
constexpr int Separator = 10;
constexpr float TimeRow = 156, DoneRow = 196, CoinRow = 236, PlainRow = 276, LivesRow = 316;

void DrawGlyph(int glyph, float row, float x, float y) {
    const OvRect source((float)(glyph * GlyphWidth), row, (float)GlyphWidth, (float)GlyphHeight);
    const OvRect destination(x, y, (float)GlyphWidth, (float)GlyphHeight);
    OvSprite::Draw(Game::TextureSlot::Counters, &source, &destination, Unchanged);
}

int DigitCount(int value) {
    int count = 1;
    for (int v = value; v >= 10; v /= 10) ++count;
    return count;
}

// value (0 or more) with `digits` digits, the first at x = left.
void DrawDigitsFrom(int value, int digits, float row, float left, float y) {
    int divisor = 1;
    for (int i = 1; i < digits; ++i) divisor *= 10;
    for (int i = 0; i < digits; ++i, divisor /= 10)
        DrawGlyph(value / divisor % 10, row, left + (float)(i * GlyphWidth), y);
}

void DrawLeftAligned(int value, float row, float left, float y) {
    DrawDigitsFrom(value, DigitCount(value), row, left, y);
}

void DrawRightAligned(int value, int digits, float row, float lastLeft, float y) {
    DrawDigitsFrom(value, digits, row, lastLeft - (float)((digits - 1) * GlyphWidth), y);
}

// A count that a damaged file or a long run could push below 0 shows 0.
int NotNegative(int value) { return value < 0 ? 0 : value; }

void DrawLabel(float sx, float sy, float width, float height, float dx, float dy) {
    const OvRect source(sx, sy, width, height);
    const OvRect destination(dx, dy, width, height);
    OvSprite::Draw(Game::TextureSlot::Counters, &source, &destination, Unchanged);
}

// ---------------------------------------------------------------- player

void DrawPlayer(const PlayState& ps) {
    idleBlinkCounter += 1;
    if (idleBlinkCounter >= 60) idleBlinkCounter = 0;

    float sx, sy;
    if (ps.deathCounter == 0) {
        if (ps.spinSpeed != 0) sx = 80, sy = 41;
        else if (ps.jumpActive == 1) sx = 40, sy = 41;
        else if (ps.moveActive == 1) sx = 40, sy = 0;
        else if (idleBlinkCounter >= 55) sx = 0, sy = 41;
        else sx = 0, sy = 0;
    } else if (ps.deathCounter >= 1 && ps.deathCounter <= 120) {
        sx = 80, sy = 0;
    } else {
        return;  // past the death animation (or a counter below 0): no sprite
    }
    const OvRect source(sx, sy, 40.0f, 40.0f);
    const OvRect destination(ps.x - ps.scrollX - ps.lookOffset, ps.y, 40.0f, 40.0f);
    OvSprite::DrawRotate(Game::TextureSlot::SpriteSheet, &source, &destination, DegreesToAngle(ps.spinAngle),
                         Unchanged);
}

// ---------------------------------------------------------------- counters

// Up to four digits: more lives than 9999 show 9999, fewer than 0 show 0.
constexpr int MaxLivesShown = 9999;

void DrawLives(int lives) {
    const int shown = lives > MaxLivesShown ? MaxLivesShown : NotNegative(lives);
    DrawLabel(shown >= 10 ? 0.0f : 99.0f, 39, 99, 39, 10, 39);
    const float row = (shown >= 10 && shown <= 999) ? LivesRow : PlainRow;
    DrawLeftAligned(shown, row, 109, 39);
}

void DrawTime(int timeLeft) {
    DrawLabel(timeLeft > 5940 ? 0.0f : 99.0f, 0, 99, 39, 5, 0);
    // Whole seconds, rounded up; time below 0 shows 0. Wide arithmetic keeps
    // the rounding from overflowing near the int range's top.
    const int64_t seconds = ((int64_t)NotNegative(timeLeft) + 59) / 60;
    if (seconds >= 1000) return;
    DrawLeftAligned((int)seconds, TimeRow, 109, 0);
}

// One or two digits; nothing for 100 or more.
void DrawTwoDigitsRight(int value, float row, float lastLeft, float y) {
    const int shown = NotNegative(value);
    if (shown >= 100) return;
    DrawRightAligned(shown, DigitCount(shown), row, lastLeft, y);
}

void DrawItemCounters(const PlayState& ps) {
    const bool complete = ps.itemsGot == ps.itemsTotal;
    const float row = complete ? DoneRow : PlainRow;
    DrawLabel(complete ? 99.0f : 0.0f, 78, 80, 39, 10, 444);
    DrawGlyph(Separator, row, 154, 441);
    DrawTwoDigitsRight(ps.itemsGot, row, 122, 441);
    const int total = NotNegative(ps.itemsTotal);
    if (total < 100) DrawLeftAligned(total, row, 186, 441);

    DrawLabel(196, 78, 70, 39, 250, 444);
    DrawTwoDigitsRight(ps.itemsBest, DoneRow, 352, 441);
}

void DrawCoinPurse(int coinPurse) {
    DrawLabel(0, 117, 99, 39, 467, 444);
    const int shown = NotNegative(coinPurse);
    // From 100 on, the last two digits.
    if (shown >= 100) DrawRightAligned(shown % 100, 2, CoinRow, 598, 441);
    else DrawRightAligned(shown, DigitCount(shown), CoinRow, 598, 441);
}

// ---------------------------------------------------------------- command bar

constexpr int PanelWidth = 256, PanelHeight = 60;

// The panel of command c (1 move, 2 jump, 3 charge, 4 roll), plain or lit.
// False for a code that has no panel.
bool PanelSource(int c, bool lit, OvRect* source) {
    if (c < 1 || c > 4) return false;
    *source = OvRect(lit ? 256.0f : 0.0f, (float)((c - 1) * PanelHeight), (float)PanelWidth, (float)PanelHeight);
    return true;
}

void DrawPanel(const OvRect& source, float x, float y) {
    const OvRect destination(x, y, (float)PanelWidth, (float)PanelHeight);
    OvSprite::Draw(Game::TextureSlot::CommandPanels, &source, &destination, Unchanged);
}

void DrawBeatMarker(int beatTimer) {
    const OvRect source(beatTimer % 30 > 15 ? 198.0f : 235.0f, 0.0f, 37.0f, 37.0f);
    const OvRect destination(340.0f, (float)(beatTimer * 2 - 36), 37.0f, 37.0f);
    OvSprite::DrawRotate(Game::TextureSlot::Counters, &source, &destination, DegreesToAngle(beatTimer * 10),
                         Unchanged);
}

}  // namespace

void DrawPlayerAndHud(PlayState ps) {
    DrawPlayer(ps);
    DrawLives(ps.lives);
    DrawTime(ps.timeLeft);
    DrawItemCounters(ps);
    DrawCoinPurse(ps.coinPurse);
    // Invisible while the player lives; 240 at the end of the death.
    DrawFade((uint32_t)ps.deathCounter * 2u);
}

void DrawCommandBar(PlayState ps) {
    const OvRect ready(0.0f, 0.0f, (float)PanelWidth, (float)PanelHeight);
    const OvRect readyAt(665.6f - (float)ps.barSlide * 25.6f, 0.0f, (float)PanelWidth, (float)PanelHeight);
    OvSprite::Draw(Game::TextureSlot::CommandBar, &ready, &readyAt, Unchanged);

    const int beatTimer = ps.beatTimer;
    for (int i = 0; i < 4; ++i) {
        OvRect source(0, 0, 0, 0);
        if (ps.commands[i] == 0) continue;
        if (beatTimer >= 120) {
            // The close: every panel lit, rising 12 pixels a tick.
            if (!PanelSource(ps.commands[i], true, &source)) continue;
            DrawPanel(source, 384.0f, (float)(i * PanelHeight - (beatTimer - 120) * 12));
            continue;
        }
        const bool lit = (i == 0 && beatTimer >= 1) || (i == 1 && beatTimer > 30) || (i == 2 && beatTimer > 60) ||
                         (i == 3 && beatTimer > 90);
        if (!PanelSource(ps.commands[i], lit, &source)) continue;
        DrawPanel(source, 640.0f - (float)ps.panelSlide[i] * 25.6f, (float)(i * PanelHeight));
        DrawBeatMarker(beatTimer);
    }
}

}  // namespace Stage
