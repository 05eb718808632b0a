// The command rhythm: command entry, the beats of a running sequence, its
// close, the ready panel and the spin.
#pragma once

#include "game/PlayState.h"

namespace Stage {

// Command codes held in PlayState::commands.
enum Command : int { CommandNone = 0, CommandMove = 1, CommandJump = 2, CommandCharge = 3, CommandRoll = 4 };

// The rhythm state of the stage-play scene, kept between frames.
extern int commandCount;  // commands entered for the next sequence, 0 to 4
extern int entryTimer;    // 0 idle; 10 on each entry, then +1 per unpaused frame
extern int beatCounter;   // tick of the running sequence, 1 to 120; 0 when none runs

}  // namespace Stage
