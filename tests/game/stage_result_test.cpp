// The result over a cleared stage: the rank, the overlay's timeline with its
// sounds, the figures as drawn, the skip and the confirm with real input
// frame by frame, and the complete overlay compared with a reviewed
// screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/PlayState.h"
#include "game/SaveFiles.h"
#include "game/StageMap.h"
#include "game/stage/Draw.h"
#include "game/stage/Result.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "platform/host/headless/video.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/StageDrawHost.h"
#include "tests/game/GameInventory.h"
#include "tests/support/draw_inventory.h"

namespace {

using OvRecord::Event;
using testsupport::CallRecorder;
using testsupport::DrawInventory;

using gametest::ExpectListed;
using gametest::GameInventory;

// Builds a state as the stage leaves it at the goal: the zeroed state goes through NewPlayState
// before the counts are written, so whatever that call sets cannot overwrite them.
PlayState Cleared(int itemsGot, int itemsTotal, int coinsGot, int coinsTotal, int deaths = 0) {
    PlayState ps{};
    ps = Stage::NewPlayState(ps);
    ps.itemsGot = itemsGot;
    ps.itemsTotal = itemsTotal;
    ps.coinsGot = coinsGot;
    ps.coinsTotal = coinsTotal;
    ps.deaths = deaths;
    // The first count of the fade, so a test can call ResultScreen in scene 1 straight away. The
    // rank tests do so without running the fade.
    ps.goalCounter = 1;
    return ps;
}

// One call of the result: what it returned and what it asked for.
struct Call {
    int scene;
    int t;  // resultTimer before the call
    // The scene ResultScreen asks for next. It equals `scene` while the result stays up and is
    // SceneStageSelect once the player confirms the complete overlay.
    int result;
    std::vector<Event> events;
    std::vector<int> sounds;
};

// The recorder lives for this one call, so the events and sounds returned belong to a single tick
// and can be paired with the timer value that produced them.
Call RunOnce(PlayState* ps, int scene) {
    Call call;
    call.scene = scene;
    // Must be read before ResultScreen, which moves the timer on. A skip at tick 300, for
    // instance, leaves 521 behind although that call still drew tick 300.
    call.t = Stage::resultTimer;
    CallRecorder recorder;
    call.result = Stage::ResultScreen(ps, scene);
    call.events = recorder.Events();
    call.sounds = recorder.Played();
    return call;
}

// The goal fade (scene 1 with goalCounter 1 to 121, as the frame counts it),
// then `overlayCalls` calls in scene 2 with goalCounter held at 120.
std::vector<Call> RunResult(PlayState* ps, int overlayCalls) {
    // Calls are stored in order: indices 0 to 120 are the fade and index 121 + i is overlay call
    // i. The first overlay call has t 0, so 522 overlay calls are needed to see t 521.
    std::vector<Call> calls;
    for (int g = 1; g <= 121; ++g) {
        ps->goalCounter = g;
        calls.push_back(RunOnce(ps, Game::ScenePlay));
    }
    ps->goalCounter = 120;
    for (int i = 0; i < overlayCalls; ++i) calls.push_back(RunOnce(ps, Game::SceneCleared));
    return calls;
}

// Names of the pictures drawn, by the inventory.
std::vector<std::string> Names(const std::vector<Event>& events) {
    // Keeps the drawing order and any repeats, and leaves out events that are not draws, such as
    // sounds.
    std::vector<std::string> out;
    for (const Event& e : events)
        if (e.kind == OvRecord::Kind::Draw || e.kind == OvRecord::Kind::DrawRotate)
            out.push_back(GameInventory().Name(e.slot, e.src));
    return out;
}

// ---------------------------------------------------------------- rank

TEST(ResultRank, FromTheShareOfItemsAndCoins) {
    // The percentages follow from 60 points for items and 40 for coins: 2/3 and 5/6 give 40 + 33.3
    // = 73.3. With one total at 0 the other share counts in full, so 10 of 20 coins alone is 50.
    // The rows close in on the steps between ranks: 80 is rank 2 but 73.3 rank 3, 50 is rank 3 but
    // 45 rank 4. 3/3 with 11/10 makes 60 + 44 = 104 and falls to rank 5.
    const struct {
        int itemsGot, itemsTotal, coinsGot, coinsTotal;
        int rank;
    } cases[] = {
        {0, 0, 0, 0, 1},      // nothing to collect
        {3, 3, 0, 10, 3},     // all items, no coins: 60
        {2, 3, 10, 10, 2},    // 80
        {1, 3, 1, 3, 4},      // 33.3
        {0, 3, 0, 10, 5},     // nothing collected
        {0, 0, 25, 25, 1},    // coins only, all
        {0, 0, 10, 20, 3},    // coins only, half: 50
        {0, 0, 9, 20, 4},     // 45
        {2, 2, 0, 0, 1},      // items only, all
        {1, 2, 0, 0, 3},      // 50
        {4, 5, 20, 20, 2},    // 88
        {5, 6, 5, 6, 2},      // 83.3
        {2, 3, 5, 6, 3},      // 73.3
        {4, 3, 0, 0, 5},      // a count above its total: above 100
        {3, 3, 11, 10, 5},
    };
    for (const auto& c : cases) {
        // A new state for each row, because a rank once given sticks to its state.
        PlayState ps = Cleared(c.itemsGot, c.itemsTotal, c.coinsGot, c.coinsTotal);
        EXPECT_EQ(Game::ScenePlay, Stage::ResultScreen(&ps, Game::ScenePlay));
        EXPECT_EQ(c.rank, ps.rank) << c.itemsGot << "/" << c.itemsTotal << " items, " << c.coinsGot << "/"
                                   << c.coinsTotal << " coins";
        // Ranked once: later figures do not change it.
        ps.itemsGot = 0;
        // Swaps the shares so that ranking again would show. The row 3/3 and 0/10 turns into 0/3
        // and 10/10, worth 40 instead of 60, which would be rank 4 instead of 3.
        ps.coinsGot = c.coinsTotal;
        Stage::ResultScreen(&ps, Game::ScenePlay);
        EXPECT_EQ(c.rank, ps.rank);
    }
}

// ---------------------------------------------------------------- timeline

TEST(ResultTimeline, SoundsAtTheirTicksByFiguresAndRank) {
    // A figure of zero brings no sound: 241 needs items, 321 needs coins and 361 needs deaths. The
    // sound at 501 depends on the rank; the first row, 40 + 20 = 60 and so rank 3, has none there.
    const struct {
        const char* what;
        PlayState ps;
        std::vector<std::pair<int, int>> sounds;  // (t, music slot)
    } cases[] = {
        {"rank 3 with a death", Cleared(2, 3, 5, 10, 1), {{241, 1}, {321, 5}, {361, 13}}},
        {"rank 1: the fanfare", Cleared(3, 3, 10, 10, 0), {{241, 1}, {321, 5}, {501, 28}}},
        {"rank 5: the bell", Cleared(0, 3, 0, 10, 4), {{361, 13}, {501, 23}}},
        {"nothing in the stage: rank 1", Cleared(0, 0, 0, 0, 0), {{501, 28}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayState ps = c.ps;
        // 700 overlay calls go 178 past the one at t 521, so a timer that ran on or a sound that
        // repeated on the finished overlay would be caught.
        const std::vector<Call> calls = RunResult(&ps, 700);
        std::vector<std::pair<int, int>> sounds;
        for (const Call& call : calls) {
            EXPECT_EQ(call.scene, call.result);  // 1 through the fade, 2 after it
            for (int slot : call.sounds) {
                EXPECT_EQ(Game::SceneCleared, call.scene);
                sounds.push_back({call.t, slot});
            }
        }
        // Compares the whole list, so a sound that is missing, extra, early or out of order fails
        // alike.
        EXPECT_EQ(c.sounds, sounds);
        // Every sound is a one-off effect.
        for (const Call& call : calls)
            for (const Event& e : call.events)
                if (e.kind == OvRecord::Kind::Play) { EXPECT_TRUE(!e.loop && e.secondary); }
        // The timer counts 0, 1, ... from the first overlay call and stays at
        // 521 once the overlay is complete.
        for (int i = 0; i < 700; ++i) EXPECT_EQ(std::min(i, 521), calls[121 + i].t) << i;
        // The timer is shared and is left at 521 here, yet the next case must start its overlay at
        // 0. The states were all built before the loop, so it is the calls in scene 1 that have to
        // bring it back.
        EXPECT_EQ(521, Stage::resultTimer);
    }
}

// Full counts and no deaths make the completion stamp and the rank 1 stamp appear, so both have a
// tick to check.
TEST(ResultTimeline, ElementsAppearAtTheirTicksAndStay) {
    PlayState ps = Cleared(3, 3, 10, 10, 0);
    const std::vector<Call> calls = RunResult(&ps, 560);
    ASSERT_EQ(1, ps.rank);
    // Keyed by picture name, so figures that share a digit are merged: digit#0 is also the count
    // of deaths, but its first tick, 300, comes from the 10 coins.
    std::map<std::string, int> first, last;
    for (const Call& call : calls) {
        ExpectListed(call.events);
        const std::vector<std::string> names = Names(call.events);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ("sorvane.png fill", names.front());  // the tint comes first, in every call
        if (call.scene != Game::SceneCleared) {
            EXPECT_EQ(1u, names.size());
            continue;
        }
        for (const std::string& name : names) {
            // `first` is written once per name while `last` is overwritten on each draw, which
            // leaves the earliest and the latest tick.
            if (!first.count(name)) first[name] = call.t;
            last[name] = call.t;
        }
    }
    // The maps are compared whole, so a picture that is not listed here fails the test as surely
    // as one that is late. digit#10 is the colon between a count and its total.
    const std::map<std::string, int> expectedFirst = {
        {"result_set.png banner", 0},         {"result_set.png panel", 90},
        {"result_set.png heading", 160},      {"result_set.png label_items", 180},
        {"result_set.png digit#10", 200},     {"result_set.png digit#3", 220},
        {"result_set.png label_coins", 260},  {"result_set.png digit#1", 300},
        {"result_set.png digit#0", 300},      {"result_set.png label_deaths", 340},
        {"result_set.png label_commands", 380}, {"result_set.png stamp_complete", 421},
        {"result_set.png rank_label", 461},   {"result_set.png stamp_rank#1", 481},
        {"sorvane.png fill", 0},
    };
    EXPECT_EQ(expectedFirst, first);
    // The banner is drawn through the last tick of the panel's slide and is gone at 120, when the
    // swing begins. The other pictures must still be drawn when the timer has reached 521.
    EXPECT_EQ(119, last["result_set.png banner"]);
    for (const auto& [name, t] : last)
        if (name != "result_set.png banner") { EXPECT_EQ(521, t) << name; }
}

TEST(ResultTimeline, PanelSlidesInThenSwingsToRest) {
    PlayState ps = Cleared(1, 2, 1, 2);
    // 160 overlay calls reach t 159, the last row of the table.
    const std::vector<Call> calls = RunResult(&ps, 160);
    std::map<int, Event> panel;
    // The kind sets the panel apart from the other pictures of slot 16, which would otherwise
    // overwrite its entry for the tick.
    for (const Call& call : calls)
        for (const Event& e : call.events)
            if (e.kind == OvRecord::Kind::DrawRotate && e.slot == 16) panel[call.t] = e;
    EXPECT_EQ(90, panel.begin()->first);
    // The slide gathers speed: x falls by about 4.6 a tick up to 102, then by about 19 on average
    // up to 108 and about 31 up to 119. From 120 the place follows the angle: x is 46 + 4 x
    // degrees and y is 23 - 4 x |degrees|. So -6 degrees gives 22, -1 and 6 degrees gives 70, -1,
    // and the panel rests at 46, 23.
    const struct {
        int t;
        float x, y;
        int degrees;
    } cases[] = {
        {90, 593, -412, 0},
        {101, 542.858337f, -372.125f, 0},  // 593 - 11 x 4.5583334 and -412 + 11 x 3.6250002, as single
        {102, 538.3f, -368.5f, 0},
        {108, 423.43f, -277.15f, 0},
        {119, 81.555f, -5.275f, 0},
        {120, 42, 19, -1},
        {125, 22, -1, -6},
        {127, 22, -1, -6},
        {128, 26, 3, -5},
        {139, 70, -1, 6},
        {141, 70, -1, 6},
        {142, 66, 3, 5},
        {147, 46, 23, 0},
        {159, 46, 23, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(panel.count(c.t)) << c.t;
        const Event& e = panel[c.t];
        // Exact equality on single floats, so even a change in how the steps are added up, with
        // the same path in theory, can fail here.
        EXPECT_EQ(c.x, e.dst[0]) << "t " << c.t;
        EXPECT_EQ(c.y, e.dst[1]) << "t " << c.t;
        EXPECT_EQ(547, e.dst[2]);
        EXPECT_EQ(435, e.dst[3]);
        EXPECT_EQ(Stage::DegreesToAngle(c.degrees), e.angle) << "t " << c.t;
    }
    // The loop compares angles with DegreesToAngle's own results and would not notice a change in
    // that function; this fixes one value as a plain number.
    EXPECT_EQ(-182, Stage::DegreesToAngle(-1));
}

// The result digits (30 x 45) drawn at height y between minX and maxX, read
// left to right; empty when none.
std::string DigitsAt(const std::vector<Event>& events, float y, float minX, float maxX, float* firstX, float* lastX) {
    // Leaves *firstX and *lastX untouched when nothing matches, so the caller must not read them
    // after an empty result.
    std::vector<Event> found;
    for (const Event& e : events)
        if (e.slot == 16 && e.src[2] == 30 && e.src[3] == 45 && e.dst[1] == y && e.dst[0] >= minX && e.dst[0] <= maxX)
            found.push_back(e);
    // Sorted by x because the digits need not be drawn from left to right.
    std::sort(found.begin(), found.end(), [](const Event& a, const Event& b) { return a.dst[0] < b.dst[0]; });
    std::string text;
    // The digits lie side by side in the picture from x 650, 30 apart: 740 gives (740 - 650) / 30
    // = 3. The colon is the eleventh, at 950, and comes out right because ':' follows '9' in
    // ASCII.
    for (const Event& e : found) text += (char)('0' + (int)(e.src[0] - 650) / 30);
    // Neighbours must be exactly one digit width apart. The mark goes at the end of the text, not
    // where the gap is; it is there to make the comparison fail.
    for (size_t i = 1; i < found.size(); ++i)
        if (found[i].dst[0] != found[i - 1].dst[0] + 30) text += "(gap)";
    if (!found.empty()) *firstX = found.front().dst[0], *lastX = found.back().dst[0];
    return text;
}

// The rows sit on both sides of each limit. Items show up to two digits and coins up to four, and
// a larger count is not drawn at all: 100 items or 10000 coins give an empty text. Deaths stop at
// 9999 and command runs at 99999 instead. Negative figures, down to INT_MIN, show as 0.
TEST(ResultFigures, DrawnInsideWhatTheirDigitsShow) {
    const struct {
        int itemsGot, itemsTotal, coinsGot, coinsTotal, deaths, commandRuns;
        const char *got, *total, *coinsGot_, *coinsTotal_, *deaths_, *runs;
    } cases[] = {
        {2, 3, 105, 230, 12, 34567, "2", "3", "105", "230", "12", "34567"},
        {7, 10, 5, 9999, 1000, 10000, "7", "10", "5", "9999", "1000", "10000"},
        {100, 100, 9999, 10000, 123456, 1234567, "", "", "9999", "", "9999", "99999"},
        {-1, 5, -7, 0, -3, INT_MIN, "0", "5", "0", "0", "0", "0"},
        {0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, "0", "0", "", "", "9999", "99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemsGot << "/" << c.itemsTotal << " " << c.coinsGot << "/"
                                        << c.coinsTotal << " deaths " << c.deaths << " runs " << c.commandRuns);
        PlayState ps = Cleared(c.itemsGot, c.itemsTotal, c.coinsGot, c.coinsTotal, c.deaths);
        ps.commandRuns = c.commandRuns;
        // 522 overlay calls make the last one t 521, where all the figures are in place.
        const std::vector<Call> calls = RunResult(&ps, 522);
        const std::vector<Event>& events = calls.back().events;
        ASSERT_EQ(521, calls.back().t);
        ExpectListed(events);
        float first = -1, last = -1;
        EXPECT_EQ(c.got, DigitsAt(events, 113, 280, 380, &first, &last));
        // The count is aligned to the right, its last digit at 376. The colon follows at 406 and
        // the total starts at 436, so the three join up in steps of 30 however long the numbers
        // are. Skipped for an empty text, where `last` would still hold an older value.
        if (*c.got) { EXPECT_EQ(376, last); }
        EXPECT_EQ(c.total, DigitsAt(events, 113, 430, 600, &first, &last));
        if (*c.total) { EXPECT_EQ(436, first); }
        EXPECT_EQ(c.coinsGot_, DigitsAt(events, 171, 200, 380, &first, &last));
        if (*c.coinsGot_) { EXPECT_EQ(376, last); }
        EXPECT_EQ(c.coinsTotal_, DigitsAt(events, 171, 430, 600, &first, &last));
        if (*c.coinsTotal_) { EXPECT_EQ(436, first); }
        EXPECT_EQ(c.deaths_, DigitsAt(events, 229, 200, 410, &first, &last));
        // Needs no guard, unlike the counts above: deaths and command runs are capped rather than
        // left out, so there is at least one digit.
        EXPECT_EQ(406, last);
        EXPECT_EQ(c.runs, DigitsAt(events, 287, 200, 410, &first, &last));
        EXPECT_EQ(406, last);
        // The separators stand whatever the counts.
        EXPECT_EQ(":", DigitsAt(events, 113, 406, 406, &first, &last));
        // Equal limits pick out the single place of the colon and keep the digits on both sides of
        // it out.
        EXPECT_EQ(":", DigitsAt(events, 171, 406, 406, &first, &last));
    }
}

// The stamps at 80, 138 and 196 belong to items, coins and deaths, each 33 above its line of
// digits. A total of 0 counts as complete, so the empty stage gets all three; one death is enough
// to lose the third.
TEST(ResultFigures, CompletionStampsAndRankStamp) {
    const struct {
        PlayState ps;
        std::vector<float> stampsAt;  // y of the completion stamps
        int rank;
    } cases[] = {
        {Cleared(0, 0, 0, 0, 0), {80, 138, 196}, 1},
        {Cleared(3, 3, 8, 10, 2), {80}, 2},
        {Cleared(1, 3, 10, 10, 0), {138, 196}, 3},
        {Cleared(0, 3, 0, 10, 1), {}, 5},
    };
    for (const auto& c : cases) {
        PlayState ps = c.ps;
        // Has to be a copy: the vector of calls is a temporary, and a reference into it would
        // dangle after this line.
        const std::vector<Event> events = RunResult(&ps, 522).back().events;
        std::vector<float> stamps;
        int rankStamps = 0;
        for (const Event& e : events) {
            // Both kinds of stamp share the source x 547 and the width 200 and differ in the
            // source y: 145 is the completion stamp, and rank r lies 98 x r below it, so rank 1 is
            // at 243 and rank 5 at 635.
            if (e.slot != 16 || e.src[0] != 547 || e.src[2] != 200) continue;
            if (e.src[1] == 145) {
                EXPECT_EQ(316, e.dst[0]);
                stamps.push_back(e.dst[1]);
            } else {
                ++rankStamps;
                EXPECT_EQ(145 + 98 * c.rank, e.src[1]);
                EXPECT_EQ(336, e.dst[0]);
                EXPECT_EQ(333, e.dst[1]);
            }
        }
        // Also fixes the drawing order, from the top line down.
        EXPECT_EQ(c.stampsAt, stamps);
        EXPECT_EQ(1, rankStamps);
        EXPECT_EQ(c.rank, ps.rank);
    }
}

TEST(ResultTimeline, GoalFadeTintsWithTheGoalCounter) {
    PlayState ps = Cleared(1, 1, 1, 1);
    for (int g : {1, 60, 121}) {
        ps.goalCounter = g;
        const Call call = RunOnce(&ps, Game::ScenePlay);
        ASSERT_EQ(1u, call.events.size());
        EXPECT_EQ(0, call.events[0].slot);
        // The goal counter itself is the alpha, in the top byte over white: 60 gives 0x3CFFFFFF.
        EXPECT_EQ((uint32_t)g << 24 | 0xFFFFFF, call.events[0].colour);
        // The overlay's timer must not run during the fade, or its first elements would be
        // skipped.
        EXPECT_EQ(0, Stage::resultTimer);
    }
}

// ---------------------------------------------------------------- input

// The result run frame by frame on the started framework, with the input
// of each frame read as the game reads it.
class ResultInput {
public:
    // The host is borrowed: it must be started before the first Frame and outlive this object.
    explicit ResultInput(gametest::StageDrawHost* host) : host(host) {}
    // One frame with exactly these keys held (and the pad as last set).
    Call Frame(PlayState* ps, int scene, std::initializer_list<int> keys = {}) {
        // Set for the coming turn and before BeginFrame, so that this frame reads them. Keys left
        // out of the list are up, so a frame without keys also releases what the one before held.
        headless::SetKeys(headless::Turn() + 1, keys);
        host->BeginFrame();
        Call call = RunOnce(ps, scene);
        host->EndFrame();
        return call;
    }
    // The fade's 121 frames in scene 1, with these keys held throughout.
    void Fade(PlayState* ps, std::initializer_list<int> keys = {}) {
        for (int g = 1; g <= 121; ++g) {
            ps->goalCounter = g;
            // No key may end the fade or change the scene, whatever is held.
            EXPECT_EQ(Game::ScenePlay, Frame(ps, Game::ScenePlay, keys).result);
        }
        ps->goalCounter = 120;
    }

private:
    gametest::StageDrawHost* host;
};

bool DrawsRankStamp(const Call& call) {
    // rfind from position 0 tests for the prefix, so the stamp of any rank counts.
    for (const std::string& name : Names(call.events))
        if (name.rfind("result_set.png stamp_rank#", 0) == 0) return true;
    return false;
}

TEST(ResultInputTest, PressSkipsToTheEndWithoutTheSoundsLeftAndASecondPressLeaves) {
    IN_FRESH_PROCESS({
        const int padButton = 3;
        const int pad = headless::AttachPad(headless::GamePad());
        Game::padIndex = 0;
        Game::moveButton = padButton;
        gametest::StageDrawHost host;
        ASSERT_TRUE(host.Start(false));
        ResultInput input(&host);
        // By a confirm key, then by the pad's move button.
        for (bool byPad : {false, true}) {
            SCOPED_TRACE(byPad ? "pad" : "keyboard");
            PlayState ps = Cleared(2, 3, 5, 10, 1);
            input.Fade(&ps);
            std::vector<int> sounds;
            // Ticks 0 to 299 put the press at 300, after the items' sound at 241 and before those
            // of the coins at 321 and the death at 361. There are then sounds left for the skip to
            // drop.
            for (int t = 0; t < 300; ++t) {
                const Call call = input.Frame(&ps, Game::SceneCleared);
                ASSERT_EQ(t, call.t);
                sounds.insert(sounds.end(), call.sounds.begin(), call.sounds.end());
            }
            EXPECT_EQ(std::vector<int>{1}, sounds);  // the items' sound at 241
            Call press;
            if (byPad) {
                host::PadReading held = headless::IdleReading(pad);
                held.button[padButton] = 0x80;
                headless::SetPad(pad, headless::Turn() + 1, held);
                press = input.Frame(&ps, Game::SceneCleared);
                // The pad keeps its last reading, unlike the keys, which each Frame sets anew.
                // Without this the button would stay down in the frames that follow.
                headless::SetPad(pad, headless::Turn() + 1, headless::IdleReading(pad));
            } else {
                press = input.Frame(&ps, Game::SceneCleared, {DIK_O});
            }
            EXPECT_EQ(300, press.t);
            EXPECT_EQ(Game::SceneCleared, press.result);
            // The frame of the press still draws tick 300, well before the rank stamp at 481. The
            // jump to 521 shows from the next frame on.
            EXPECT_FALSE(DrawsRankStamp(press));
            EXPECT_EQ(521, Stage::resultTimer);
            // Everything in its final place, none of the sounds still to come.
            for (int i = 0; i < 30; ++i) {
                const Call call = input.Frame(&ps, Game::SceneCleared);
                EXPECT_EQ(521, call.t);
                EXPECT_TRUE(DrawsRankStamp(call));
                EXPECT_TRUE(call.sounds.empty());
                EXPECT_EQ(Game::SceneCleared, call.result);
            }
            // The key was up in the frames before, so this is a new press, and on a complete
            // overlay it leaves for the stage select.
            EXPECT_EQ(Game::SceneStageSelect, input.Frame(&ps, Game::SceneCleared, {DIK_RETURN}).result);
            EXPECT_EQ(521, Stage::resultTimer);
        }
    });
}

TEST(ResultInputTest, KeyHeldThroughTheFadeNeverSkipsOnlyANewPressCounts) {
    IN_FRESH_PROCESS({
        gametest::StageDrawHost host;
        ASSERT_TRUE(host.Start(false));
        ResultInput input(&host);
        PlayState ps = Cleared(3, 3, 10, 10, 0);
        input.Fade(&ps, {DIK_SPACE});
        std::vector<std::pair<int, int>> sounds;
        for (int t = 0; t < 600; ++t) {
            // Space has been down since the fade, so it is never a new press here: the timer and
            // the sounds must run as with no input, and the complete overlay must not be left.
            const Call call = input.Frame(&ps, Game::SceneCleared, {DIK_SPACE});
            EXPECT_EQ(std::min(t, 521), call.t);
            ASSERT_EQ(Game::SceneCleared, call.result) << t;
            for (int slot : call.sounds) sounds.push_back({call.t, slot});
        }
        EXPECT_EQ((std::vector<std::pair<int, int>>{{241, 1}, {321, 5}, {501, 28}}), sounds);
        EXPECT_EQ(Game::SceneCleared, input.Frame(&ps, Game::SceneCleared).result);  // released
        EXPECT_EQ(Game::SceneStageSelect, input.Frame(&ps, Game::SceneCleared, {DIK_Z}).result);

        // A press during the fade does nothing; the overlay then runs in full.
        PlayState next = Cleared(1, 1, 0, 0, 0);
        next.goalCounter = 1;
        EXPECT_EQ(Game::ScenePlay, input.Frame(&next, Game::ScenePlay, {DIK_RETURN}).result);
        input.Fade(&next);
        for (int t = 0; t < 242; ++t) {
            // 242 frames reach t 241, so the items' sound is heard at its usual tick, which a skip
            // caused by the earlier press would have dropped.
            const Call call = input.Frame(&next, Game::SceneCleared);
            EXPECT_EQ(t, call.t);
            if (t == 241) { EXPECT_EQ(std::vector<int>{1}, call.sounds); }
        }
    });
}

// ---------------------------------------------------------------- frame

TEST(ResultFrame, CompleteOverlayMatchesTheReviewedScreenshot) {
    IN_FRESH_PROCESS({
        gametest::StageDrawHost host;
        ASSERT_TRUE(host.Start(true));
        static int map[Stage::MapCells];
        for (int column = 0; column < 20; ++column) {
            // A cell's index is row x MapColumns + column, so these fill the first 20 columns of
            // rows 11 and 10. The static arrays start as zeros, which leaves the coins and items
            // not alive.
            map[11 * Stage::MapColumns + column] = 2;
            map[10 * Stage::MapColumns + column] = 1;
        }
        map[9 * Stage::MapColumns + 12] = 5000;  // the goal touched
        static Stage::Coin coins[Stage::CoinCount];
        static Stage::Item items[Stage::ItemCount];
        static Stage::StageObject objects[Stage::ObjectCount];
        PlayState ps = Cleared(2, 3, 45, 60, 3);
        ps.commandRuns = 27;
        ps.x = 470;
        ps.y = 360;
        ps.lives = 8;
        ps.coinPurse = 45;
        ps.timeLeft = 41234;
        ps.itemsBest = 3;
        CallRecorder recorder;
        auto frame = [&](int scene) {
            // The stage is drawn first and the result last, so that its tint and panel lie over
            // the map, the player and the figures. ResultScreen is called directly, not through
            // RunOnce, because one recorder covers the entire run.
            host.BeginFrame();
            Stage::DrawBackground(ps, 3);
            Stage::DrawMap(ps, map);
            Stage::DrawCoins(coins, ps);
            Stage::DrawItems(items, ps, 3);
            Stage::DrawObjects(objects, ps);
            Stage::DrawPlayerAndHud(ps);
            Stage::DrawCommandBar(ps);
            int result = Stage::ResultScreen(&ps, scene);
            host.EndFrame();
            return result;
        };
        for (int g = 1; g <= 121; ++g) {
            // The lambda holds `ps` by reference, so the new count is seen by all the draw calls
            // of the frame. The figures set above give 40 + 30 = 70, the rank 3 checked before the
            // screenshot.
            ps.goalCounter = g;
            frame(Game::ScenePlay);
        }
        ps.goalCounter = 120;
        for (int t = 0; t <= 521; ++t) frame(Game::SceneCleared);
        ASSERT_EQ(3, ps.rank);
        gametest::ExpectScreenshot(*headless::LastFrame(), "stage_result");
        ExpectListed(recorder.Events());
        host.Stop();
    });
}

}  // namespace
