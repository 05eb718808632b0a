// The replay runner as its users run it: the built ov_replay on the built
// data, each run a process of its own in a scratch folder.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/json.h"
#include "tests/replay/replay_fixture.h"

namespace fs = std::filesystem;
using replaytest::Json;
using replaytest::ParseJson;
using replaytest::Replay;

namespace {

using replaytest::kData;

// The keys every trace line has, with the floats among them.
const char* const kTraceInts[] = {"frame",      "scene",     "beatCounter", "beatTimer", "commandCount",
                                  "entryTimer", "hitCellV",  "hitCellH",    "spinSpeed", "spinAngle",
                                  "deathCounter", "timeLeft", "commandRuns", "lives",    "coins",
                                  "coinsGot",   "itemsGot",  "deaths",      "paused",    "goalCounter",
                                  "rank",       "resultTimer"};
const char* const kTraceFloats[] = {"x", "y", "vx", "vy", "scrollX", "lookOffset"};

bool IsHex8(const Json& v) {
    return v.type == Json::String && v.text.size() == 8 &&
           std::all_of(v.text.begin(), v.text.end(), [](char c) { return std::isdigit((unsigned char)c) || (c >= 'a' && c <= 'f'); });
}

std::string Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    char s[9];
    std::snprintf(s, sizeof s, "%08x", b);
    return s;
}

// A stage of a floor (rows 10 and 11) with the start on it at the column.
std::string FloorStage(int startColumn, const std::string& header = "120\n") {
    std::string out = header;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) out += r >= 10 ? "1 " : (r == 9 && c == startColumn) ? "12000 " : "0 ";
        out += "\n";
    }
    return out;
}

// Names, sizes and times of everything under a folder.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        struct stat st{};
        lstat(e.path().c_str(), &st);
        out[e.path().string()] = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                 std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

TEST_F(Replay, BadArgumentsAndFilesAreRefusedInOneLineNamingThem) {
    Write("floor.dat", FloorStage(3));
    Write("short.dat", "120\n1 2 3\n");
    Write("words.dat", "120\n1 2 x 4\n");
    Write("save.dat", "5 10 3\n");
    Write("badkey.txt", "10 DIK_RIGHT\n12 DIK_NOPE\n");
    Write("badframe.txt", "0 DIK_RIGHT\n");
    Write("notframe.txt", "# fine\nabc DIK_RIGHT\n");
    Write("pad1.txt", "4 pad 1 button 2\n");
    Write("padbutton.txt", "4 pad 0 button 32\n");
    Write("padaxis.txt", "4 pad 0 axis W 5\n");
    Write("padvalue.txt", "4 pad 0 axis X 65536\n");
    Write("padshort.txt", "4 pad 0 button\n");
    const std::string ownData = OwnData();
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the line must name
    };
    const Case cases[] = {
        {{"--stage", "1-1", "--bogus"}, "--bogus"},
        {{}, "--stage"},
        {{"--stage", "1-1", "--stage-file", "floor.dat"}, "--stage-file"},
        {{"--stage", "0-1"}, "0-1"},
        {{"--stage", "10-1"}, "10-1"},
        {{"--stage", "1-7"}, "1-7"},
        {{"--stage", "1-1x"}, "1-1x"},
        {{"--stage", "1-1", "--world", "2"}, "--world"},
        {{"--stage-file", "floor.dat", "--world", "0"}, "--world"},
        {{"--stage-file", "floor.dat", "--world", "10"}, "--world"},
        {{"--stage-file", "floor.dat", "--stage-number", "7"}, "--stage-number"},
        {{"--stage-file", "floor.dat", "--stage-number", "x"}, "--stage-number"},
        {{"--stage", "1-1", "--lives", "0"}, "--lives"},
        {{"--stage", "1-1", "--lives", "12abc"}, "--lives"},
        {{"--stage", "1-1", "--coins", "100"}, "--coins"},
        {{"--stage", "1-1", "--coins"}, "--coins"},
        {{"--stage", "1-1", "--frames", "0"}, "--frames"},
        {{"--stage", "1-1", "--frames", "1", "--frames", "2"}, "--frames"},
        {{"--stage", "1-1", "--draws-every", "2"}, "--draws-every"},
        {{"--stage", "1-1", "--draws", "d.jsonl", "--draws-every", "0"}, "--draws-every"},
        {{"--stage", "1-1", "--png-every", "2"}, "--png-every"},
        {{"--stage", "1-1", "--png", "pics", "--no-pixels"}, "--no-pixels"},
        {{"--stage-file", "missing.dat"}, "missing.dat"},
        {{"--stage-file", "short.dat"}, "short.dat"},
        {{"--stage-file", "words.dat"}, "words.dat"},
        {{"--stage", "2-3", "--data", ownData}, "mains/2-3.dat"},
        {{"--stage", "1-1", "--data", dir + "/nowhere"}, "nowhere"},
        {{"--stage", "1-1", "--save", "nosave.dat"}, "nosave.dat"},
        {{"--stage", "1-1", "--save", "save.dat"}, "save.dat"},
        {{"--stage", "1-1", "--keys", "nokeys.txt"}, "nokeys.txt"},
        {{"--stage", "1-1", "--keys", "badkey.txt"}, "badkey.txt line 2"},
        {{"--stage", "1-1", "--keys", "badframe.txt"}, "badframe.txt line 1"},
        {{"--stage", "1-1", "--keys", "notframe.txt"}, "notframe.txt line 2"},
        {{"--stage", "1-1", "--keys", "pad1.txt"}, "pad1.txt line 1"},
        {{"--stage", "1-1", "--keys", "padbutton.txt"}, "padbutton.txt line 1"},
        {{"--stage", "1-1", "--keys", "padaxis.txt"}, "padaxis.txt line 1"},
        {{"--stage", "1-1", "--keys", "padvalue.txt"}, "padvalue.txt line 1"},
        {{"--stage", "1-1", "--keys", "padshort.txt"}, "padshort.txt line 1"},
        {{"--stage", "1-1", "--trace", "no/such/folder/t.jsonl"}, "no/such/folder/t.jsonl"},
        {{"--stage", "1-1", "--save-out", "no/such/folder/s.dat"}, "no/such/folder/s.dat"},
        {{"--from", "options"}, "options"},
        {{"--from", "select", "--stage", "1-1"}, "--from"},
        {{"--from", "title", "--stage-file", "floor.dat"}, "--from"},
        {{"--from", "select", "--world", "10"}, "--world"},
        {{"--from", "select", "--save", "save.dat"}, "save.dat"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        Outcome o = Run(c.args);
        EXPECT_EQ(2, o.status);
        EXPECT_EQ(0u, o.err.find("ov_replay: ")) << o.err;
        EXPECT_EQ(1, std::count(o.err.begin(), o.err.end(), '\n')) << o.err;
        EXPECT_NE(std::string::npos, o.err.find(c.named)) << o.err;
    }
}

TEST_F(Replay, TraceHasEveryKeyPerFrameFromTheStagesStart) {
    // A stage of the runner's own, played as stage 2-3: the start cell gives
    // the first position, the world the stage music.
    Write("mine.dat", FloorStage(7, "3 5 7 120\n"));
    Outcome o = Run({"--stage-file", "mine.dat", "--world", "2", "--stage-number", "3", "--frames", "3", "--trace",
                     "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(3u, t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((long long)i + 1, t[i]["frame"].number);
        for (const char* k : kTraceInts) EXPECT_EQ(Json::Number, t[i][k].type) << k;
        for (const char* k : kTraceFloats) EXPECT_TRUE(IsHex8(t[i][k])) << k;
        EXPECT_EQ(Json::Array, t[i]["sounds"].type);
        EXPECT_EQ(Json::Array, t[i]["stops"].type);
        EXPECT_EQ(1, t[i]["scene"].number);
    }
    EXPECT_EQ(Bits(280.0f), t[0]["x"].text);
    EXPECT_EQ(Bits(360.0f), t[0]["y"].text);
    const std::vector<Json>& sounds = t[0]["sounds"].items;
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const Json& s) { return s.number == 31; }))
        << "world 2's stage music";
}

TEST_F(Replay, LivesAndCoinsComeFromTheArgumentsOrTheSaveFile) {
    std::string save = "42 5 0\n";
    for (int i = 0; i < 54; ++i) save += "0 0 0 ";
    Write("save.dat", save + "\n");
    struct Case {
        std::vector<std::string> args;
        int lives, coins;
    };
    const Case cases[] = {
        {{}, 100, 0},
        {{"--lives", "7", "--coins", "12"}, 7, 12},
        {{"--save", "save.dat"}, 42, 5},
        {{"--save", "save.dat", "--lives", "9"}, 9, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--stage", "1-1", "--frames", "1", "--trace", "t.jsonl"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.size());
        Outcome o = Run(args);
        ASSERT_EQ(0, o.status) << o.err;
        std::vector<Json> t = Lines("t.jsonl");
        ASSERT_EQ(1u, t.size());
        EXPECT_EQ(c.lives, t[0]["lives"].number);
        EXPECT_EQ(c.coins, t[0]["coins"].number);
    }
    EXPECT_EQ(save + "\n", Read("save.dat")) << "the save file read is never written";
}

// The key script's frame numbers are the stage's: frame 5's back key acts in
// frame 5 (it opens the pause menu, or leaves the stage), and nothing before.
TEST_F(Replay, KeysActInTheFramesTheScriptNames) {
    Write("keys.txt", "# back key in frame 5\n5 DIK_ESCAPE\n");
    Outcome o = Run({"--stage", "1-1", "--frames", "8", "--keys", "keys.txt", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_GE(t.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(1, t[i]["scene"].number) << i;
        EXPECT_EQ(0, t[i]["paused"].number) << i;
    }
    EXPECT_TRUE(t[4]["scene"].number == 3 || t[4]["paused"].number == 1);

    // Without the key nothing happens in the same frames.
    o = Run({"--stage", "1-1", "--frames", "8", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    t = Lines("t.jsonl");
    ASSERT_EQ(8u, t.size());
    for (const Json& line : t) {
        EXPECT_EQ(1, line["scene"].number);
        EXPECT_EQ(0, line["paused"].number);
    }
}

// Giving the stage up (the pause menu's give-up entry: open, up to give up,
// confirm) ends the trace in the frame that leaves, writes the save file
// only where --save-out says, and leaves the data folder as it was.
TEST_F(Replay, LeavingTheStageWritesTheSaveOnlyWhereAsked) {
    Write("giveup.txt", "5 DIK_ESCAPE\n30 DIK_UP\n32 DIK_RETURN\n");
    const auto before = Snapshot(kData);
    fs::create_directory(dir + "/out");
    Outcome o = Run({"--stage", "1-1", "--lives", "7", "--coins", "12", "--keys", "giveup.txt", "--trace", "t.jsonl",
             "--save-out", "out/save.dat", "--frames", "100"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_FALSE(t.empty());
    ASSERT_LE(t.size(), 32u);
    EXPECT_EQ(3, t.back()["scene"].number);
    for (size_t i = 0; i + 1 < t.size(); ++i) EXPECT_EQ(1, t[i]["scene"].number) << i;
    EXPECT_EQ(0u, Read("out/save.dat").find("7 12 0\n0 0 0 ")) << Read("out/save.dat");

    // A run that does not leave the stage writes no save file.
    o = Run({"--stage", "1-1", "--frames", "10", "--save-out", "out/none.dat"});
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_FALSE(Exists("out/none.dat"));
    EXPECT_EQ(before, Snapshot(kData));
}

TEST_F(Replay, DrawsListEverySpriteCallOfEveryKthFrame) {
    Outcome o = Run({"--stage", "1-1", "--frames", "5", "--draws", "d.jsonl", "--draws-every", "2"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> d = Lines("d.jsonl");
    ASSERT_EQ(2u, d.size());
    EXPECT_EQ(2, d[0]["frame"].number);
    EXPECT_EQ(4, d[1]["frame"].number);
    // The raw text keeps the documented spacing.
    EXPECT_EQ(0u, Read("d.jsonl").find("{\"frame\": 2, \"draws\": [[\"Draw\", 0, \"3f800000\", \"42a40000\", "
                                      "\"3f800000\", \"3f800000\", \"00000000\", \"00000000\", \"44200000\", "
                                      "\"43f00000\", \"ffffffff\", 0], "))
        << "the dispatcher's fill first: texel (1, 82) over the screen";
    for (const Json& line : d) {
        const std::vector<Json>& calls = line["draws"].items;
        EXPECT_GT(calls.size(), 1u) << "the stage draws over the fill";
        for (const Json& c : calls) {
            ASSERT_EQ(Json::Array, c.type);
            ASSERT_FALSE(c.items.empty());
            const std::string kind = c.items[0].text;
            if (kind == "Blend") {
                ASSERT_EQ(2u, c.items.size());
                EXPECT_EQ(Json::Number, c.items[1].type);
                continue;
            }
            ASSERT_TRUE(kind == "Draw" || kind == "DrawRotate") << kind;
            ASSERT_EQ(12u, c.items.size());
            EXPECT_EQ(Json::Number, c.items[1].type);
            for (size_t i = 2; i <= 10; ++i) EXPECT_TRUE(IsHex8(c.items[i])) << i;
            EXPECT_EQ(Json::Number, c.items[11].type);
            if (kind == "Draw") {
                EXPECT_EQ(0, c.items[11].number);
            }
        }
    }
}

// A run without pixels makes every call that a run with pixels makes.
TEST_F(Replay, NoPixelsGivesTheSameTraceAndDraws) {
    Write("keys.txt", "20 DIK_RIGHT\n45 DIK_UP\n70 DIK_RIGHT\n71 DIK_RIGHT\n95 DIK_DOWN\n120 DIK_1\n");
    Outcome a = Run({"--stage", "1-1", "--frames", "150", "--keys", "keys.txt", "--trace", "a.jsonl", "--draws",
                     "a.draws"});
    Outcome b = Run({"--stage", "1-1", "--frames", "150", "--keys", "keys.txt", "--trace", "b.jsonl", "--draws",
                     "b.draws", "--no-pixels"});
    ASSERT_EQ(0, a.status) << a.err;
    ASSERT_EQ(0, b.status) << b.err;
    EXPECT_EQ(150u, Lines("a.jsonl").size());
    EXPECT_EQ(Read("a.jsonl"), Read("b.jsonl"));
    EXPECT_EQ(Read("a.draws"), Read("b.draws"));
}

TEST_F(Replay, PicturesOfEveryKthFrame) {
    Outcome o = Run({"--stage", "1-1", "--frames", "7", "--png", "pics", "--png-every", "3"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir + "/pics")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"frame-000003.png", "frame-000006.png"}), names);
    const std::string png = Read("pics/frame-000003.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
    auto be32 = [&](size_t at) {
        return (uint32_t)(uint8_t)png[at] << 24 | (uint32_t)(uint8_t)png[at + 1] << 16 |
               (uint32_t)(uint8_t)png[at + 2] << 8 | (uint32_t)(uint8_t)png[at + 3];
    };
    EXPECT_EQ(640u, be32(16));
    EXPECT_EQ(480u, be32(20));
}

// Stage play on this branch is a stand-in that only shows the background;
// these need the real stage-play frame.
TEST_F(Replay, MoveCommandsCarryThePlayerRight) {
    Write("moves.txt", "30 DIK_RIGHT\n60 DIK_RIGHT\n90 DIK_RIGHT\n120 DIK_RIGHT\n");
    Write("floor.dat", FloorStage(3));
    Outcome o = Run({"--stage-file", "floor.dat", "--frames", "300", "--keys", "moves.txt", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(300u, t.size());
    auto x = [](const Json& line) {
        uint32_t bits = (uint32_t)std::stoul(line["x"].text, nullptr, 16);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    EXPECT_EQ(120.0f, x(t[0]));
    EXPECT_GT(x(t.back()), 200.0f);

    o = Run({"--stage-file", "floor.dat", "--frames", "300", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    for (const Json& line : Lines("t.jsonl")) EXPECT_EQ(120.0f, x(line)) << "no keys, no move";
}

// The pause opens on the back key in frame 5 and holds the clock.
TEST_F(Replay, PauseHoldsTheClock) {
    Write("pause.txt", "5 DIK_ESCAPE\n");
    Outcome o = Run({"--stage", "1-1", "--frames", "40", "--keys", "pause.txt", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(40u, t.size());
    for (size_t i = 4; i < t.size(); ++i) {
        EXPECT_EQ(1, t[i]["paused"].number) << i;
        EXPECT_EQ(t[3]["timeLeft"].number, t[i]["timeLeft"].number) << i;
    }
    EXPECT_LT(t[3]["timeLeft"].number, t[0]["timeLeft"].number);
}

// Pad 0 plays as the configured pad: its pause button opens the menu, the
// stick up selects give up (from resume, wrapping) and its move button
// confirms, in frame 32.
TEST_F(Replay, PadLinesDrivePadZero) {
    Write("pad.txt", "5 pad 0 button 6\n30 pad 0 axis Y 0\n32 pad 0 button 1\n");
    Outcome o = Run({"--stage", "1-1", "--frames", "100", "--keys", "pad.txt", "--trace", "t.jsonl", "--save-out",
                     "save.dat"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(32u, t.size());
    EXPECT_EQ(1, t[4]["paused"].number);
    EXPECT_EQ(3, t.back()["scene"].number);
    EXPECT_TRUE(Exists("save.dat"));
}

// A save of the test's own: lives, coins, the highest world cleared and
// one record, as the game writes it.
std::string SaveText(int lives, int coins, int highestWorld) {
    std::string save = std::to_string(lives) + " " + std::to_string(coins) + " " + std::to_string(highestWorld) + "\n";
    for (int w = 0; w < 9; ++w) {
        for (int s = 0; s < 6; ++s) save += w == 0 && s == 0 ? "3 2 0 " : "0 0 0 ";
        save += "\n";
    }
    return save;
}

// Each scene the runner starts at runs in frame 1, the dispatcher's scene
// afterwards is the one it returned, and every frame has its keys and its
// draws.
TEST_F(Replay, FromEverySceneFrameOneIsThatScene) {
    const struct {
        const char* name;
        int scene;
    } scenes[] = {{"title", 0}, {"keyconfig", 4}, {"select", 3}, {"gameover", 5}, {"epilogue", 6}, {"ending", 7}};
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.name);
        Outcome o = Run({"--from", c.name, "--frames", "3", "--trace", "t.jsonl", "--draws", "d.jsonl"});
        ASSERT_EQ(0, o.status) << o.err;
        std::vector<Json> t = Lines("t.jsonl");
        ASSERT_EQ(3u, t.size());
        EXPECT_EQ(c.scene, t[0]["dispatchScene"].number);
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ((long long)i + 1, t[i]["frame"].number);
            for (const char* k : kTraceInts) EXPECT_EQ(Json::Number, t[i][k].type) << k;
            for (const char* k : {"dispatchScene", "world", "stage", "maxWorld", "selectCursor", "pageWorld"})
                EXPECT_EQ(Json::Number, t[i][k].type) << k;
            EXPECT_TRUE(IsHex8(t[i]["pageScroll"]));
            if (i > 0) {
                EXPECT_EQ(t[i - 1]["scene"].number, t[i]["dispatchScene"].number) << i;
            }
        }
        std::vector<Json> d = Lines("d.jsonl");
        ASSERT_EQ(3u, d.size());
        for (const Json& line : d) EXPECT_FALSE(line["draws"].items.empty());
    }
}

// Stage select from a save: the cursor moves from stage 2 to 1, the stage
// is entered, given up in the pause menu, and the game comes back to stage
// select with the save file written.
TEST_F(Replay, FromSelectIntoAStageAndBack) {
    Write("save.dat", SaveText(42, 5, 0));
    Write("keys.txt", "3 DIK_LEFT\n5 DIK_RETURN\n10 DIK_ESCAPE\n35 DIK_UP\n37 DIK_RETURN\n");
    Outcome o = Run({"--from", "select", "--save", "save.dat", "--world", "1", "--stage-number", "2", "--keys",
                     "keys.txt", "--frames", "60", "--trace", "t.jsonl", "--save-out", "out.dat", "--draws",
                     "d.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(60u, t.size());
    // The save's record and lives as frame 1 draws them: 1-1's rank 2 mark,
    // stretched to 30 rows, and the tens digit of 42 lives.
    const std::vector<Json> d = Lines("d.jsonl");
    ASSERT_FALSE(d.empty());
    auto draws = [&](const std::vector<float>& r) {
        for (const Json& c : d[0]["draws"].items) {
            bool same = c.items[1].number == 18;
            for (size_t i = 0; same && i < r.size(); ++i) same = c.items[2 + i].text == Bits(r[i]);
            if (same) return true;
        }
        return false;
    };
    EXPECT_TRUE(draws({120, 286, 24, 24, 206, 169, 24, 30}));
    EXPECT_TRUE(draws({120, 129, 30, 39, 70, 238, 30, 39}));
    EXPECT_FALSE(draws({120, 256, 24, 30, 206, 165, 24, 30})) << "no rank-1 mark";
    EXPECT_EQ(2, t[0]["selectCursor"].number);
    EXPECT_EQ(2, t[0]["stage"].number);
    EXPECT_EQ(1, t[0]["maxWorld"].number);
    EXPECT_EQ(1, t[2]["selectCursor"].number);
    EXPECT_EQ(3, t[3]["dispatchScene"].number);
    EXPECT_EQ(1, t[4]["scene"].number);  // frame 5 chose the stage
    size_t back = 0;
    for (size_t i = 5; i < t.size() && !back; ++i)
        if (t[i]["dispatchScene"].number == 3) back = i;
    ASSERT_GT(back, 5u) << "stage select again after the stage";
    for (size_t i = 5; i < back; ++i) EXPECT_EQ(1, t[i]["dispatchScene"].number) << i;
    EXPECT_EQ(1, t[5]["stage"].number);
    EXPECT_EQ(42, t[5]["lives"].number);
    const std::vector<Json>& sounds = t[back]["sounds"].items;
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const Json& s) { return s.number == 33; }))
        << "the stage-select music again";
    EXPECT_EQ(3, t.back()["dispatchScene"].number);
    EXPECT_EQ(1, t.back()["selectCursor"].number);
    EXPECT_EQ(SaveText(42, 5, 0).substr(0, 7), Read("out.dat").substr(0, 7)) << Read("out.dat");
    EXPECT_EQ(SaveText(42, 5, 0), Read("save.dat"));
}

// A turn to the next world: it starts in the frame after the press and
// moves 8 pixels a frame.
TEST_F(Replay, FromSelectPageTurn) {
    Write("save.dat", SaveText(100, 0, 2));
    Write("keys.txt", "3 DIK_2\n");
    Outcome o = Run({"--from", "select", "--save", "save.dat", "--keys", "keys.txt", "--frames", "6", "--trace",
                     "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(6u, t.size());
    for (const Json& line : t) EXPECT_EQ(3, line["maxWorld"].number);
    EXPECT_EQ(Bits(0.0f), t[2]["pageScroll"].text);
    EXPECT_EQ(2, t[2]["pageWorld"].number);
    EXPECT_EQ(Bits(16.0f), t[3]["pageScroll"].text);
    EXPECT_EQ(Bits(32.0f), t[5]["pageScroll"].text);
}

// A floor stage (rows 10 and 11, the start at column 3 of row 9) with the
// given cells set, by row and column.
struct StageCell {
    int row, column, value;
};
std::string StageWith(const std::vector<StageCell>& cells) {
    std::vector<int> map(12 * 1400, 0);
    for (int c = 0; c < 1400; ++c) map[10 * 1400 + c] = map[11 * 1400 + c] = 1;
    map[9 * 1400 + 3] = 12000;
    for (const StageCell& cell : cells) map[cell.row * 1400 + cell.column] = cell.value;
    std::string out = "120\n";
    for (int i = 0; i < 12 * 1400; ++i) out += std::to_string(map[i]) + (i % 1400 == 1399 ? "\n" : " ");
    return out;
}

// The moving objects in the trace: the entries the map scan filled, in map
// order, with the kind each spawn code gives. Resting objects (the idle
// bumpers, and walkers and large objects far from the player, which stay
// asleep) keep their spawn places; a sideways mover keeps its row.
TEST_F(Replay, TraceListsTheFilledObjectEntriesInTableOrder) {
    Write("objects.dat", StageWith({{0, 1000, 88000}, {2, 5, 76000}, {3, 1200, 121000}, {5, 1300, 133005},
                                    {7, 6, 109000}, {8, 1390, 134000}}));
    Outcome o = Run({"--stage-file", "objects.dat", "--frames", "40", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    const std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(40u, t.size());
    struct Want {
        int kind;
        float x, y;
        bool resting;
    };
    const Want want[] = {{8, 40000, 0, true},    {4, 200, 80, true},      {17, 48000, 120, true},
                         {21, 52000, 200, true}, {9, 240, 280, false},    {22, 55600, 320, true}};
    for (const Json& line : t) {
        SCOPED_TRACE(line["frame"].number);
        const Json& objects = line["objects"];
        ASSERT_EQ(Json::Array, objects.type);
        ASSERT_EQ(std::size(want), objects.items.size());
        for (size_t i = 0; i < std::size(want); ++i) {
            const Json& entry = objects.items[i];
            ASSERT_EQ(3u, entry.items.size()) << i;
            EXPECT_EQ(want[i].kind, entry.items[0].number) << i;
            EXPECT_TRUE(IsHex8(entry.items[1]) && IsHex8(entry.items[2])) << i;
            EXPECT_EQ(Bits(want[i].y), entry.items[2].text) << i;
            if (want[i].resting) {
                EXPECT_EQ(Bits(want[i].x), entry.items[1].text) << i;
            }
        }
    }
    // The mover's spawn place, written before the frame's movement, shows
    // as the raw text the trace documents.
    EXPECT_NE(std::string::npos, Read("t.jsonl").find("\"objects\": [[8, \"471c4000\", \"00000000\"], [4, "));
}

TEST_F(Replay, TraceObjectsOfAFullTableAndOfAStageWithout) {
    // 501 spawn cells: the last one takes over the table's last entry.
    std::vector<StageCell> cells;
    for (int i = 0; i < 500; ++i) cells.push_back({i / 100, 200 + i % 100, 76000});
    cells.push_back({6, 700, 88000});
    Write("full.dat", StageWith(cells));
    Write("none.dat", StageWith({}));
    Outcome o = Run({"--stage-file", "full.dat", "--frames", "2", "--trace", "full.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    o = Run({"--stage-file", "none.dat", "--frames", "2", "--trace", "none.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    for (const Json& line : Lines("full.jsonl")) {
        const std::vector<Json>& objects = line["objects"].items;
        ASSERT_EQ(500u, objects.size());
        EXPECT_EQ(4, objects[498].items[0].number);
        EXPECT_EQ(Bits(40 * 298), objects[498].items[1].text);
        EXPECT_EQ(Bits(160), objects[498].items[2].text);
        EXPECT_EQ(8, objects[499].items[0].number);
        EXPECT_EQ(Bits(40 * 700), objects[499].items[1].text);
        EXPECT_EQ(Bits(240), objects[499].items[2].text);
    }
    for (const Json& line : Lines("none.jsonl")) {
        EXPECT_EQ(Json::Array, line["objects"].type);
        EXPECT_TRUE(line["objects"].items.empty());
    }
}

// The objects are drawn after the scenery and before the player; the pause
// menu last, over the command bar: the tint alone while the menu slides in
// (from frame 5, fading in by 6 a frame), then the title and the entries.
TEST_F(Replay, DrawsHoldTheObjectsAndThePauseMenuInTheirPlaces) {
    Write("objects.dat", StageWith({{2, 5, 76000}, {4, 9, 88000}, {6, 400, 76000}}));
    Write("pause.txt", "5 DIK_ESCAPE\n");
    Outcome o = Run({"--stage-file", "objects.dat", "--frames", "40", "--keys", "pause.txt", "--draws", "d.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    const std::vector<Json> d = Lines("d.jsonl");
    ASSERT_EQ(40u, d.size());
    auto slot = [](const Json& call) { return call.items[0].text == "Blend" ? -1 : (int)call.items[1].number; };
    for (const Json& line : d) {
        const int frame = (int)line["frame"].number;
        SCOPED_TRACE(frame);
        const std::vector<Json>& calls = line["draws"].items;
        int lastScenery = -1, firstObject = -1, lastObject = -1, player = -1, readyPanel = -1;
        int objects = 0;
        for (int i = 0; i < (int)calls.size(); ++i) {
            const int s = slot(calls[i]);
            if (s == 12 || s == 13 || s == 15) lastScenery = i;
            if (s == 14) {
                if (firstObject < 0) firstObject = i;
                lastObject = i;
                ++objects;
            }
            if (s == 0 && calls[i].items[0].text == "DrawRotate" && player < 0) player = i;
            if (s == 22) readyPanel = i;
        }
        EXPECT_EQ(2, objects) << "the two objects in view";
        EXPECT_LT(lastScenery, firstObject);
        EXPECT_EQ(objects - 1, lastObject - firstObject);
        EXPECT_LT(lastObject, player);

        // The pause menu's draws end the frame.
        int menu = 0;
        while (menu < (int)calls.size() && slot(calls[calls.size() - 1 - menu]) == 20) ++menu;
        const Json& beforeMenu = calls[calls.size() - 1 - menu];
        const bool tint = slot(beforeMenu) == 0 && beforeMenu.items[2].text == Bits(1) &&
                          beforeMenu.items[3].text == Bits(81);
        if (frame < 5) {
            EXPECT_FALSE(tint);
            EXPECT_EQ(0, menu);
            continue;
        }
        ASSERT_TRUE(tint);
        EXPECT_LT(readyPanel, (int)calls.size() - 1 - menu);
        if (menu == 0) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "%02xffffff", (unsigned)(6 * (frame - 4)) & 0xFFu);
            EXPECT_EQ(colour, beforeMenu.items[10].text);
        } else {
            EXPECT_EQ("78ffffff", beforeMenu.items[10].text);
            EXPECT_EQ(4, menu) << "the title and three entries";
            EXPECT_EQ("DrawRotate", calls[calls.size() - 3].items[0].text) << "resume is selected";
        }
        EXPECT_EQ(frame >= 24 ? 4 : 0, menu) << "the menu stands open after 20 frames";
    }
}

}  // namespace
