// Every stage source ships with a kept key script that clears it: replayed
// on the built game, the script reaches the goal well inside the time
// without losing a life, the result shows and its confirm press leaves the
// stage; a stage marked `proof all` is cleared with everything collected
// (rank 1), one marked `proof none` with nothing collected.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/stages/stage_replay.h"

namespace {

using stagetest::StageId;

// The script must leave at least a quarter of the time, so that a player
// slower than the script still has room to clear the stage.
constexpr int kLeastTimeLeft = stagetest::kFullTime / 4;

class KeptScript : public ::testing::TestWithParam<StageId> {};

TEST_P(KeptScript, ClearsItsStage) {
    const StageId s = GetParam();
    if (!stagetest::HasSource(s)) GTEST_SKIP() << "stage " << s.Name() << " has no source yet";
    ASSERT_TRUE(stagetest::HasScript(s)) << "stage " << s.Name() << " has no kept key script (" << s.Name()
                                         << ".keys): a stage that no script clears does not ship";
    const std::string proof = stagetest::ProofOf(s);

    const stagetest::Replay r = stagetest::ReplayAll({s}, 1).front();
    ASSERT_EQ(0, r.status) << r.error;
    std::cout << r.Report() << "\n";

    EXPECT_GT(r.goalFrame, 0) << "the script never reaches the goal";
    EXPECT_TRUE(r.resultShown) << "the result never shows";
    EXPECT_EQ(stagetest::SceneAfterResult(s), r.lastScene)
        << "the stage is not left through its result (the run ended in frame " << r.frames << ")";
    EXPECT_EQ(0, r.mostDeaths);
    EXPECT_GE(r.lowestLives, r.startLives);
    EXPECT_GE(r.timeLeftAtGoal, kLeastTimeLeft) << "the goal is reached with too little time left";
    if (proof == "all") {
        EXPECT_EQ(1, r.rank) << "proof all: everything collected";
    } else if (proof == "none") {
        EXPECT_EQ(0, r.coinsGot) << "proof none: no coin collected";
        EXPECT_EQ(0, r.itemsGot) << "proof none: no item collected";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, KeptScript, ::testing::ValuesIn(stagetest::AllStages()),
                         [](const ::testing::TestParamInfo<StageId>& info) {
                             return "Stage" + std::to_string(info.param.world) + "_" + std::to_string(info.param.stage);
                         });

}  // namespace
