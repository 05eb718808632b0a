// The player of a whole game: from the title it starts the game, walks the
// stage-select cursor and pages to the next stage in order (1-1, 1-2, ...
// 9-6), plays each stage with its kept key script from the stage's first
// frame, confirms the result, turns the epilogue's pages after 6-6 and
// confirms the ending after 9-6. It decides each frame's keys from the
// game's state as the frame before left it, and keeps what it held, so the
// frames of the script it makes are those of the real game.
//
// A stage is to start in the playthrough as it starts alone: the menus
// hold nothing for a few frames before the press that enters it, and the
// map animation, which runs on across stages, stands at the step it has at
// the start of a run: the composer waits in each stage's complete result
// before the confirming press until it does. What else a stage takes from
// the one before (its key pairs and the player's speed in that stage's
// last frame) cannot be waited away; the check against each stage played
// alone (Alone.h) shows where it matters.
#pragma once

#include <string>
#include <vector>

#include "tools/replay/KeyScript.h"
#include "tools/replay/Runner.h"

namespace playthrough {

constexpr int kStageCount = 54;

// A stage as the playthrough played it.
struct StageRun {
    int world = 0, stage = 0;
    int firstFrame = 0;  // the playthrough's frame that is the stage's frame 1
    int lastFrame = 0;   // the frame in which the stage was left
    int waited = 0;      // frames waited in the complete result before its confirming press
    int rank = 0, itemsGot = 0, coinsGot = 0, deaths = 0;
};

struct Playthrough {
    std::vector<replay::FrameInput> frames;  // what each frame holds; [0] is frame 1
    std::vector<StageRun> stages;            // in the order played
    int world9Frame = 0;                     // the stage-select frame that opened world 9
    int epilogueFrame = 0;                   // the epilogue's first frame
    int endingFrame = 0;                     // the ending's first frame
    int endingConfirmFrame = 0;              // the frame whose press ended the ending
};

class Composer : public replay::Player {
public:
    // scripts[k] is the kept key script of stage k + 1 in order (1-1 is 0).
    explicit Composer(std::vector<replay::KeyScript> scripts);

    bool Next(int frame, replay::FrameInput* held) override;
    bool UsesPad() const override { return usesPad; }

    // What was played; complete when Error() is empty and Finished().
    const Playthrough& Result() const { return played; }
    bool Finished() const { return finished; }
    // Why the playthrough stopped early: names the stage and what went wrong.
    const std::string& Error() const { return error; }

private:
    replay::FrameInput Decide(int frame);
    replay::FrameInput Title();
    replay::FrameInput Select();
    replay::FrameInput PlayStage(int frame);
    void StageLeft(int frame);
    replay::FrameInput Fail(const std::string& message);
    std::string StageName(int index) const;
    const replay::FrameInput& LastHeld() const;
    bool HeldNothingFor(int frames) const;

    std::vector<replay::KeyScript> scripts;
    std::vector<int> scriptEnds;  // the last frame each script names
    bool usesPad = false;

    Playthrough played;
    std::string error;
    bool finished = false;
    int next = 0;                 // the stage to play next, 0 to 53
    int previousScene = -2;       // the scene the frame before ran (-1 a loader step)
    bool inStage = false;
    int lastProgress = 0;         // the frame in which the last stage was entered or left
    int stageFrame = 0;           // the script frame the coming stage frame plays
    int waitLeft = 0;             // frames still to wait before the confirming press
    bool confirmSeen = false;     // the confirming press of this stage has been reached
};

}  // namespace playthrough
