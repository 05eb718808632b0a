// The stage-play scene's own state, kept between frames for the whole run:
// the attempt's record, the set-up flag, the key pairs, the pause state and
// the look timer. Tools read these to trace a frame.
#pragma once

#include "game/Input.h"
#include "game/PlayState.h"

// The record of the attempt being played; the stage-play functions get
// copies of it and the frame stores what they give back.
extern PlayState playState;

namespace Stage {

// The stage has been set up; cleared whenever the scene is left, so the next
// entry sets a stage up again.
extern bool stageSetUp;

// The play keys, read once per frame into pairs of this frame's and the
// previous frame's state (a key acts on a press).
extern Game::PressPair moveKey, jumpKey, rollKey, chargeKey, cancelKey, pauseKey;

// The pause: paused at the start of this frame; the menu cursor (0 while the
// menu slides in, then 1 resume, 2 retry, 3 give up); the slide-in (0 to
// 120 in steps of 6, then 240 while the menu takes keys).
extern int pausedAtFrameStart;
extern int pauseCursor;
extern int pauseSlide;

// 60 in each frame in which a look key acts, then counting down; the look
// offset glides back while it is 0.
extern int lookIdleTimer;

}  // namespace Stage
