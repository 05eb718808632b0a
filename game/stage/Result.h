// The result screen over a cleared stage: its timeline, the rank and the
// confirmation.
#pragma once

#include <cstdint>

#include "game/PlayState.h"

namespace Stage {

// Frames of the result overlay so far; 0 before the goal's result starts.
extern int resultTimer;
// The overlay is complete after this tick: every element stands in its
// final place and every sound has had its tick. From then on a confirm
// press leaves the stage, and the timer stands still one past it.
constexpr int OverlayLastTick = 520;
// The panel's place and swing, and the confirm key as the overlay last
// read it, kept from one frame to the next.
extern float resultPanelX, resultPanelY;
extern int resultPanelAngle;
extern uint8_t resultConfirmDown, resultConfirmWasDown;

// 1 when called with scene 1; 2 while the overlay shows; 3 once the player
// has confirmed at the end of the overlay. Sets ps->rank.
int ResultScreen(PlayState* ps, int scene);

}  // namespace Stage
