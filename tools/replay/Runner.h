// The replay runner: the whole game (framework, platform and the headless
// host) played from a key script on one stage, in a private working folder.
//
// The game starts as it always does: the title's first frame reads the save
// and pad configuration files, then the resources load as after the title's
// start. Once stage select would run, the stage is entered as if chosen
// there; that frame is the stage's frame 1. The run ends after --frames
// frames, or after the frame in which the stage is left plus the one frame
// after it (in which the dispatcher writes the save file).
//
// With --from, the loader is followed by the scene named, reached as the
// game reaches it; that scene's first frame is frame 1, and the game then
// follows its own scenes for --frames frames.
#pragma once

#include <csignal>

#include "tools/replay/KeyScript.h"
#include "tools/replay/Options.h"

namespace replay {

struct Result {
    int frames = 0;           // frames played (and traced) from frame 1
    bool left = false;        // the stage was left
    int sceneAfter = 0;       // the scene it was left for
    double cpuSeconds = 0;    // processor time of the stage frames
};

// Set (by a signal handler) to end the run at the next frame, as a failure.
extern volatile std::sig_atomic_t interrupted;

// A program that decides what is held frame by frame as the game goes, in
// place of a key script. Before each frame n (from 1 on) Next(n, ...) is
// called, with the game's state as frame n - 1 left it; it fills what frame
// n holds, or returns false to end the run before frame n. Between frames
// it may also put the game back to a state it saved before
// (game/stage/Snapshot.h), and the run does not end when a stage is left:
// the player ends it.
class Player {
public:
    virtual ~Player() = default;
    virtual bool Next(int frame, FrameInput* held) = 0;
    // Pad 0 is attached for the whole run.
    virtual bool UsesPad() const { return false; }
};

// Plays the stage. Throws Error for a bad file or when the game does not
// reach the stage. Options::dataDir must be set. With a player, Options::keys
// is not read and the player gives every frame's keys.
Result Run(const Options& options, Player* player = nullptr);

}  // namespace replay
