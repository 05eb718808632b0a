// A stage with a bumper, a walker and a crusher, played by the replay
// runner from a key script to its goal: the bumper throws the player
// forwards, the rolling player knocks the walker out, the crusher drops
// behind the passing player, and the goal ends the stage without a death.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/replay/json.h"
#include "tests/replay/replay_fixture.h"

using replaytest::Json;
using replaytest::Replay;

namespace {

float FromBits(const Json& v) {
    uint32_t b = (uint32_t)std::stoul(v.text, nullptr, 16);
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// A floor (rows 10 and 11), the start in column 3 and the given cells,
// keyed by (column, row).
std::string Stage(const std::map<std::pair<int, int>, int>& cells) {
    std::string out = "120\n";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) {
            auto it = cells.find({c, r});
            int v = r >= 10 ? 1 : (r == 9 && c == 3) ? 12000 : it != cells.end() ? it->second : 0;
            out += std::to_string(v) + " ";
        }
        out += "\n";
    }
    return out;
}

bool Plays(const Json& line, int slot) {
    for (const Json& s : line["sounds"].items)
        if (s.number == slot) return true;
    return false;
}

// The first frame (index into the trace) that plays the slot, or -1.
int FirstSound(const std::vector<Json>& t, int slot) {
    for (size_t i = 0; i < t.size(); ++i)
        if (Plays(t[i], slot)) return (int)i;
    return -1;
}

TEST_F(Replay, StageWithBumperWalkerAndCrusherIsPlayedToItsGoal) {
    // A bumper behind the start that swings right (into the player), a
    // walker on the floor ahead, a crusher hanging at the top further on,
    // and the goal beyond it.
    Write("objects.dat", Stage({{{0, 9}, 85000}, {{14, 9}, 121000}, {{22, 0}, 133000}, {{25, 9}, 5000}}));
    // Roll, then three moves: the sequence starts while the bumper's throw
    // carries the player on, spins the player through the walker and kicks
    // on past the crusher before it comes down.
    Write("keys.txt",
          "22 DIK_DOWN\n"
          "24 DIK_RIGHT\n"
          "26 DIK_RIGHT\n"
          "28 DIK_RIGHT\n");
    Outcome o = Run({"--stage-file", "objects.dat", "--keys", "keys.txt", "--frames", "400", "--trace", "t.jsonl"});
    ASSERT_EQ(0, o.status) << o.err;
    const std::vector<Json> t = Lines("t.jsonl");
    ASSERT_EQ(400u, t.size());

    // The table in map order: the crusher (row 0), the bumper, the walker.
    const std::vector<Json>& first = t[0]["objects"].items;
    ASSERT_EQ(3u, first.size());
    EXPECT_EQ(21, first[0].items[0].number);
    EXPECT_EQ(5, first[1].items[0].number);
    EXPECT_EQ(17, first[2].items[0].number);
    auto objX = [&](size_t i, int k) { return FromBits(t[i]["objects"].items[k].items[1]); };
    auto objY = [&](size_t i, int k) { return FromBits(t[i]["objects"].items[k].items[2]); };
    auto x = [&](size_t i) { return FromBits(t[i]["x"]); };

    for (const Json& line : t) {
        SCOPED_TRACE(line["frame"].number);
        ASSERT_EQ(0, line["deaths"].number);
        ASSERT_EQ(0, line["deathCounter"].number);
        ASSERT_EQ(3u, line["objects"].items.size());
    }

    // The bumper comes up behind the standing player and throws it right.
    const int bump = FirstSound(t, 2);
    ASSERT_GT(bump, 0);
    EXPECT_GT(objX(bump, 1), objX(0, 1) + 30) << "the bumper swung towards the player";
    EXPECT_FLOAT_EQ(120.0f, x(bump - 1)) << "the player stood at the start until the bump";
    EXPECT_GT(FromBits(t[bump]["vx"]), 7.0f);
    EXPECT_EQ(0, t[bump]["spinSpeed"].number) << "the throw comes before the sequence";

    // The spinning player meets the walker, which had walked towards it,
    // and knocks it out: it flies off upwards and falls out of the stage.
    const int knock = FirstSound(t, 12);
    ASSERT_GT(knock, bump);
    EXPECT_NE(0, t[knock]["spinSpeed"].number);
    EXPECT_LT(objX(knock, 2), objX(0, 2) - 20) << "the walker walked left before it met the player";
    EXPECT_LT(objY(knock + 10, 2), objY(knock, 2)) << "a knocked-out walker first rises";
    EXPECT_GT(objY(t.size() - 1, 2), 480.0f) << "and then leaves the stage";
    int knockSounds = 0;
    for (const Json& line : t) knockSounds += Plays(line, 12);
    EXPECT_EQ(1, knockSounds) << "a knocked-out walker is not hit again";

    // The crusher wakes as the player nears it and drops; the player is
    // past it before it reaches the floor, then it lands and climbs back.
    const int wake = FirstSound(t, 0);
    ASSERT_GT(wake, knock);
    EXPECT_FLOAT_EQ(0.0f, objY(wake, 0));
    EXPECT_LT(x(wake), objX(wake, 0)) << "the player had not reached the crusher";
    float lowest = 0.0f;
    size_t landed = 0;
    for (size_t i = wake; i < t.size(); ++i)
        if (objY(i, 0) > lowest) lowest = objY(i, 0), landed = i;
    EXPECT_FLOAT_EQ(320.0f, lowest) << "the crusher rests on the floor";
    EXPECT_GT(x(landed), objX(landed, 0) + 80) << "the player was past the crusher when it landed";
    EXPECT_LT(objY(t.size() - 1, 0), lowest) << "the crusher climbs back after landing";

    // The goal: the counter starts after the crusher, then the result.
    size_t goal = 0;
    while (goal < t.size() && t[goal]["goalCounter"].number == 0) ++goal;
    ASSERT_LT(goal, t.size());
    EXPECT_GT((int)goal, wake);
    size_t result = goal;
    while (result < t.size() && t[result]["scene"].number != 2) ++result;
    ASSERT_LT(result, t.size()) << "no result scene after the goal";
    for (size_t i = 0; i < goal; ++i) ASSERT_EQ(1, t[i]["scene"].number) << "frame " << i + 1;
}

}  // namespace
