// The result over a cleared stage: the goal fade, then the overlay that
// slides in its panel and stamps the stage's figures and rank on it one
// after another, with a press to skip to the end and a press to leave.
#include "game/stage/Result.h"

#include <cstdint>

#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/stage/Draw.h"

namespace Stage {

int resultTimer = 0;
float resultPanelX = 0.0f;
float resultPanelY = 0.0f;
int resultPanelAngle = 0;
uint8_t resultConfirmDown = 0;
uint8_t resultConfirmWasDown = 0;

namespace {

constexpr D3DCOLOR Unchanged = 0xFFFFFFFF;

// ---------------------------------------------------------------- rank

// Items count 60 and coins 40 of a score of 100; a stage without one of
// them is scored on the other alone.
int RankOf(const PlayState& ps) {
    const bool hasItems = ps.itemsTotal != 0;
    const bool hasCoins = ps.coinsTotal != 0;
    double score;
    if (hasCoins && !hasItems) {
        score = (double)ps.coinsGot / (double)ps.coinsTotal * 100.0;
    } else if (hasItems && !hasCoins) {
        score = (double)ps.itemsGot / (double)ps.itemsTotal * 100.0;
    } else if (!hasItems && !hasCoins) {
        score = 100.0;
    } else {
        const double items = (double)ps.itemsGot / (double)ps.itemsTotal;
        const double coins = (double)ps.coinsGot / (double)ps.coinsTotal;
        score = items * 60.0 + coins * 40.0;
    }
    const float s = (float)score;
    if (s == 100.0f) return 1;
    if (s >= 80.0f && s < 100.0f) return 2;
    if (s >= 50.0f && s < 80.0f) return 3;
    if (s > 0.0f && s < 50.0f) return 4;
    return 5;  // nothing collected, or a count above its total
}

// ---------------------------------------------------------------- input

bool ConfirmDown() {
    bool down = Game::IsGroupDown(Game::ConfirmKeys);
    OvJoystickState joy;
    if (Game::ReadConfiguredPad(&joy) && Game::IsButtonDown(joy.button, Game::moveButton)) down = true;
    return down;
}

// ---------------------------------------------------------------- panel

// The slide-in from (593, -412) to (46, 23), faster in each of four stages.
struct SlideStage {
    int t0;
    double x0, a, y0, c;
};
constexpr SlideStage slideStages[] = {
    {90, 593.0, 4.5583334, -412.0, 3.6250002},
    {102, 538.3, 19.145, -368.5, 15.225},
    {108, 423.43, 27.35, -277.15, 21.75},
    {114, 259.33, 35.555, -146.65, 28.275},
};

void MovePanel(int t) {
    if (t < 90) {
        resultPanelAngle = 0;
        return;
    }
    if (t < 120) {
        const SlideStage* s = &slideStages[0];
        for (const SlideStage& stage : slideStages)
            if (t >= stage.t0) s = &stage;
        resultPanelX = (float)(s->x0 - (double)(t - s->t0) * s->a);
        resultPanelY = (float)(s->y0 + (double)(t - s->t0) * s->c);
        return;
    }
    // The swing: -1 to -6, held, -5 up to 6, held, 5 down to 0.
    if (t <= 125) resultPanelAngle -= 1;
    else if (t <= 127) resultPanelAngle = -6;
    else if (t <= 139) resultPanelAngle += 1;
    else if (t <= 141) resultPanelAngle = 6;
    else if (t <= 147) resultPanelAngle -= 1;
    else resultPanelAngle = 0;
    const int swing = resultPanelAngle < 0 ? -resultPanelAngle : resultPanelAngle;
    resultPanelX = (float)(46 + 4 * resultPanelAngle);
    resultPanelY = (float)(23 - 4 * swing);
}

// ---------------------------------------------------------------- drawing

void DrawPiece(float sx, float sy, float width, float height, float dx, float dy) {
    const OvRect source(sx, sy, width, height);
    const OvRect destination(dx, dy, width, height);
    OvSprite::Draw(Game::TextureSlot::ResultScreen, &source, &destination, Unchanged);
}

// Digits of 30 x 45, digit d at x = 650 + d x 30 of the row y = 61; the
// separator after the 9.
constexpr int GlyphWidth = 30;
constexpr int Separator = 10;

void DrawGlyph(int glyph, float x, float y) { DrawPiece((float)(650 + glyph * GlyphWidth), 61, 30, 45, x, y); }

int DigitCount(int value) {
    int count = 1;
    for (int v = value; v >= 10; v /= 10) ++count;
    return count;
}

void DrawDigitsFrom(int value, int digits, float left, float y) {
    int divisor = 1;
    for (int i = 1; i < digits; ++i) divisor *= 10;
    for (int i = 0; i < digits; ++i, divisor /= 10) DrawGlyph(value / divisor % 10, left + (float)(i * GlyphWidth), y);
}

// A count below 0 shows 0; `limit` and more show nothing.
void DrawLeftAligned(int value, int limit, float left, float y) {
    const int shown = value < 0 ? 0 : value;
    if (shown >= limit) return;
    DrawDigitsFrom(shown, DigitCount(shown), left, y);
}
void DrawRightAligned(int value, int limit, float lastLeft, float y) {
    const int shown = value < 0 ? 0 : value;
    if (shown >= limit) return;
    const int digits = DigitCount(shown);
    DrawDigitsFrom(shown, digits, lastLeft - (float)((digits - 1) * GlyphWidth), y);
}
// A count ending at x = 406 that grows to the left up to `maxDigits`
// digits; a larger count shows its highest value (all nines).
void DrawHeldRightAligned(int value, int maxDigits, float y) {
    int highest = 0;
    for (int i = 0; i < maxDigits; ++i) highest = highest * 10 + 9;
    const int shown = value < 0 ? 0 : (value > highest ? highest : value);
    const int digits = DigitCount(shown);
    DrawDigitsFrom(shown, digits, 406.0f - (float)((digits - 1) * GlyphWidth), y);
}

void DrawStamp(int index, float dx, float dy) { DrawPiece(547, (float)(145 + index * 98), 200, 98, dx, dy); }

void DrawOverlay(const PlayState& ps, int t) {
    if (t < 120) DrawPiece(0, 0, 521, 121, 59.5f, 179.5f);  // the banner
    if (t >= 90) {
        const OvRect source(0.0f, 121.0f, 547.0f, 435.0f);
        const OvRect destination(resultPanelX, resultPanelY, 547.0f, 435.0f);
        OvSprite::DrawRotate(Game::TextureSlot::ResultScreen, &source, &destination,
                             DegreesToAngle(resultPanelAngle), Unchanged);
    }
    if (t >= 160) DrawPiece(521, 0, 245, 61, 191, 43);  // heading
    if (t >= 180) DrawPiece(547, 61, 103, 28, 111, 118);
    if (t >= 200) DrawGlyph(Separator, 406, 113);
    if (t >= 220) DrawLeftAligned(ps.itemsTotal, 100, 436, 113);
    if (t >= 240) DrawRightAligned(ps.itemsGot, 100, 376, 113);
    if (t >= 260) DrawPiece(547, 89, 103, 28, 111, 176);
    if (t >= 280) DrawGlyph(Separator, 406, 171);
    if (t >= 300) DrawLeftAligned(ps.coinsTotal, 10000, 436, 171);
    if (t >= 320) DrawRightAligned(ps.coinsGot, 10000, 376, 171);
    if (t >= 340) DrawPiece(547, 117, 103, 28, 111, 234);
    if (t >= 360) DrawHeldRightAligned(ps.deaths, 4, 229);
    if (t >= 380) DrawPiece(650, 117, 103, 28, 111, 292);
    if (t >= 400) DrawHeldRightAligned(ps.commandRuns, 5, 287);
    if (t >= 421) {
        if (ps.itemsGot == ps.itemsTotal) DrawStamp(0, 316, 80);
        if (ps.coinsGot == ps.coinsTotal) DrawStamp(0, 316, 138);
        if (ps.deaths == 0) DrawStamp(0, 316, 196);
    }
    if (t >= 461) DrawPiece(766, 0, 177, 61, 126, 343);  // rank label
    if (t >= 481 && ps.rank >= 1 && ps.rank <= 5) DrawStamp(ps.rank, 336, 333);
}

void PlayEffect(int slot) { OvMusic::Play((unsigned)slot, false, true); }

void PlaySounds(const PlayState& ps, int t) {
    namespace Slot = Game::MusicSlot;
    if (t == 241 && ps.itemsGot != 0) PlayEffect(Slot::Item);
    if (t == 321 && ps.coinsGot != 0) PlayEffect(Slot::RedCoin);
    if (t == 361 && ps.deaths != 0) PlayEffect(Slot::Defeat);
    if (t == 501) {
        if (ps.rank == 5) PlayEffect(Slot::Bell);
        else if (ps.rank == 1) PlayEffect(Slot::Fanfare);
    }
}

}  // namespace

int ResultScreen(PlayState* ps, int scene) {
    if (scene == Game::ScenePlay) resultTimer = 0;
    if (resultTimer == 0) {
        resultPanelX = 0.0f;
        resultPanelY = 0.0f;
        resultPanelAngle = 0;
    }

    // Ranked once, in the goal's frame: nothing is collected after it.
    if (ps->rank == 0) ps->rank = RankOf(*ps);

    // Tracked through the fade too, so a key held from before the goal
    // gives no press.
    resultConfirmWasDown = resultConfirmDown;
    resultConfirmDown = ConfirmDown() ? 1 : 0;
    const bool pressed = resultConfirmDown == 1 && resultConfirmWasDown == 0;

    DrawFade((uint32_t)ps->goalCounter);
    if (scene != Game::SceneCleared) return Game::ScenePlay;

    const int t = resultTimer;
    MovePanel(t);
    DrawOverlay(*ps, t);
    PlaySounds(*ps, t);

    if (t > OverlayLastTick && pressed) {
        resultConfirmDown = 0;
        resultConfirmWasDown = 0;
        return Game::SceneStageSelect;
    }
    // A press while the overlay builds skips to its end, without the sounds
    // still to come.
    if (pressed) resultTimer = OverlayLastTick;
    // The complete overlay waits for the press with its timer held, so a
    // result left standing never runs the count past the int range.
    if (resultTimer <= OverlayLastTick) resultTimer += 1;
    return Game::SceneCleared;
}

}  // namespace Stage
