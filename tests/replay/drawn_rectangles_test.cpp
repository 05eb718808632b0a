// Every source rectangle the stage draws is one the image inventory lists:
// stages are replayed through the pause, a death and the whole result, with
// every draw written by ov_replay --draws, and each distinct (slot, source
// rectangle) is looked up in assets/inventory.txt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/json.h"
#include "tests/replay/replay_fixture.h"
#include "tests/support/draw_inventory.h"

namespace {

using replaytest::Json;
using replaytest::ParseJson;

float FromBits(const std::string& hex) {
    const uint32_t bits = (uint32_t)std::stoul(hex, nullptr, 16);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A stage of every kind of cell the map, the coins and the items draw:
// tiles 1 to 99 in rows 0 to 3, every device code (and, when asked, every
// moving object's spawn code) on tile 0 in rows 5 to 7, above the player's
// head, a floor, and on the player's row the start, coins of the three
// colours, a 1-up, items, a checkpoint and the goal. Cell value = code x
// 1000 + tile.
std::string EveryCellStage(bool objects) {
    std::vector<int> map(12 * 1400, 0);
    auto cell = [&](int row, int column) -> int& { return map[row * 1400 + column]; };
    for (int tile = 1; tile <= 99; ++tile) cell((tile - 1) / 25, (tile - 1) % 25) = tile;
    std::vector<int> codes;
    for (int code = 1; code <= 51; ++code) codes.push_back(code);
    for (int code : {61, 62, 63, 64}) codes.push_back(code);
    if (objects)
        for (int code : {73, 74, 75, 76, 85, 86, 87, 88, 97, 98, 99, 109, 110, 111, 121, 122, 123, 124, 133, 134})
            codes.push_back(code);
    for (size_t i = 0; i < codes.size(); ++i) cell(5 + (int)i / 25, (int)i % 25) = codes[i] * 1000;
    for (int column = 0; column < 1400; ++column) {
        cell(10, column) = 1;
        cell(11, column) = 2;
    }
    const std::pair<int, int> path[] = {{2, 12000}, {5, 7000},  {6, 8000},  {7, 9000},  {8, 10000}, {9, 11000},
                                        {12, 3000}, {14, 11000}, {16, 11000}, {18, 7000}, {19, 7000}, {20, 7000},
                                        {28, 6000}};
    for (const auto& [column, value] : path) cell(9, column) = value;
    cell(8, 28) = 5000;
    std::ostringstream out;
    out << "120\n";
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 1400; ++column) out << cell(row, column) << ' ';
        out << '\n';
    }
    return out.str();
}

// Move commands on every sixth frame of each span, and the other keys.
std::string KeyScript(const std::vector<std::pair<int, int>>& moveSpans,
                      const std::vector<std::pair<int, const char*>>& keys) {
    std::map<int, std::string> lines;
    for (const auto& [from, to] : moveSpans)
        for (int f = from; f <= to; f += 6) lines[f] += " DIK_RIGHT";
    for (const auto& [frame, key] : keys) lines[frame] += std::string(" ") + key;
    std::string s;
    for (const auto& [frame, held] : lines) s += std::to_string(frame) + held + "\n";
    return s;
}

// The pause opened and given a retry (a death), later opened and resumed,
// and opened and closed with its key; the result confirmed once complete.
const std::vector<std::pair<int, const char*>> kPauseDeathAndConfirm = {
    {300, "DIK_ESCAPE"}, {330, "DIK_DOWN"},   {345, "DIK_RETURN"}, {600, "DIK_ESCAPE"},
    {640, "DIK_RETURN"}, {680, "DIK_ESCAPE"}, {720, "DIK_ESCAPE"}, {2400, "DIK_RETURN"}};
const std::vector<std::pair<int, int>> kMoves = {{20, 290}, {480, 560}, {740, 1500}};

class DrawnRectangles : public replaytest::Replay {
protected:
    // Every distinct draw of the run's draw list (slot and source as the
    // runner wrote them), with the first frame that made it.
    std::map<std::string, long long> DistinctDraws(const std::string& name) const {
        std::map<std::string, long long> out;
        std::istringstream in(Read(name));
        for (std::string line; std::getline(in, line);) {
            const Json frame = ParseJson(line);
            for (const Json& call : frame["draws"].items) {
                if (call.items.empty() || call.items[0].text == "Blend") continue;
                std::string key = call.items[0].text + " " + std::to_string(call.items[1].number);
                for (size_t i = 2; i <= 5; ++i)
                    key += " " + (call.items[i].type == Json::String ? call.items[i].text : std::string("null"));
                out.emplace(key, frame["frame"].number);
            }
        }
        return out;
    }

    // Each distinct draw that the inventory does not list, for messages.
    std::vector<std::string> Unlisted(const std::map<std::string, long long>& draws) const {
        std::vector<std::string> out;
        for (const auto& [key, frame] : draws) {
            std::istringstream words(key);
            std::string kind, hex[4];
            int slot = -1;
            words >> kind >> slot >> hex[0] >> hex[1] >> hex[2] >> hex[3];
            bool given = true;
            float source[4];
            for (int i = 0; i < 4; ++i) {
                given = given && hex[i] != "null";
                source[i] = given ? FromBits(hex[i]) : 0.0f;
            }
            if (given && inventory.Lists(slot, source)) continue;
            std::ostringstream shown;
            shown << kind << " slot " << slot << " src(" << source[0] << "," << source[1] << "," << source[2] << ","
                  << source[3] << ")" << (given ? "" : " without a source") << " first in frame " << frame;
            out.push_back(shown.str());
        }
        return out;
    }

    // Runs the stage, checks the run reached what the case needs, and gives
    // the run's distinct draws.
    std::map<std::string, long long> Play(std::vector<std::string> args, bool wholeRun) {
        args.insert(args.end(), {"--keys", "keys.txt", "--trace", "t.jsonl", "--draws", "d.jsonl", "--no-pixels"});
        const Outcome o = Run(args);
        EXPECT_EQ(0, o.status) << o.err;
        if (wholeRun) {
            const std::vector<Json> t = Lines("t.jsonl");
            bool paused = false, complete = false;
            for (const Json& line : t) {
                paused = paused || line["paused"].number == 1;
                complete = complete || line["resultTimer"].number > 520;
            }
            EXPECT_TRUE(paused) << "the run opens the pause";
            EXPECT_TRUE(complete) << "the run shows the whole result";
            if (!t.empty()) {
                EXPECT_GE(t.back()["deaths"].number, 1) << "the run has a death";
                EXPECT_EQ(3, t.back()["scene"].number) << "the run leaves the stage from its result";
            }
        }
        return DistinctDraws("d.jsonl");
    }

    const testsupport::DrawInventory inventory =
        testsupport::DrawInventory::Load(std::string(OV_ASSETS_DIR) + "/inventory.txt");
};

TEST_F(DrawnRectangles, BuiltStageOneOneDrawsOnlyListedRectangles) {
    // 1-1 has its goal further on: moves until the goal, confirmed later.
    Write("keys.txt", KeyScript({{20, 290}, {480, 560}, {740, 1800}}, kPauseDeathAndConfirm));
    const auto draws = Play({"--stage", "1-1", "--frames", "3000"}, true);
    EXPECT_GT(draws.size(), 50u) << "the run's draws were read";
    const std::vector<std::string> unlisted = Unlisted(draws);
    EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
}

// The stage of every cell kind: played through a death, the pause and the
// whole result (without moving objects, which would get in the way), and in
// each world, whose backgrounds and item pictures differ, for its first
// frames with a move and the moving objects.
TEST_F(DrawnRectangles, EveryCellKindInEveryWorldDrawsOnlyListedRectangles) {
    Write("every.dat", EveryCellStage(false));
    Write("keys.txt", KeyScript(kMoves, kPauseDeathAndConfirm));
    auto draws = Play({"--stage-file", "every.dat", "--frames", "3000"}, true);
    EXPECT_GT(draws.size(), 150u) << "the run's draws were read";
    std::vector<std::string> unlisted = Unlisted(draws);
    EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);

    Write("objects.dat", EveryCellStage(true));
    Write("keys.txt", KeyScript({{20, 200}}, {}));
    for (int world = 1; world <= 9; ++world) {
        SCOPED_TRACE("world " + std::to_string(world));
        draws = Play({"--stage-file", "objects.dat", "--world", std::to_string(world), "--frames", "240"}, false);
        EXPECT_GT(draws.size(), 150u) << "the run's draws were read";
        unlisted = Unlisted(draws);
        EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
    }
}

}  // namespace
