// The kept key scripts of the stages (assets/stages/W-S.keys beside each
// stage source W-S.txt), replayed by the built ov_replay on the built data,
// each as a process of its own, and what their traces show.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace stagetest {

constexpr int kWorlds = 9;
constexpr int kStagesPerWorld = 6;
// The time a stage starts with: 999 seconds of 60 frames.
constexpr int kFullTime = 59940;

struct StageId {
    int world = 1, stage = 1;
    std::string Name() const;  // "W-S"
};
// Test names and failure messages show the stage as "W-S".
void PrintTo(const StageId& s, std::ostream* out);

// The 54 stages, world by world.
std::vector<StageId> AllStages();

std::string SourcePath(const StageId& s);  // assets/stages/W-S.txt
std::string ScriptPath(const StageId& s);  // assets/stages/W-S.keys
bool HasSource(const StageId& s);
bool HasScript(const StageId& s);

// The stage source's proof mode: "goal", "all" or "none". Throws when the
// source does not parse.
std::string ProofOf(const StageId& s);

// The scene a confirmed result leaves for: the epilogue after 6-6, the
// ending after 9-6, stage select otherwise.
int SceneAfterResult(const StageId& s);

// One replay and what its trace shows.
struct Replay {
    StageId id;
    int status = -1;          // ov_replay's exit status
    std::string error;        // its standard error
    double wallSeconds = 0;   // from its start to its end
    int frames = 0;           // traced frames
    int startLives = 0;       // lives in frame 1
    int lowestLives = 0;
    int mostDeaths = 0;
    int goalFrame = 0;        // the first frame with goalCounter above 0; 0: never
    int timeLeftAtGoal = 0;   // timeLeft in that frame
    bool resultShown = false; // some frame returned scene 2
    int lastScene = -1;       // the scene the last traced frame returned
    int coinsGot = 0, itemsGot = 0, rank = 0;  // in the last traced frame

    // The stage was cleared and left through the confirmed result.
    bool LeftThroughResult() const;
    // One line of figures for the test output.
    std::string Report() const;
};

// Replays the stages' kept scripts, up to `parallel` at a time, in a scratch
// folder; the results in the order of `stages`.
std::vector<Replay> ReplayAll(const std::vector<StageId>& stages, int parallel);

}  // namespace stagetest
