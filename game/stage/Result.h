// The result screen over a cleared stage: its timeline, the rank and the
// confirmation.
#pragma once

#include "game/PlayState.h"

namespace Stage {

// Frames of the result overlay so far; 0 before the goal's result starts.
extern int resultTimer;

// 1 when called with scene 1; 2 while the overlay shows; 3 once the player
// has confirmed at the end of the overlay. Sets ps->rank.
int ResultScreen(PlayState* ps, int scene);

}  // namespace Stage
