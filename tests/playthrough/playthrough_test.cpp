// The whole game from a fresh start to the ending: ov_playthrough composes
// the key script from the stages' kept scripts, and the built ov_replay
// plays it from the title without a save file. The trace must show every
// stage in order reaching its goal, world 9 opening, the epilogue after 6-6
// and the ending after 9-6. Until all 54 stages exist, a fixture data
// folder stands in for the game's: every stage one short walk with an item
// above it, its script collecting the item or walking under it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dinput8/dinput8.h"
#include "tests/replay/json.h"
#include "tests/replay/replay_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tools/playthrough/Alone.h"
#include "tools/playthrough/Script.h"
#include "tools/replay/KeyScript.h"

namespace fs = std::filesystem;
using replaytest::Json;

namespace {

const std::string kData = OV_DATA_DIR;
const std::string kAssets = OV_ASSETS_DIR;

std::string StageName(int world, int stage) { return std::to_string(world) + "-" + std::to_string(stage); }

// A floor (rows 10 and 11), the start in column 3, an item high above
// column 5 that a jump reaches, the goal in column 7, and a conveyor in the
// air whose picture follows the map animation.
std::string FixtureStage() {
    std::map<std::pair<int, int>, int> cells = {{{7, 9}, 5000}, {{5, 7}, 11000}, {{10, 3}, 19000}};
    std::string out = "120\n";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) {
            auto it = cells.find({c, r});
            const int v = r >= 10 ? 1 : (r == 9 && c == 3) ? 12000 : it != cells.end() ? it->second : 0;
            out += std::to_string(v) + " ";
        }
        out += "\n";
    }
    return out;
}

// The start and the goal on a conveyor floor: the player rides on through
// the result, and a stage started with that speed left over is not pushed
// in its first frame as a stage started alone is.
std::string ConveyorStage() {
    std::string out = "120\n";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) {
            const int v = r == 10 && c < 12 ? 19001 : r >= 10 ? 1 : (r == 9 && c == 3) ? 12000 : (r == 9 && c == 7) ? 5000 : 0;
            out += std::to_string(v) + " ";
        }
        out += "\n";
    }
    return out;
}

// Kept scripts of the fixture stage, each ending with the press that
// leaves the result: a first press skips the overlay to its end.
const char kCollect[] = "# jump for the item, then walk to the goal\n30 DIK_UP\n32 DIK_RIGHT\n290 DIK_RETURN\n292 DIK_RETURN\n";
const char kWalk[] = "# walk under the item to the goal\n30 DIK_RIGHT\n250 DIK_RETURN\n252 DIK_RETURN\n";
const char kStandStill[] = "# never moves\n250 DIK_RETURN\n252 DIK_RETURN\n";

using replaytest::Outcome;

class Playthrough : public replaytest::Replay {
protected:
    Outcome Run(const char* program, const std::vector<std::string>& args) const {
        return RunProgram(program, args);
    }

    // The fixture data folder: the built pictures and sounds, the fixture
    // stage as every stage but those given, and the quotas.
    std::string FixtureData(const std::string& quotas, const std::map<std::string, std::string>& stages = {}) const {
        const std::string data = dir + "/data";
        fs::create_directories(data + "/mains");
        fs::create_directory_symlink(kData + "/bin", data + "/bin");
        const std::string stage = FixtureStage();
        for (int w = 1; w <= 9; ++w)
            for (int s = 1; s <= 6; ++s) {
                auto given = stages.find(StageName(w, s));
                Write("data/mains/" + StageName(w, s) + ".dat", given != stages.end() ? given->second : stage);
            }
        Write("data/data1.dat", quotas);
        return data;
    }

    // A kept script for every stage, from the script each stage gets.
    std::string Scripts(const std::function<const char*(int world, int stage)>& script) const {
        for (int w = 1; w <= 9; ++w)
            for (int s = 1; s <= 6; ++s)
                if (const char* text = script(w, s)) Write("keys/" + StageName(w, s) + ".keys", text);
        return dir + "/keys";
    }

    Outcome Compose(const std::string& keys, const std::string& data) const {
        return Run(OV_PLAYTHROUGH, {"--keys", keys, "--data", data, "--out", "whole.keys"});
    }
};

// The frames of the composed script: its header says how many to play.
int ScriptFrames(const std::string& script) {
    const size_t at = script.find("\n# frames ");
    return at == std::string::npos ? 0 : std::stoi(script.substr(at + 10));
}

// A stage as the trace shows it: a run of frames in which the dispatcher
// ran stage play.
struct StageSpan {
    int world = 0, stage = 0, first = 0, last = 0;
    const Json* end = nullptr;  // the trace line of its last frame
};

std::vector<StageSpan> StageSpans(const std::vector<Json>& t) {
    std::vector<StageSpan> spans;
    bool in = false;
    for (const Json& line : t) {
        const long long scene = line["dispatchScene"].number;
        const bool play = scene == 1 || scene == 2;
        if (play && !in) spans.push_back({(int)line["world"].number, (int)line["stage"].number, (int)line["frame"].number});
        if (play) spans.back().last = (int)line["frame"].number, spans.back().end = &line;
        in = play;
    }
    return spans;
}

int FirstFrame(const std::vector<Json>& t, const std::function<bool(const Json&)>& holds) {
    for (const Json& line : t)
        if (holds(line)) return (int)line["frame"].number;
    return 0;
}

// Replays the composed script from the title without a save file and checks
// the whole game in its trace; the rank expected of each stage (0: any).
void CheckWholeGame(const Outcome& composed, const std::string& data,
                    const std::function<int(int world, int stage)>& rank, const std::string& dir,
                    const std::function<Outcome(const std::vector<std::string>&)>& replay) {
    ASSERT_EQ(0, composed.status) << composed.err;
    std::ifstream in(dir + "/whole.keys");
    std::stringstream script;
    script << in.rdbuf();
    const int frames = ScriptFrames(script.str());
    ASSERT_GT(frames, 0) << "the script names its frames";
    // The composer's figures: frames and time of the playthrough.
    const size_t summary = composed.out.rfind("ov_playthrough: 54 stages");
    ASSERT_NE(std::string::npos, summary) << composed.out;
    std::cout << composed.out.substr(summary);

    const auto start = std::chrono::steady_clock::now();
    const Outcome o = replay({"--from", "title", "--keys", "whole.keys", "--frames", std::to_string(frames), "--trace",
                              "t.jsonl", "--no-pixels", "--data", data, "--save-out", "save.out"});
    ASSERT_EQ(0, o.status) << o.err;
    std::cout << "ov_replay played the " << frames << " frames from the title to the ending in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
    std::vector<Json> t;
    {
        std::ifstream lines(dir + "/t.jsonl");
        for (std::string line; std::getline(lines, line);) t.push_back(replaytest::ParseJson(line));
    }
    ASSERT_EQ((size_t)frames, t.size());

    // Every stage in order, each to its goal without a death, with the rank
    // its script collects for; each takes a whole number of the map
    // animation's 31 steps, so the next starts at the step of a run alone.
    const std::vector<StageSpan> spans = StageSpans(t);
    ASSERT_EQ(54u, spans.size());
    for (int k = 0; k < 54; ++k) {
        const StageSpan& s = spans[k];
        SCOPED_TRACE("stage " + StageName(k / 6 + 1, k % 6 + 1));
        EXPECT_EQ(k / 6 + 1, s.world);
        EXPECT_EQ(k % 6 + 1, s.stage);
        EXPECT_GT((*s.end)["goalCounter"].number, 0);
        EXPECT_EQ(0, (*s.end)["deaths"].number);
        if (rank(s.world, s.stage)) {
            EXPECT_EQ(rank(s.world, s.stage), (*s.end)["rank"].number);
        }
        EXPECT_EQ(0, (s.last - s.first + 1) % 31) << "frames " << s.first << " to " << s.last;
        EXPECT_EQ(1, t[s.first - 1]["dispatchScene"].number);
        // The stage is entered from stage select and left by its result.
        EXPECT_EQ(3, t[s.first - 2]["dispatchScene"].number);
        const int leftFor = k == 35 ? 6 : k == 53 ? 7 : 3;  // the epilogue, the ending, stage select
        EXPECT_EQ(leftFor, (*s.end)["scene"].number);
    }

    // World 9 opens on stage select after 8-6, before 9-1 is entered.
    const int world9 = FirstFrame(t, [](const Json& l) { return l["maxWorld"].number == 9; });
    EXPECT_GT(world9, spans[47].last);
    EXPECT_LT(world9, spans[48].first);
    // The epilogue follows 6-6 and leads through the title to world 7; the
    // ending follows 9-6, and the title after it ends the run.
    const int epilogue = FirstFrame(t, [](const Json& l) { return l["dispatchScene"].number == 6; });
    EXPECT_EQ(spans[35].last + 1, epilogue);
    const int ending = FirstFrame(t, [](const Json& l) { return l["dispatchScene"].number == 7; });
    EXPECT_EQ(spans[53].last + 1, ending);
    EXPECT_EQ(0, t.back()["dispatchScene"].number);
    int epilogueTitle = 0;
    for (int f = epilogue; f < spans[36].first; ++f)
        if (t[f - 1]["dispatchScene"].number == 0) epilogueTitle = f;
    EXPECT_GT(epilogueTitle, epilogue) << "the title between the epilogue and world 7";

    // The ending's confirm wrote the save file: 1000 lives, world 9 cleared.
    std::ifstream save(dir + "/save.out");
    int lives = 0, coins = 0, highest = 0;
    save >> lives >> coins >> highest;
    EXPECT_EQ(1000, lives);
    EXPECT_EQ(9, highest);
}

// Quotas of 1 to 5 items: world w collects in its first quota stages (so
// each stage 6 opens exactly at its quota), and walks under the item in the
// rest, which leaves 21 rank-1 and 27 no-collect clears before world 9.
const int kQuota[9] = {1, 2, 3, 4, 5, 1, 2, 3, 3};

std::string QuotaFile(const int quota[9]) {
    std::string out;
    for (int w = 0; w < 9; ++w) out += std::to_string(quota[w]) + (w < 8 ? " " : "\n");
    return out;
}

TEST_F(Playthrough, FixtureGameFromAFreshStartToTheEnding) {
    const std::string data = FixtureData(QuotaFile(kQuota));
    const std::string keys = Scripts([](int w, int s) { return s <= kQuota[w - 1] ? kCollect : kWalk; });
    const Outcome composed = Compose(keys, data);
    CheckWholeGame(composed, data, [](int w, int s) { return s <= kQuota[w - 1] ? 1 : 5; }, dir,
                   [this](const std::vector<std::string>& args) { return Run(OV_REPLAY, args); });
}

TEST_F(Playthrough, FailsNamingTheStageThatCannotBePlayed) {
    struct Case {
        const char* what;
        int quota[9];
        std::function<const char*(int, int)> script;
        int status;
        std::vector<std::string> said;  // in the error line
        std::map<std::string, std::string> stages = {};  // in place of the fixture stage
    };
    const std::vector<Case> cases = {
        {"a script that does not reach the goal",
         {1, 2, 3, 4, 5, 1, 2, 3, 3},
         [](int w, int s) { return w == 2 && s == 3 ? kStandStill : s <= kQuota[w - 1] ? kCollect : kWalk; },
         1,
         {"stage 2-3", "goal was not reached"}},
        {"too few items for a quota",
         {1, 3, 3, 4, 5, 1, 2, 3, 3},
         [](int w, int s) { return s <= kQuota[w - 1] ? kCollect : kWalk; },
         1,
         {"stage 2-6 stays locked", "gave 2 items", "quota in data1.dat is 3"}},
        {"too few rank-1 clears for world 9",
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         [](int, int s) { return s == 1 ? kCollect : kWalk; },
         1,
         {"world 9 does not open", "8 stages were cleared with rank 1", "40 without collecting"}},
        {"a missing script",
         {1, 2, 3, 4, 5, 1, 2, 3, 3},
         [](int w, int s) { return w == 4 && s == 2 ? nullptr : s <= kQuota[w - 1] ? kCollect : kWalk; },
         2,
         {"stage 4-2 has no kept key script", "4-2.keys"}},
        // The press that leaves 1-1 also holds the back key, which stage
        // 1-2 then does not see as pressed in its first frame.
        {"a key held from the stage before",
         {1, 2, 3, 4, 5, 1, 2, 3, 3},
         [](int w, int s) {
             if (w == 1 && s == 1) return "30 DIK_UP\n32 DIK_RIGHT\n290 DIK_RETURN\n292 DIK_RETURN DIK_ESCAPE\n";
             if (w == 1 && s == 2) return "1 DIK_ESCAPE\n3 DIK_ESCAPE\n30 DIK_UP\n32 DIK_RIGHT\n290 DIK_RETURN\n292 DIK_RETURN\n";
             return s <= kQuota[w - 1] ? kCollect : kWalk;
         },
         1,
         {"stage 1-2: the goal was not reached"}},
        {"the speed left over from the stage before",
         {1, 2, 3, 4, 5, 1, 2, 3, 3},
         [](int w, int s) { return s <= kQuota[w - 1] ? kCollect : kWalk; },
         1,
         {"stage 1-3 plays differently in the playthrough than alone, at its frame 1: \"x\"", "(1-2)"},
         {{"1-2", ConveyorStage()}, {"1-3", ConveyorStage()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string data = FixtureData(QuotaFile(c.quota), c.stages);
        const Outcome o = Compose(Scripts(c.script), data);
        EXPECT_EQ(c.status, o.status) << o.err;
        EXPECT_EQ(1, std::count(o.err.begin(), o.err.end(), '\n')) << o.err;
        for (const std::string& s : c.said) EXPECT_NE(std::string::npos, o.err.find(s)) << o.err;
        EXPECT_FALSE(fs::exists(dir + "/whole.keys")) << "no script from a failed playthrough";
    }
}

// Refused before the game starts, in one line naming the argument or file.
TEST_F(Playthrough, BadArgumentsAndFilesAreRefusedAtOnce) {
    const std::string data = FixtureData(QuotaFile(kQuota));
    const std::string keys = Scripts([](int w, int s) { return w == 2 && s == 1 ? "1 DIK_UP\nsoon DIK_UP\n" : kWalk; });
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--keys", keys}, "--keys and --out are needed"},
        {{"--keys", keys, "--out"}, "--out: needs a value"},
        {{"--keys", keys, "--out", "w.keys", "--jobs", "0"}, "--jobs"},
        {{"--keys", keys, "--out", "w.keys", "--stage", "1-1"}, "\"--stage\""},
        {{"--keys", keys, "--out", dir + "/none/w.keys", "--data", data}, "none/w.keys"},
        {{"--keys", keys, "--out", "w.keys", "--data", data}, "2-1.keys line 2"},
        {{"--keys", dir + "/nowhere", "--out", "w.keys", "--data", data}, "stage 1-1 has no kept key script"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(OV_PLAYTHROUGH, c.args);
        EXPECT_EQ(2, o.status) << c.said;
        EXPECT_NE(std::string::npos, o.err.find("ov_playthrough: ")) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.said)) << o.err;
        EXPECT_EQ(1, std::count(o.err.begin(), o.err.end(), '\n')) << o.err;
    }
    EXPECT_FALSE(fs::exists(dir + "/w.keys"));
}

// What the composer compares between a stage in the playthrough and alone.
TEST(PlaythroughTrace, DiffersOnlyInWhatThePlaythroughDoesNotCarry) {
    const std::string base =
        "{\"frame\": 7, \"scene\": 1, \"maxWorld\": 1, \"selectCursor\": 1, \"x\": \"42f00000\", \"lives\": 100, "
        "\"coins\": 3, \"goalCounter\": 0, \"rank\": 0, \"resultTimer\": 0, \"sounds\": [11, 4], \"objects\": [[5, "
        "\"00000000\", \"43a00000\"]]}";
    auto with = [&](const std::string& from, const std::string& to) {
        std::string line = base;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    using playthrough::TraceDifference;
    EXPECT_EQ("", TraceDifference(base, base, false));
    // Carried from stage to stage, or stage select's own.
    EXPECT_EQ("", TraceDifference(with("\"frame\": 7", "\"frame\": 900"), base, false));
    EXPECT_EQ("", TraceDifference(with("\"lives\": 100", "\"lives\": 97"), base, false));
    EXPECT_EQ("", TraceDifference(with("\"coins\": 3", "\"coins\": 55"), base, false));
    EXPECT_EQ("", TraceDifference(with("\"maxWorld\": 1", "\"maxWorld\": 4"), base, false));
    EXPECT_EQ("", TraceDifference(with("[11, 4]", "[4]"), base, false)) << "the extra life of a full purse";
    EXPECT_EQ("", TraceDifference(with("\"resultTimer\": 0", "\"resultTimer\": 521"), base, false))
        << "the last stage's result timer, before this stage's goal";
    // Play.
    EXPECT_EQ("\"x\": \"42f40000\" (alone: \"42f00000\")",
              TraceDifference(with("42f00000", "42f40000"), base, false));
    EXPECT_NE("", TraceDifference(with("[11, 4]", "[11, 4, 6]"), base, false));
    EXPECT_NE("", TraceDifference(with("\"43a00000\"]]", "\"43a80000\"]]"), base, false)) << "an object moved";
    const std::string goal = with("\"goalCounter\": 0", "\"goalCounter\": 5");
    EXPECT_NE("", TraceDifference(with("\"resultTimer\": 0", "\"resultTimer\": 521"), goal, false));
    // The outcome of the last frame: the goal, rank, items, coins, deaths.
    EXPECT_EQ("", TraceDifference(with("42f00000", "42f40000"), base, true));
    EXPECT_EQ("\"rank\": 1 (alone: 0)", TraceDifference(with("\"rank\": 0", "\"rank\": 1"), base, true));
}

// The composed lines read back as what was held: keys, pad buttons, axes.
TEST(PlaythroughScript, LinesReadBackAsWhatWasHeld) {
    std::vector<replay::FrameInput> held(4);
    held[0].keys = {DIK_RETURN};
    held[1].keys = {DIK_UP, DIK_LEFT, DIK_RIGHT};
    held[2].padButtons = (1u << 0) | (1u << 31);
    held[2].padAxis[0] = 65535;
    held[2].padAxis[4] = 0;
    held[3].keys = {DIK_ESCAPE, DIK_PERIOD};
    held[3].padButtons = 1u << 5;
    held[3].padAxis[1] = 12;
    std::string text;
    for (size_t i = 0; i < held.size(); ++i) text += playthrough::FrameLine((int)i * 7 + 1, held[i]);
    const replay::KeyScript script = replay::ParseKeyScript(text, "composed");
    ASSERT_EQ(held.size(), script.frames.size()) << text;
    for (size_t i = 0; i < held.size(); ++i) {
        replay::FrameInput want = held[i];
        std::sort(want.keys.begin(), want.keys.end());
        EXPECT_TRUE(want == script.At((int)i * 7 + 1)) << text;
    }
    EXPECT_TRUE(script.usesPad);
}

// The game's own stages, played from their kept scripts on the built data.
// Until every stage source exists there is no whole game to play; from then
// on a missing script fails.
TEST_F(Playthrough, BuiltGameFromItsKeptScripts) {
    int sources = 0;
    for (int w = 1; w <= 9; ++w)
        for (int s = 1; s <= 6; ++s) sources += fs::exists(kAssets + "/stages/" + StageName(w, s) + ".txt");
    if (sources < 54) GTEST_SKIP() << sources << " of the 54 stage sources exist";
    // A stage whose source asks its script to collect everything clears
    // with rank 1, one that asks for nothing collected with rank 5.
    std::map<std::string, int> rankOf;
    for (int w = 1; w <= 9; ++w)
        for (int s = 1; s <= 6; ++s) {
            std::ifstream in(kAssets + "/stages/" + StageName(w, s) + ".txt");
            int rank = 0;
            for (std::string line; std::getline(in, line);) {
                std::istringstream words(line);
                std::string key, mode;
                words >> key >> mode;
                if (key == "proof") rank = mode == "all" ? 1 : mode == "none" ? 5 : 0;
                if (key == "map") break;
            }
            rankOf[StageName(w, s)] = rank;
        }
    const Outcome composed = Compose(kAssets + "/stages", kData);
    CheckWholeGame(
        composed, kData, [&](int w, int s) { return rankOf[StageName(w, s)]; }, dir, [this](const std::vector<std::string>& args) { return Run(OV_REPLAY, args); });
}

}  // namespace
