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

// Plays the stage. Throws Error for a bad file or when the game does not
// reach the stage. Options::dataDir must be set.
Result Run(const Options& options);

// Plays the stage in place of a key script: asked between frames, from the
// moment the stage is entered until it answers false, what the next frame
// holds. Between frames it may also put the game back to a state it saved
// before (game/stage/Snapshot.h); leaving the stage does not end the run.
class Controller {
public:
    virtual ~Controller() = default;
    virtual bool Next(FrameInput* next) = 0;
};
Result Run(const Options& options, Controller* controller);

}  // namespace replay
