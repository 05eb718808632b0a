// The stage checker on small stages: the script it keeps is a plain key
// script that the replay runner plays to the goal and out of the stage
// without a death, with what the stage's proof asks for collected; a stage
// that cannot be cleared gives no script and a failure.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/replay/json.h"
#include "tests/replay/replay_fixture.h"

using replaytest::Json;
using replaytest::Replay;

namespace {

// The floor on rows 10 and 11 except where `gaps` lists a column, walls at
// columns 0 and 30, the start in column 2 and a goal pole in column 24 up
// to the top row; `cells` adds cells keyed by (column, row).
std::string Stage(const std::map<std::pair<int, int>, int>& cells, const std::vector<int>& gaps = {}) {
    std::string out = "120\n";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) {
            int v = 0;
            bool gap = false;
            for (int g : gaps) gap = gap || g == c;
            if (r >= 10 && !gap && c <= 30) v = 2;
            if (c == 0 || c == 30) v = 1;
            if (c == 2 && r == 9) v = 12000;
            if (c == 24 && r <= 9) v = r == 0 ? 5000 : 6000;
            auto it = cells.find({c, r});
            if (it != cells.end()) v = it->second;
            out += std::to_string(v) + " ";
        }
        out += "\n";
    }
    return out;
}

class Checker : public Replay {
protected:
    // The script replayed on the stage file: its trace.
    std::vector<Json> Replayed(const std::string& stage, const std::string& keys) {
        Outcome o = Run({"--stage-file", stage, "--keys", keys, "--no-pixels", "--trace", "t.jsonl"});
        EXPECT_EQ(0, o.status) << o.err;
        return Lines("t.jsonl");
    }

};

// What the replay of a kept script shows at its end.
struct Ending {
    int goalFrame = 0, lastScene = 0, deaths = 0, coinsGot = 0, itemsGot = 0, rank = 0;
};

Ending Summary(const std::vector<Json>& t) {
    Ending s;
    for (const Json& line : t) {
        if (s.goalFrame == 0 && line["goalCounter"].number > 0) s.goalFrame = (int)line["frame"].number;
        s.deaths = std::max(s.deaths, (int)line["deaths"].number);
    }
    if (!t.empty()) {
        s.lastScene = (int)t.back()["scene"].number;
        s.coinsGot = (int)t.back()["coinsGot"].number;
        s.itemsGot = (int)t.back()["itemsGot"].number;
        s.rank = (int)t.back()["rank"].number;
    }
    return s;
}

TEST_F(Checker, FindsAScriptOverAPitAndAStepThatTheReplayPlaysToTheGoal) {
    // A pit of two cells, then a step of one cell up.
    std::map<std::pair<int, int>, int> cells;
    for (int c = 16; c <= 29; ++c) cells[{c, 9}] = 2;
    for (int c = 17; c <= 23; ++c) cells[{c, 8}] = 0;
    Write("pit.dat", Stage(cells, {9, 10}));
    Outcome o = RunProgram(OV_CHECKER, {"--stage-file", "pit.dat", "--proof", "goal", "--out", dir, "1-1"});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("1-1: cleared at frame")) << o.err;
    const std::string script = Read("1-1.keys");
    EXPECT_NE(std::string::npos, script.find("# route ")) << script;
    EXPECT_NE(std::string::npos, script.find("DIK_RETURN")) << "the result is confirmed";

    const Ending s = Summary(Replayed("pit.dat", "1-1.keys"));
    EXPECT_GT(s.goalFrame, 0);
    EXPECT_EQ(3, s.lastScene) << "the stage is left for stage select";
    EXPECT_EQ(0, s.deaths);
}

TEST_F(Checker, ProofAllCollectsEverythingAndProofNoneNothing) {
    // Coins on the floor on the way and an item just above it.
    std::map<std::pair<int, int>, int> cells = {{{8, 9}, 7000}, {{9, 9}, 8000}, {{14, 9}, 9000}, {{17, 8}, 11000}};
    Write("coins.dat", Stage(cells));
    struct Case {
        const char* proof;
        int rank;  // 1: everything, 5: nothing
    };
    for (const Case c : {Case{"all", 1}, Case{"none", 5}}) {
        SCOPED_TRACE(c.proof);
        Outcome o = RunProgram(OV_CHECKER, {"--stage-file", "coins.dat", "--proof", c.proof, "--out", dir, "1-1"});
        ASSERT_EQ(0, o.status) << o.err;
        const Ending s = Summary(Replayed("coins.dat", "1-1.keys"));
        EXPECT_GT(s.goalFrame, 0);
        EXPECT_EQ(0, s.deaths);
        EXPECT_EQ(c.rank, s.rank);
        if (c.rank == 1) {
            EXPECT_EQ(26, s.coinsGot);
            EXPECT_EQ(1, s.itemsGot);
        } else {
            EXPECT_EQ(0, s.coinsGot);
            EXPECT_EQ(0, s.itemsGot);
        }
    }
}

TEST_F(Checker, AStageThatCannotBeClearedGivesNoScript) {
    // A wall up to the top row in front of the goal.
    std::map<std::pair<int, int>, int> cells;
    for (int r = 0; r < 10; ++r) cells[{20, r}] = 1;
    Write("wall.dat", Stage(cells));
    Outcome o = RunProgram(OV_CHECKER,
                           {"--stage-file", "wall.dat", "--proof", "goal", "--out", dir, "--frames", "300000", "1-1"});
    EXPECT_EQ(1, o.status) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("1-1: NOT CLEARED")) << o.err;
    EXPECT_NE(std::string::npos, o.err.find("best x")) << "it says how far it came";
    EXPECT_FALSE(Exists("1-1.keys"));
}

}  // namespace
