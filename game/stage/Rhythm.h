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

// Ticks of a sequence: slot k acts in ticks 30k to 30k + 14 (slot 0 from
// tick 1); a sequence lasts at most 120 ticks and its close 20 frames.
constexpr int SequenceEnd = 120;
constexpr int CloseEnd = 140;
constexpr int EntryStart = 10;  // entryTimer on an entry
constexpr int EntryDelay = 60;  // entryTimer at which the sequence starts

// Which command keys were pressed in this frame.
struct CommandPresses {
    bool move, jump, roll, charge, cancel;
};

// One tick of the running sequence, in an unpaused frame: starts the
// sequence once the entry timer has run out and plays each slot's command
// in its window.
PlayState RhythmTick(PlayState ps);
// Every frame: the close of a finished sequence, then, while the entry is
// open, the ready panel, one command entered and the cancel.
PlayState CloseAndEnter(PlayState ps, const CommandPresses& presses);
// Unpaused frames: the entry timer counts on from an entry, and goes idle
// once it has passed the start of the sequence.
void EntryTimerStep();
// Unpaused frames: turns the sprite by the spin speed; the spin runs down
// once no sequence runs and the sprite comes back upright.
PlayState SpinStep(PlayState ps);

}  // namespace Stage
