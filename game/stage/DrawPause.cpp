// The pause menu over the stage: a white tint over the screen, the title and
// the three entries (resume, retry, give up), the selected one enlarged and
// wobbling. While the menu slides in only the tint shows, fading in.
#include <cstdint>

#include "framework/OvSprite.h"
#include "game/Resources.h"
#include "game/stage/Draw.h"

namespace Stage {

// Kept from one call to the next for the whole run: the cursor of the last
// call, the wobble's step (0 to 30) and angle in degrees, and the tint's
// alpha while the menu opens.
int pausePrevCursor = 0;
int pauseWobbleCounter = 0;
int pauseWobbleAngle = 0;
int pauseTintAlpha = 0;

namespace {

constexpr D3DCOLOR Unchanged = 0xFFFFFFFF;
constexpr D3DCOLOR OpenTint = 0x78FFFFFF;

struct Entry {
    OvRect source;
    OvRect destination;
    float growX;  // how far the left edge moves when the entry is enlarged
};

const OvRect titleSource(0, 0, 211, 48);
const OvRect titleDestination(214, 108, 211, 48);
const Entry entries[3] = {
    {OvRect(42, 48, 188, 33), OvRect(215, 210, 188, 33), -18.8f},   // resume
    {OvRect(42, 81, 345, 33), OvRect(153, 270, 345, 33), -34.5f},   // retry
    {OvRect(42, 114, 361, 33), OvRect(145, 330, 361, 33), -36.1f},  // give up
};
constexpr float GrowY = -3.3f;
constexpr float Enlarged = 1.2f;

// The wobble: a cycle of 31 calls, restarted whenever the cursor changes.
// From a restart the angle runs -1 to -6, back up to 9 and down to 0.
void StepWobble(int cursor) {
    if (cursor != pausePrevCursor) pauseWobbleCounter = 0;
    pausePrevCursor = cursor;
    if (pauseWobbleCounter == 0 && cursor >= 1 && cursor <= 3) pauseWobbleAngle = 0;
    pauseWobbleCounter += 1;
    if (pauseWobbleCounter > 30) pauseWobbleCounter = 0;
    if (pauseWobbleCounter < 7) pauseWobbleAngle -= 1;
    else if (pauseWobbleCounter <= 21) pauseWobbleAngle += 1;
    else pauseWobbleAngle -= 1;
}

}  // namespace

void DrawPauseMenu(int pauseCursor, int texelShift) {
    StepWobble(pauseCursor);
    // The tint fades in by 6 a frame while the menu opens; the count goes
    // on across openings that were closed before the menu stood open.
    // Counted in unsigned arithmetic, so it wraps rather than overflows.
    if (pauseCursor == 0) pauseTintAlpha = (int32_t)((uint32_t)pauseTintAlpha + 6u);
    else pauseTintAlpha = 0;

    const OvRect tintSource(1, 81, 1, 1);
    // The second build's tint stands one pixel up and to the left.
    const OvRect tintDestination((float)-texelShift, (float)-texelShift, 641, 481);
    const D3DCOLOR tint = pauseCursor == 0 ? ((uint32_t)pauseTintAlpha & 0xFFu) << 24 | 0xFFFFFFu : OpenTint;
    OvSprite::Draw(Game::TextureSlot::SpriteSheet, &tintSource, &tintDestination, tint);
    if (pauseCursor == 0) return;

    OvSprite::Draw(Game::TextureSlot::PauseMenu, &titleSource, &titleDestination, Unchanged);
    for (int n = 1; n <= 3; ++n) {
        const Entry& e = entries[n - 1];
        if (n != pauseCursor) {
            OvSprite::Draw(Game::TextureSlot::PauseMenu, &e.source, &e.destination, Unchanged);
            continue;
        }
        // Enlarged by 1.2 about its centre and turned by the wobble.
        const OvRect big(e.destination.x + e.growX, e.destination.y + GrowY, e.destination.width * Enlarged,
                         e.destination.height * Enlarged);
        OvSprite::DrawRotate(Game::TextureSlot::PauseMenu, &e.source, &big, DegreesToAngle(pauseWobbleAngle),
                             Unchanged);
    }
}

}  // namespace Stage
