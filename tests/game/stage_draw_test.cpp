// The stage-play screen as drawn: the scenery under the camera with its cell
// and coin animations, the player, the HUD counters, the death fade and the
// command bar, as recorded draw calls checked against the image inventory,
// and whole frames through the software device compared with reviewed
// screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/PlayState.h"
#include "game/StageMap.h"
#include "game/stage/Draw.h"
#include "platform/host/headless/video.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/StageDrawHost.h"
#include "tests/game/GameInventory.h"
#include "tests/game/GameTestUtil.h"
#include "tests/support/draw_inventory.h"

namespace {

using OvRecord::Event;
using testsupport::CallRecorder;
using testsupport::DrawInventory;

using gametest::ExpectListed;
using gametest::GameInventory;
using gametest::Object;

// NewPlayState takes a state and returns the fresh one, so the zeroed struct goes in first and
// lives is set afterwards, where that call can no longer change it. Tests build on the result by
// overwriting just the fields they examine.
PlayState Playing() {
    PlayState ps{};
    ps = Stage::NewPlayState(ps);
    ps.lives = 5;
    return ps;
}

// The comparison is exact, with no tolerance, so expected values must be computed with the same
// float steps as the drawing code or be exactly representable. The length comes from b: a list
// shorter than four would check only the leading components.
bool Same(const float a[4], std::initializer_list<float> b) { return std::equal(b.begin(), b.end(), a); }

// Keeps the order in which the draws were made, so front, back and pop_back on the result still
// mean first and last drawn.
std::vector<Event> OfSlot(const std::vector<Event>& draws, int slot) {
    std::vector<Event> out;
    for (const Event& e : draws)
        if (e.slot == slot) out.push_back(e);
    return out;
}

// ---------------------------------------------------------------- HUD

// The counter glyphs (32 x 40 from "main.png") drawn at height y between
// minX and maxX, read back left to right: the digits, the separator as '/'.
struct Glyphs {
    std::string text;
    // Source y of the leftmost glyph, which tells the differently styled digit rows of the sheet
    // apart. It stays -1 when no glyph was found, so callers check it only for counters that show
    // digits.
    float row = -1;
    float firstX = -1, lastX = -1;
    // Both flags start out true and are cleared on a violation, so an empty counter passes the
    // spacing and row checks.
    bool evenlySpaced = true;
    bool oneRow = true;
};

// Picks glyphs out of the whole frame by slot, by the 32 x 40 source size and by where they land.
// The bounds on x are inclusive, so minX equal to maxX selects a single position, as done for the
// separator.
Glyphs GlyphsAt(const std::vector<Event>& draws, float y, float minX, float maxX) {
    std::vector<Event> found;
    for (const Event& e : draws)
        if (e.slot == 17 && e.src[2] == 32 && e.src[3] == 40 && e.dst[1] == y && e.dst[0] >= minX && e.dst[0] <= maxX)
            found.push_back(e);
    // Sorting by screen x makes the text independent of whether the drawing code emits its digits
    // from the left or from the right.
    std::sort(found.begin(), found.end(), [](const Event& a, const Event& b) { return a.dst[0] < b.dst[0]; });
    Glyphs g;
    for (size_t i = 0; i < found.size(); ++i) {
        const Event& e = found[i];
        // The column on the sheet gives the character: source x 64 is column 2 and reads '2',
        // source x 320 is column 10 and reads '/'.
        const int glyph = (int)e.src[0] / 32;
        g.text += glyph == 10 ? '/' : (char)('0' + glyph);
        // The comma makes both assignments depend on the if, so row and firstX are taken from the
        // leftmost glyph alone.
        if (i == 0) g.row = e.src[1], g.firstX = e.dst[0];
        if (e.src[1] != g.row) g.oneRow = false;
        // Neighbouring digits must sit exactly one glyph width apart, so a dropped middle digit or
        // two digits on one spot both clear the flag.
        if (i > 0 && e.dst[0] != found[i - 1].dst[0] + 32) g.evenlySpaced = false;
        g.lastX = e.dst[0];
    }
    return g;
}

// The source x of the label drawn at (x, y), -1 for none.
float LabelAt(const std::vector<Event>& draws, float x, float y) {
    // The source height of 39 separates labels from the digits, which are 40 high. The first match
    // wins, and the source y is not looked at.
    for (const Event& e : draws)
        if (e.slot == 17 && e.dst[0] == x && e.dst[1] == y && e.src[3] == 39) return e.src[0];
    return -1;
}

// One row of the counter table: the six values put into PlayState, then what must appear for each
// counter. An empty text means that the counter draws no digits, while its label is still
// expected.
struct HudCase {
    int lives, timeLeft, itemsGot, itemsTotal, itemsBest, coinPurse;
    const char* livesText;
    float livesRow, livesLabel;
    const char* timeText;
    float timeLabel;
    const char* gotText;
    const char* totalText;
    float itemsRow, itemsLabel;
    const char* bestText;
    const char* coinsText;
};

TEST(HudDraw, CountersShowTheirValuesHeldInsideTheirDigits) {
    // Time is divided by 60 and rounded up: 5940 shows 99, 5941 shows 100, and 59941 would need
    // 1000, so it shows nothing. Lives stop at 9999. Item counts of 100 or more are left blank.
    // Coins show the remainder by 100, padded once the purse reaches 100: 105 gives "05" but 7
    // gives "7". Negative values show as 0.
    const HudCase cases[] = {
        {9, 5941, 3, 3, 7, 105, "9", 276, 99, "100", 0, "3", "3", 196, 99, "7", "05"},
        {10, 5940, 2, 3, 42, 7, "10", 316, 0, "99", 99, "2", "3", 276, 0, "42", "7"},
        {999, 1, 12, 15, 100, 99, "999", 316, 0, "1", 99, "12", "15", 276, 0, "", "99"},
        {1000, 0, 0, 0, 0, 0, "1000", 276, 0, "0", 99, "0", "0", 196, 99, "0", "0"},
        {1001, 59940, 100, 100, 99, 100, "1001", 276, 0, "999", 0, "", "", 196, 99, "99", "00"},
        // Beyond what the digits can show, and below 0.
        {123456, 59941, -1, 5, -5, INT_MAX, "9999", 276, 0, "", 0, "0", "5", 276, 0, "0", "47"},
        {-3, -200, 5, 120, INT_MIN, -20, "0", 276, 99, "0", 99, "5", "", 276, 0, "0", "0"},
        {0, INT_MAX, 1, 2, 1, INT_MIN, "0", 276, 99, "", 0, "1", "2", 276, 0, "1", "0"},
    };
    for (const HudCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "lives " << c.lives << ", time " << c.timeLeft << ", items " << c.itemsGot
                                        << "/" << c.itemsTotal << ", best " << c.itemsBest << ", coins "
                                        << c.coinPurse);
        PlayState ps = Playing();
        ps.lives = c.lives;
        ps.timeLeft = c.timeLeft;
        ps.itemsGot = c.itemsGot;
        ps.itemsTotal = c.itemsTotal;
        ps.itemsBest = c.itemsBest;
        ps.coinPurse = c.coinPurse;
        CallRecorder recorder;
        Stage::DrawPlayerAndHud(ps);
        const std::vector<Event> draws = recorder.Draws();
        ExpectListed(recorder);

        // Lives are left-aligned at 109. The row and label pair has three looks in the table:
        // below 10, from 10 to 999, and from 1000 on, which is why 9, 10, 999 and 1000 are all
        // listed.
        const Glyphs lives = GlyphsAt(draws, 39, 100, 300);
        EXPECT_EQ(c.livesText, lives.text);
        EXPECT_EQ(c.livesRow, lives.row);
        EXPECT_EQ(109, lives.firstX);
        EXPECT_EQ(c.livesLabel, LabelAt(draws, 10, 39));

        const Glyphs time = GlyphsAt(draws, 0, 100, 300);
        EXPECT_EQ(c.timeText, time.text);
        // A blanked counter leaves row and firstX at -1, so the position checks apply only when
        // digits were drawn.
        if (!time.text.empty()) {
            EXPECT_EQ(156, time.row);
            EXPECT_EQ(109, time.firstX);
        }
        EXPECT_EQ(c.timeLabel, LabelAt(draws, 5, 0));

        // Items, best and coins share the line at y 441, so each is cut out by its own range of x.
        // The separator is a glyph of the same size and is drawn even when the numbers beside it
        // are blank.
        const Glyphs got = GlyphsAt(draws, 441, 80, 130);
        const Glyphs separator = GlyphsAt(draws, 441, 154, 154);
        const Glyphs total = GlyphsAt(draws, 441, 180, 230);
        EXPECT_EQ(c.gotText, got.text);
        EXPECT_EQ(c.totalText, total.text);
        EXPECT_EQ("/", separator.text);
        // The row depends on whether the set is complete: 3 of 3, 0 of 0 and 100 of 100 use 196,
        // while 2 of 3 and 5 of 120 use 276.
        EXPECT_EQ(c.itemsRow, separator.row);
        if (!got.text.empty()) {
            EXPECT_EQ(c.itemsRow, got.row);
            // The collected count is right-aligned against the separator, so its last digit stays
            // at 122: a two-digit count starts at 90. The total is left-aligned from 186 instead.
            EXPECT_EQ(122, got.lastX);
        }
        if (!total.text.empty()) {
            EXPECT_EQ(c.itemsRow, total.row);
            EXPECT_EQ(186, total.firstX);
        }
        EXPECT_EQ(c.itemsLabel, LabelAt(draws, 10, 444));

        const Glyphs best = GlyphsAt(draws, 441, 300, 360);
        EXPECT_EQ(c.bestText, best.text);
        if (!best.text.empty()) {
            EXPECT_EQ(196, best.row);
            EXPECT_EQ(352, best.lastX);
        }
        EXPECT_EQ(196, LabelAt(draws, 250, 444));

        const Glyphs coins = GlyphsAt(draws, 441, 500, 640);
        EXPECT_EQ(c.coinsText, coins.text);
        EXPECT_EQ(236, coins.row);
        // Right-aligned, so the last digit is at 598 whether one or two are shown.
        EXPECT_EQ(598, coins.lastX);
        EXPECT_EQ(0, LabelAt(draws, 467, 444));

        // Pointers avoid copying the structs. Blank counters pass because their flags were never
        // cleared.
        for (const Glyphs* g : {&lives, &time, &got, &total, &best, &coins})
            EXPECT_TRUE(g->evenlySpaced && g->oneRow) << g->text;
    }
}

TEST(HudDraw, PlayerFirstThenCountersInOrderThenTheFade) {
    CallRecorder recorder;
    Stage::DrawPlayerAndHud(Playing());
    const std::vector<Event> draws = recorder.Draws();
    // Index of the first draw landing at a position, or -1. A missing label is therefore caught
    // below: -1 in front fails the test against 0, and -1 further on breaks the ascending order.
    auto indexOf = [&](float x, float y) {
        for (size_t i = 0; i < draws.size(); ++i)
            if (draws[i].dst[0] == x && draws[i].dst[1] == y) return (int)i;
        return -1;
    };
    // front and back on an empty vector are undefined, so the test has to stop here if nothing was
    // drawn.
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(OvRecord::Kind::DrawRotate, draws.front().kind);
    EXPECT_EQ(0, draws.front().slot);
    const std::vector<int> order = {indexOf(10, 39), indexOf(5, 0), indexOf(10, 444), indexOf(250, 444),
                                    indexOf(467, 444)};
    // The first label must come after index 0, which belongs to the player.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.front() > 0);
    // The fade is a single texel stretched over the full 640 x 480 screen. It has to come last in
    // this call to cover the player and the counters.
    EXPECT_TRUE(Same(draws.back().src, {1, 82, 1, 1}) && Same(draws.back().dst, {0, 0, 640, 480}));
}

TEST(HudDraw, PlayerFrameByStateAndTurnedBySpinAngle) {
    struct Case {
        int deathCounter, spinSpeed, jumpActive, moveActive;
        bool drawn;
        float sx, sy;
    };
    // Each row sets flags of lower priority as well, so the expected picture proves the
    // precedence: dying beats spinning, spinning beats jumping, and jumping beats moving.
    const Case cases[] = {
        {0, 3, 1, 1, true, 80, 41},   // spinning wins over jump and move
        {0, 0, 1, 1, true, 40, 41},   // jumping
        {0, 0, 0, 1, true, 40, 0},    // moving
        {1, 5, 1, 1, true, 80, 0},    // dying
        {120, 0, 0, 0, true, 80, 0},  // the last frame of the death
        {121, 0, 0, 0, false, 0, 0},  // gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "death " << c.deathCounter << " spin " << c.spinSpeed);
        PlayState ps = Playing();
        ps.deathCounter = c.deathCounter;
        ps.spinSpeed = c.spinSpeed;
        ps.jumpActive = (uint8_t)c.jumpActive;
        ps.moveActive = (uint8_t)c.moveActive;
        // Screen x is x - scrollX - lookOffset: 500.5 - 300.25 + 40 = 240.25. The fractions are
        // exact in binary, so the exact comparison holds, and the result shows that the player is
        // not snapped to whole pixels.
        ps.x = 500.5f;
        ps.y = 123;
        ps.scrollX = 300.25f;
        ps.lookOffset = -40;
        ps.spinAngle = 359;
        CallRecorder recorder;
        Stage::DrawPlayerAndHud(ps);
        std::vector<Event> player = OfSlot(recorder.Draws(), 0);
        // The fade uses the same slot as the player and is drawn last, so it is removed before
        // counting. For the case past the end of the death it is the only entry, which leaves the
        // list empty.
        player.pop_back();  // the fade
        ASSERT_EQ(c.drawn ? 1u : 0u, player.size());
        if (!c.drawn) continue;
        EXPECT_EQ(OvRecord::Kind::DrawRotate, player[0].kind);
        EXPECT_TRUE(Same(player[0].src, {c.sx, c.sy, 40, 40}));
        EXPECT_TRUE(Same(player[0].dst, {240.25f, 123, 40, 40}));
        // A full turn is 65536 units: 359 x 65536 / 360 = 65353.96, cut to 65353. The angle is
        // applied in every drawn case, not only while spinning.
        EXPECT_EQ(65353, player[0].angle);  // 359 degrees, truncated
    }
}

// A new PlayState is built for every call, so the blink can advance only through a count kept
// outside it. That count carries over between calls, and the test measures from the first blink it
// sees instead of assuming a starting value.
TEST(HudDraw, IdlePlayerBlinksFiveFramesInSixty) {
    std::vector<bool> blink;
    for (int i = 0; i < 120; ++i) {
        CallRecorder recorder;
        Stage::DrawPlayerAndHud(Playing());
        const Event player = recorder.Draws().front();
        // Only two pictures are allowed for an idle player: source y 41 is the blink and 0 the
        // normal one. The boolean stored below relies on that.
        ASSERT_TRUE(Same(player.src, {0, 41, 40, 40}) || Same(player.src, {0, 0, 40, 40}));
        blink.push_back(player.src[1] == 41);
    }
    const int first = (int)(std::find(blink.begin(), blink.end(), true) - blink.begin());
    // find yields 120 when no blink occurred, so this also catches a player that never blinks. A
    // blink must begin within one period of 60 calls.
    ASSERT_LT(first, 60);
    for (int i = 0; i < 120; ++i) {
        // The remainder of a negative number is negative in C++, hence the added 60. With the
        // first blink at call 10, call 0 gives -10, then 50, which is correctly outside the five
        // blinking frames.
        const int phase = ((i - first) % 60 + 60) % 60;
        EXPECT_EQ(phase < 5, (bool)blink[i]) << "call " << i;
    }
}

// The alpha byte is twice the counter, kept to eight bits: 60 gives 120 (0x78), 121 gives 242
// (0xF2), 128 wraps to 0, and 200 gives 400 - 256 = 144 (0x90). The colour part stays white in all
// cases, and the fade is drawn even at zero opacity.
TEST(HudDraw, DeathFadeOpacityFollowsTheCounter) {
    const struct {
        int deathCounter;
        uint32_t colour;
    } cases[] = {{0, 0x00FFFFFF}, {60, 0x78FFFFFF}, {120, 0xF0FFFFFF}, {121, 0xF2FFFFFF},
                 {128, 0x00FFFFFF}, {200, 0x90FFFFFF}, {INT_MAX, 0xFEFFFFFF}};
    for (const auto& c : cases) {
        PlayState ps = Playing();
        ps.deathCounter = c.deathCounter;
        CallRecorder recorder;
        Stage::DrawPlayerAndHud(ps);
        const Event fade = recorder.Draws().back();
        EXPECT_EQ(0, fade.slot);
        EXPECT_TRUE(Same(fade.src, {1, 82, 1, 1}) && Same(fade.dst, {0, 0, 640, 480}));
        EXPECT_EQ(c.colour, fade.colour) << "death counter " << c.deathCounter;
    }
}

// ---------------------------------------------------------------- command bar

struct BarDraw {
    // The slot also fixes the size and the kind of call expected: 11 is a 256 x 60 panel drawn
    // plainly, 17 a 37 x 37 marker drawn with rotation. The angle is compared for markers only.
    int slot;
    float sx, sy, dx, dy;
    int angle;
};

// In these cases a panel's source y is (code - 1) x 60 and its source x is 0 when plain or 256
// when lit. The slide moves it left by 25.6 pixels a step, so 5 gives 640 - 128 = 512 and 10 gives
// 384. Entry i rests at y 60 x i.
TEST(CommandBarDraw, ReadyPanelCommandPanelsAndBeatMarker) {
    struct Case {
        const char* what;
        int barSlide;
        int commands[4];
        int panelSlide[4];
        int beatTimer;
        std::vector<BarDraw> expected;  // after the ready panel
        float readyX;  // 665.6 - 25.6 x barSlide in single precision: just short of 384 at 11
    };
    // The marker turns 10 degrees for each step of beatTimer, in units of 65536 to the turn with
    // integer division: 31 gives 56433 and 16 gives 29127.
    const int marker0 = 0, marker31 = 31 * 10 * 65536 / 360, marker16 = 16 * 10 * 65536 / 360;
    // While the beat runs, a marker accompanies each command panel at the same place, so its draw
    // is repeated per command. In the cases shown its y is 2 x beatTimer - 36: 0 gives -36, 16
    // gives -4 and 31 gives 26. From 130 to 140 the panels rise another 120 pixels and no marker
    // is drawn.
    const Case cases[] = {
        {"no sequence: plain panels sliding in, marker above the screen", 0, {1, 2, 0, 0}, {10, 5, 0, 0}, 0,
         {{11, 0, 0, 384, 0, 0}, {17, 235, 0, 340, -36, marker0}, {11, 0, 60, 512, 60, 0},
          {17, 235, 0, 340, -36, marker0}},
         665.6f},
        {"beat 31: the first two panels lit", 1, {3, 4, 1, 0}, {10, 10, 10, 0}, 31,
         {{11, 256, 120, 384, 0, 0}, {17, 235, 0, 340, 26, marker31}, {11, 256, 180, 384, 60, 0},
          {17, 235, 0, 340, 26, marker31}, {11, 0, 0, 384, 120, 0}, {17, 235, 0, 340, 26, marker31}},
         640},
        {"second half of a beat: the other marker", 11, {2, 0, 0, 0}, {10, 0, 0, 0}, 16,
         {{11, 256, 60, 384, 0, 0}, {17, 198, 0, 340, -4, marker16}},
         383.99997f},
        {"the close: every panel lit and rising, no marker", 11, {1, 2, 3, 4}, {10, 10, 10, 10}, 130,
         {{11, 256, 0, 384, -120, 0}, {11, 256, 60, 384, -60, 0}, {11, 256, 120, 384, 0, 0},
          {11, 256, 180, 384, 60, 0}},
         383.99997f},
        {"end of the close: the bottom panel above the screen", 11, {1, 2, 3, 4}, {10, 10, 10, 10}, 140,
         {{11, 256, 0, 384, -240, 0}, {11, 256, 60, 384, -180, 0}, {11, 256, 120, 384, -120, 0},
          {11, 256, 180, 384, -60, 0}},
         383.99997f},
        {"a command code without a panel draws nothing", 11, {7, 0, -1, 0}, {10, 0, 10, 0}, 40, {}, 383.99997f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayState ps = Playing();
        ps.barSlide = c.barSlide;
        // The byte counts come from the PlayState arrays, so the arrays in Case must keep the same
        // element type and length.
        std::memcpy(ps.commands, c.commands, sizeof ps.commands);
        std::memcpy(ps.panelSlide, c.panelSlide, sizeof ps.panelSlide);
        ps.beatTimer = c.beatTimer;
        CallRecorder recorder;
        Stage::DrawCommandBar(ps);
        ExpectListed(recorder);
        const std::vector<Event> draws = recorder.Draws();
        // Stopping on a wrong count keeps draws[i + 1] below inside the vector. The extra one is
        // the ready panel, which is drawn first even when no command is shown.
        ASSERT_EQ(c.expected.size() + 1, draws.size());
        EXPECT_EQ(22, draws[0].slot);
        EXPECT_TRUE(Same(draws[0].src, {0, 0, 256, 60}) && Same(draws[0].dst, {c.readyX, 0, 256, 60}))
            << draws[0].dst[0];
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const BarDraw& want = c.expected[i];
            const Event& got = draws[i + 1];
            SCOPED_TRACE(testsupport::Describe(got));
            if (want.slot == 11) {
                EXPECT_EQ(OvRecord::Kind::Draw, got.kind);
                EXPECT_EQ(11, got.slot);
                EXPECT_TRUE(Same(got.src, {want.sx, want.sy, 256, 60}) && Same(got.dst, {want.dx, want.dy, 256, 60}));
            } else {
                EXPECT_EQ(OvRecord::Kind::DrawRotate, got.kind);
                EXPECT_EQ(17, got.slot);
                EXPECT_TRUE(Same(got.src, {want.sx, want.sy, 37, 37}) && Same(got.dst, {want.dx, want.dy, 37, 37}));
                EXPECT_EQ(want.angle, got.angle);
            }
        }
    }
}

// ---------------------------------------------------------------- scenery

TEST(SceneryDraw, BackgroundRepeatsEvery1024PixelsOnWholePixels) {
    // The camera sum is cut to an integer before the remainder by 1024 is taken: 1500.7 becomes
    // 1500, remainder 476, so the copies stand at -476, 548 and -1500. With a negative camera,
    // -300.2 becomes -300 and the first copy moves right to 300; the third copy, at -724, then
    // fills the left edge.
    const struct {
        float scrollX, lookOffset;
        float x[3];
    } cases[] = {
        {1500, 0.7f, {-476, 548, -1500}},
        {0, 0, {0, 1024, -1024}},
        {-300, -0.2f, {300, 1324, -724}},
        {2048, 0, {0, 1024, -1024}},
        {1e10f, 0, {0, 1024, -1024}},  // beyond the int range: the lowest int, 0 past the remainder
    };
    for (const auto& c : cases) {
        PlayState ps = Playing();
        ps.scrollX = c.scrollX;
        ps.lookOffset = c.lookOffset;
        CallRecorder recorder;
        Stage::DrawBackground(ps, 4);
        ExpectListed(recorder);
        const std::vector<Event> draws = recorder.Draws();
        // All three copies are drawn whatever the camera, including those that lie wholly off the
        // screen.
        ASSERT_EQ(3u, draws.size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(5, draws[i].slot);
            EXPECT_TRUE(Same(draws[i].src, {0, 0, 1024, 480}));
            EXPECT_TRUE(Same(draws[i].dst, {c.x[i], 0, 1024, 480})) << c.scrollX << ": " << draws[i].dst[0];
        }
    }
    // Worlds outside the valid range must draw nothing at all, since the sheet is chosen from the
    // world number: world 4 used slot 5 above.
    for (int world : {0, 10, -1}) {
        CallRecorder recorder;
        Stage::DrawBackground(Playing(), world);
        EXPECT_TRUE(recorder.Draws().empty()) << world;
    }
}

TEST(SceneryDraw, MapCellsInViewOnlyStrictlyInsideTheScreenRange) {
    // Static storage keeps the large map off the stack. Its contents outlive a run of the test, so
    // it is filled again each time.
    static int map[Stage::MapCells];
    // A bare tile costs one draw per cell, which makes the expected total simply 12 rows times the
    // columns in view.
    std::fill(std::begin(map), std::end(map), 5);
    // A column is in view when its x lies strictly between -50 and 690. For camera 1010, column 25
    // is at 1000 - 1010 = -10 and column 42 at 670, so 25 to 42 are drawn. A last column below the
    // first describes an empty view.
    const struct {
        float scrollX, lookOffset;
        int firstColumn, lastColumn;
    } cases[] = {
        {1010, 0, 25, 42},    // column 24 at exactly -50 and 43 at 710 are out
        {1010, -20, 24, 41},  // column 42 at exactly 690 is out
        {0, 0, 0, 17},
        {0, -640, 0, 1},
        {55360, 640, 1399, 1399},  // the map's last column at -40
        {-700, 0, 0, -1},          // nothing in view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.scrollX << " + " << c.lookOffset);
        PlayState ps = Playing();
        ps.scrollX = c.scrollX;
        ps.lookOffset = c.lookOffset;
        CallRecorder recorder;
        Stage::DrawMap(ps, map);
        const std::vector<Event> draws = recorder.Draws();
        const int columns = c.lastColumn - c.firstColumn + 1;
        // For the empty view columns is 0 and so is the expected count. Stopping on a mismatch
        // also keeps the loop below from dividing by that zero.
        ASSERT_EQ((size_t)(12 * columns), draws.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            // Cells are drawn row by row from the left, so the index splits into row and column.
            // With 18 columns, draw 20 is row 1, third column.
            const int row = (int)i / columns, column = c.firstColumn + (int)i % columns;
            const float x = (float)(column * 40) - c.scrollX - c.lookOffset;
            EXPECT_TRUE(Same(draws[i].dst, {x, (float)(row * 40), 40, 40})) << i;
        }
    }
}

// The map finds its columns in view without testing every column; over
// many cameras, odd ones included, it draws exactly the columns that a test
// of every column's own screen x admits.
TEST(SceneryDraw, MapColumnsInViewAreThoseATestOfEveryColumnAdmits) {
    static int map[Stage::MapCells];
    std::fill(std::begin(map), std::end(map), 0);
    // Only the top row holds tiles, so each column in view yields exactly one draw and the list
    // can be matched against the columns directly.
    for (int column = 0; column < Stage::MapColumns; ++column) map[column] = 5;
    // The fixed seed repeats the same cameras on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> scroll(-2000.0f, 58000.0f), look(-700.0f, 700.0f);
    // NaN fails both comparisons and infinities push every column out, so those cameras expect no
    // draw. With 1e30 and -1e30 each column's x rounds to exactly 0, so all the columns are
    // expected, stacked on one spot.
    std::vector<std::pair<float, float>> cameras = {{std::nanf(""), 0.0f},
                                                    {0.0f, std::nanf("")},
                                                    {INFINITY, 0.0f},
                                                    {-INFINITY, 0.0f},
                                                    {1e30f, -1e30f},
                                                    {16777216.0f, 0.0f},
                                                    {55999.996f, 0.25f}};
    // The ranges reach past both ends of the 56000-pixel map, so views that are empty or cut off
    // at an edge occur as well.
    for (int i = 0; i < 2000; ++i) cameras.push_back({scroll(random), look(random)});
    for (const auto& [scrollX, lookOffset] : cameras) {
        SCOPED_TRACE(testing::Message() << "camera " << scrollX << " + " << lookOffset);
        PlayState ps = Playing();
        ps.scrollX = scrollX;
        ps.lookOffset = lookOffset;
        std::vector<float> expected;
        for (int column = 0; column < Stage::MapColumns; ++column) {
            // The two subtractions must stay separate and in this order, as float rounding differs
            // otherwise. For 1e30 and -1e30, summing the camera first would give 0 and admit only
            // the first 18 columns instead of all of them.
            const float x = (float)(column * 40) - scrollX - lookOffset;
            if (x > -50.0f && x < 690.0f) expected.push_back(x);
        }
        CallRecorder recorder;
        Stage::DrawMap(ps, map);
        const std::vector<Event> draws = recorder.Draws();
        ASSERT_EQ(expected.size(), draws.size());
        for (size_t i = 0; i < draws.size(); ++i) ASSERT_TRUE(Same(draws[i].dst, {expected[i], 0, 40, 40})) << i;
    }
}

TEST(SceneryDraw, MapDrawsEachCellsTileThenItsDeviceFromTheSheets) {
    static int map[Stage::MapCells];
    std::fill(std::begin(map), std::end(map), 0);
    // Returns a reference, so the same helper writes the cells here and reads one back at the end.
    // It needs no capture because map is static.
    auto at = [](int row, int column) -> int& { return map[row * Stage::MapColumns + column]; };
    at(0, 1) = 1;          // tile 1
    at(11, 0) = 5;         // tile 5
    at(11, 1) = 13012;     // tile 12 under a spring
    at(11, 2) = 48000;     // a stop cell without a tile: the empty tile 12 under it
    at(11, 3) = 134000;    // the last code of the device sheet
    at(11, 4) = 135024;    // damaged: code 135 has no cell, so the cell shows nothing
    at(11, 5) = -5;        // damaged: no tile -5
    at(11, 6) = -46000;    // damaged: tile 0, but no code -46
    at(10, 4) = 2147483647;  // damaged: code 2147483, tile 47
    at(11, 7) = 99;        // the last tile
    at(11, 8) = 150;       // the hundreds digit belongs to neither part: tile 50
    at(11, 9) = 19007;     // a conveyor over a tile keeps its code
    // The last two digits of a cell are its tile and the thousands its device code. Both sheets
    // hold 12 pictures of 40 pixels to a row: tile 99 is at (98 % 12) x 40 = 80 and (98 / 12) x 40
    // = 320, and code 48 at 440 and 120. A device follows directly after its own tile, before the
    // next cell.
    const struct {
        int slot;
        float sx, sy, dx, dy;
    } expected[] = {
        {12, 0, 0, 40, 0},                                            // row 0 first
        {12, 160, 0, 0, 440},                                         // tile 5
        {12, 440, 0, 40, 440},   {13, 0, 40, 40, 440},                // tile 12, code 13
        {12, 440, 0, 80, 440},   {13, 440, 120, 80, 440},             // code 48
        {12, 440, 0, 120, 440},  {13, 40, 440, 120, 440},             // code 134
        {12, 80, 320, 280, 440},                                      // tile 99
        {12, 40, 160, 320, 440},                                      // tile 50
        {12, 240, 0, 360, 440},  {13, 240, 40, 360, 440},             // tile 7, code 19
    };
    // Repeating the call steps the animation that DrawMap keeps between calls. The expected list
    // is the same each time because the one conveyor on this map carries a tile and so does not
    // change.
    for (int call = 0; call < 31; ++call) {  // every step of the cell animation
        CallRecorder recorder;
        Stage::DrawMap(Playing(), map);
        ExpectListed(recorder);
        const std::vector<Event> draws = recorder.Draws();
        ASSERT_EQ(std::size(expected), draws.size());
        for (size_t i = 0; i < draws.size(); ++i) {
            const auto& e = expected[i];
            EXPECT_EQ(OvRecord::Kind::Draw, draws[i].kind);
            EXPECT_EQ(0xFFFFFFFFu, draws[i].colour);
            EXPECT_EQ(e.slot, draws[i].slot) << i;
            EXPECT_TRUE(Same(draws[i].src, {e.sx, e.sy, 40, 40}) && Same(draws[i].dst, {e.dx, e.dy, 40, 40}))
                << i << ": " << testsupport::Describe(draws[i]);
        }
    }
    // Confirms that the stored cell itself was left alone, beyond the picture having stayed the
    // same.
    EXPECT_EQ(19007, at(11, 9));
}

TEST(SceneryDraw, CurrentCellsCycleThroughTheirCodesOverTheWholeMap) {
    // The animation counter survives from one DrawMap call to the next, so calls made by other
    // tests would shift the phase. A fresh process starts the count at zero, which lets the
    // expected codes be computed from the call number alone.
    IN_FRESH_PROCESS({
        static int map[Stage::MapCells];
        std::fill(std::begin(map), std::end(map), 0);
        const int inView = 5 * Stage::MapColumns + 3;
        const int cells[] = {inView, inView + 1, inView + 2, inView + 3, 5 * Stage::MapColumns + 1000, inView + 4};
        const int start[] = {19000, 22000, 31000, 19005, 34000, 20000};
        for (int i = 0; i < 6; ++i) map[cells[i]] = start[i];
        // The code each cell holds after call n (the counter then stands at
        // n % 31 in a fresh program): 19 for 11 calls, 20 and 21 for 10.
        auto phase = [](int call) {
            const int counter = call % 31;
            // Counter values 0 to 9 and 30 give phase 0, which is why the first code lasts one
            // call longer. The code changes at calls 10 and 20 and returns at call 30; the next
            // change comes at call 41, where 41 % 31 is 10 again.
            return counter >= 10 && counter < 20 ? 1 : (counter >= 20 && counter < 30 ? 2 : 0);
        };
        for (int call = 1; call <= 70; ++call) {
            CallRecorder recorder;
            Stage::DrawMap(Playing(), map);
            const int p = phase(call);
            // The animation writes into the map itself, so the test reads the cells back. The
            // three groups starting at 19, 22 and 31 step together, as does the one at 34.
            EXPECT_EQ(19000 + 1000 * p, map[cells[0]]) << call;
            EXPECT_EQ(22000 + 1000 * p, map[cells[1]]) << call;
            EXPECT_EQ(31000 + 1000 * p, map[cells[2]]) << call;
            EXPECT_EQ(19005, map[cells[3]]) << call;  // has a tile: stays
            EXPECT_EQ(34000 + 1000 * p, map[cells[4]]) << call;  // out of view, animated too
            // Starting on the second code, it follows from its first step on.
            EXPECT_EQ(call < 20 ? 20000 : 19000 + 1000 * p, map[cells[5]]) << call;
            // The code drawn is the one written back in the same call.
            const std::vector<Event> codes = OfSlot(recorder.Draws(), 13);
            // Five of the six cells are in view; the one in column 1000 is changed but not drawn.
            // The conveyor with a tile is among the five, since its device is still drawn.
            ASSERT_EQ(5u, codes.size());
            const int code = 19 + p;
            // The first of them is the leftmost cell, which goes through codes 19, 20 and 21, at
            // source x 240, 280 and 320 on the row at y 40.
            EXPECT_TRUE(Same(codes[0].src, {(float)((code - 1) % 12 * 40), (float)((code - 1) / 12 * 40), 40, 40}));
        }
    });
}

TEST(SceneryDraw, CoinsSpinInCyclesOfFourAlsoOutOfView) {
    static Stage::Coin coins[Stage::CoinCount];
    std::memset(coins, 0, sizeof coins);
    // The last two values are the picture and the ticks already spent on it. Yellow uses pictures
    // 1 to 4, red 7 to 10 and blue 13 to 16.
    coins[0] = {100, 400, 1, 1, 1, 0};    // yellow, in view
    coins[1] = {5000, 400, 1, 1, 7, 0};   // red, far out of view
    coins[2] = {300, 120, 1, 1, 13, 5};   // blue, half-way through a picture
    coins[3] = {200, 400, 0, 1, 1, 0};    // collected
    // A full cycle takes 40 calls, so 45 calls include the wrap back to the first picture, for
    // example yellow going from 4 to 1 at call 40.
    for (int call = 1; call <= 45; ++call) {
        CallRecorder recorder;
        Stage::DrawCoins(coins, Playing());
        ExpectListed(recorder);
        // The picture changes every tenth tick. At call 25 yellow is 1 + 2 = 3 and red 9, while
        // blue, which started with 5 ticks, has reached 30 and shows 16.
        const int yellow = 1 + call / 10 % 4, red = 7 + call / 10 % 4, blue = 13 + (call + 5) / 10 % 4;
        EXPECT_EQ(yellow, coins[0].frame) << call;
        EXPECT_EQ(red, coins[1].frame) << call;
        EXPECT_EQ(blue, coins[2].frame) << call;
        // A collected coin is skipped entirely: neither its picture nor its tick count moves.
        EXPECT_EQ(1, coins[3].frame);
        EXPECT_EQ(0, coins[3].tick);
        const std::vector<Event> draws = recorder.Draws();
        // Red has advanced like the others but is out of view, and the collected coin is not
        // drawn, so yellow and blue remain. Each colour has its own row of the sheet: y 0 for
        // yellow and 80 for blue.
        ASSERT_EQ(2u, draws.size());
        EXPECT_TRUE(Same(draws[0].src, {(float)((yellow - 1) * 40), 0, 40, 40}) &&
                    Same(draws[0].dst, {100, 400, 40, 40}));
        EXPECT_TRUE(Same(draws[1].src, {(float)((blue - 13) * 40), 80, 40, 40}) &&
                    Same(draws[1].dst, {300, 120, 40, 40}));
    }
}

TEST(SceneryDraw, CoinsAndItemsStrictlyInsideTheScreenRange) {
    static Stage::Coin coins[Stage::CoinCount];
    static Stage::Item items[Stage::ItemCount];
    std::memset(coins, 0, sizeof coins);
    std::memset(items, 0, sizeof items);
    // The limits themselves and a value half a pixel inside each. Adding 2000 cancels the camera
    // below, 2100 - 100, so these are the screen positions.
    const float xs[] = {-50, -49.5f, 689.5f, 690};
    for (int i = 0; i < 4; ++i) {
        coins[i] = {xs[i] + 2000, 40, 1, 1, 7, 0};
        items[i] = {xs[i] + 2000, 80, 1, 1};
    }
    items[4] = {2300, 80, 0, 1};  // collected
    PlayState ps = Playing();
    ps.scrollX = 2100;
    ps.lookOffset = -100;
    CallRecorder recorder;
    Stage::DrawCoins(coins, ps);
    Stage::DrawItems(items, ps, 1);
    ExpectListed(recorder);
    const std::vector<Event> draws = recorder.Draws();
    // Two coins and then two items survive: -50 and 690 are excluded for both kinds, as is the
    // collected item, although it stands in the middle of the screen.
    ASSERT_EQ(4u, draws.size());
    EXPECT_EQ(-49.5f, draws[0].dst[0]);
    EXPECT_EQ(689.5f, draws[1].dst[0]);
    EXPECT_TRUE(Same(draws[2].src, {0, 120, 40, 40}) && Same(draws[2].dst, {-49.5f, 80, 40, 40}));
    EXPECT_EQ(689.5f, draws[3].dst[0]);
}

TEST(SceneryDraw, ItemsShowTheirWorldsPicture) {
    static Stage::Item items[Stage::ItemCount];
    std::memset(items, 0, sizeof items);
    items[0] = {100, 200, 1, 1};
    // Leaves unused entries between the two items, so drawing has to skip gaps in the table and
    // not stop at the first one.
    items[5] = {140, 240, 1, 1};
    // Six pictures of 40 pixels fill a row starting at y 120: world 6 is the sixth, at x 200, and
    // world 7 begins the next row at (0, 160). Worlds 0 and 10 have no picture.
    const struct {
        int world;
        bool drawn;
        float sx, sy;
    } cases[] = {{1, true, 0, 120}, {6, true, 200, 120}, {7, true, 0, 160}, {9, true, 80, 160},
                 {0, false, 0, 0},  {10, false, 0, 0}};
    for (const auto& c : cases) {
        CallRecorder recorder;
        Stage::DrawItems(items, Playing(), c.world);
        ExpectListed(recorder);
        const std::vector<Event> draws = recorder.Draws();
        ASSERT_EQ(c.drawn ? 2u : 0u, draws.size()) << "world " << c.world;
        if (!c.drawn) continue;
        EXPECT_EQ(15, draws[0].slot);
        EXPECT_TRUE(Same(draws[0].src, {c.sx, c.sy, 40, 40}) && Same(draws[0].dst, {100, 200, 40, 40}));
        EXPECT_TRUE(Same(draws[1].src, {c.sx, c.sy, 40, 40}) && Same(draws[1].dst, {140, 240, 40, 40}));
    }
}

// ---------------------------------------------------------------- moving objects

TEST(ObjectDraw, EachKindShowsItsPictureForItsAnimation) {
    // The rotation of a knocked-out walker: anim x 10 degrees.
    auto turned = [](int anim) { return anim * 10 * 65536 / 360; };
    // A marker in the angle column, not an angle: it selects the plain draw call in the check
    // below, where any other value expects a rotated one.
    constexpr int U = INT_MIN;  // drawn upright
    struct Case {
        int kind, anim, timer;
        bool drawn;
        float sx, sy;
        int angle;  // of a turned draw, or U
    };
    // A bumper's source x is 120 + anim / 10 x 40, so anim 29 gives 200, and the star's starts
    // from 80. Walker angles are not reduced to one turn: anim 40 gives 72817. For anim 3277 the
    // product 2147614720 wraps to -2147352576, and dividing by 360 gives -5964868.
    const Case cases[] = {
        // Bumpers: frame anim / 10 of three, by the row of their kind.
        {1, 0, 0, true, 120, 0, U},    {1, 9, 0, true, 120, 0, U},    {1, 10, 0, true, 160, 0, U},
        {1, 29, 0, true, 200, 0, U},   {2, 15, 7, true, 160, 40, U},  {3, 20, 179, true, 200, 80, U},
        {4, 25, 0, true, 200, 120, U}, {5, 0, 399, true, 120, 0, U},  {6, 12, 0, true, 160, 40, U},
        {7, 29, 0, true, 200, 80, U},  {9, 0, 1, true, 120, 0, U},    {10, 10, 1, true, 160, 40, U},
        {11, 21, 0, true, 200, 80, U}, {12, 0, 0, true, 120, 120, U}, {13, 10, 0, true, 160, 0, U},
        {14, 0, 0, true, 120, 40, U},  {15, 20, 0, true, 200, 80, U}, {16, 29, 0, true, 200, 120, U},
        // The spinning star: four frames on a row of its own.
        {8, 0, 0, true, 80, 160, U},   {8, 39, 0, true, 200, 160, U},
        // Walkers: column by kind, row by facing; upright asleep or walking,
        // turned once knocked out.
        {17, 0, 0, true, 0, 0, U},     {17, 1, 1, true, 0, 40, U},    {18, 1, 0, true, 40, 0, U},
        {19, 1, 1, true, 80, 40, U},   {17, 2, 0, true, 0, 0, turned(2)},
        {19, 40, 1, true, 80, 40, turned(40)},
        {20, 0, 0, true, 80, 80, U},   {20, 1, 1, true, 80, 120, U},  {20, 5, 1, true, 80, 120, turned(5)},
        // 3277 x 10 degrees in the angle unit leaves the 32-bit range and wraps.
        {18, 3277, 0, true, 40, 0, -5964868},
        // Large objects: one picture, upright whatever their state.
        {21, 0, 0, true, 0, 80, U},    {21, 3, 60, true, 0, 80, U},   {22, 2, 120, true, 0, 80, U},
        // No picture on the sheet: nothing drawn.
        {1, 30, 0, false, 0, 0, 0},     {4, -10, 0, false, 0, 0, 0},    {8, 40, 0, false, 0, 0, 0},
        {16, 1000, 0, false, 0, 0, 0},  {17, 1, 2, false, 0, 0, 0},     {19, 3, -1, false, 0, 0, 0},
        {20, 1, 2, false, 0, 0, 0},     {0, 0, 0, false, 0, 0, 0},      {23, 0, 0, false, 0, 0, 0},
        {-1, 0, 0, false, 0, 0, 0},
    };
    static Stage::StageObject objects[Stage::ObjectCount];
    PlayState ps = Playing();
    // With the object placed at 1200.5, screen x is 1200.5 - 1000.25 - 30 = 170.25, exact in
    // float.
    ps.scrollX = 1000.25f;
    ps.lookOffset = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " anim " << c.anim << " timer " << c.timer);
        // Zeroed entries are inactive, so the single object set next is the only possible source
        // of a draw.
        std::memset(objects, 0, sizeof objects);
        // An entry well inside the table, to show that the whole table is walked and not only its
        // start.
        objects[137] = Object(c.kind, c.anim, c.timer, 1200.5f, 317.25f);
        CallRecorder recorder;
        Stage::DrawObjects(objects, ps);
        ExpectListed(recorder);
        const std::vector<Event> draws = recorder.Draws();
        ASSERT_EQ(c.drawn ? 1u : 0u, draws.size());
        if (!c.drawn) continue;
        const Event& d = draws[0];
        // Kinds from 21 on are 80 x 80 in both source and destination; the others are 40 x 40.
        const float size = c.kind >= 21 ? 80 : 40;
        EXPECT_EQ(14, d.slot);
        EXPECT_EQ(0xFFFFFFFFu, d.colour);
        EXPECT_TRUE(Same(d.src, {c.sx, c.sy, size, size})) << testsupport::Describe(d);
        EXPECT_TRUE(Same(d.dst, {170.25f, 317.25f, size, size})) << testsupport::Describe(d);
        EXPECT_EQ(c.angle == U ? OvRecord::Kind::Draw : OvRecord::Kind::DrawRotate, d.kind);
        if (c.angle != U) {
            EXPECT_EQ(c.angle, d.angle);
        }
    }
}

// Objects are in view strictly between -90 and 690. The left limit lies further out than the
// scenery's -50, enough for an 80-pixel object to still show its edge, and it applies to the small
// kinds too.
TEST(ObjectDraw, ActiveObjectsInTableOrderStrictlyInsideTheirViewRange) {
    static Stage::StageObject objects[Stage::ObjectCount];
    std::memset(objects, 0, sizeof objects);
    PlayState ps = Playing();
    ps.scrollX = 3000;
    ps.lookOffset = -40;
    // Screen x = x - 2960.
    objects[0] = Object(1, 0, 0, 2960 + 689.5f, 0);
    objects[3] = Object(21, 0, 0, 2960 - 89.5f, 400);  // the large ones reach in from further left
    // Exactly on the left limit, so it is not drawn, in contrast to the large object half a pixel
    // further right in entry 3.
    objects[4] = Object(9, 0, 0, 2960 - 90, 40);
    objects[5] = Object(9, 0, 0, 2960 + 690, 40);
    objects[6] = Object(17, 1, 0, 2960 + 100, 80);
    objects[6].active = 0;  // fallen out of the stage
    objects[7] = Object(17, 1, 0, 2960 + 100, 80);
    objects[7].active = 2;  // only 1 takes part
    objects[8] = Object(3, 0, 0, 2960 - 50, 120);  // further left than the scenery's range
    // The last entry of the table, so a loop ending one short would lose a draw.
    objects[499] = Object(22, 0, 0, 2960, -20);
    CallRecorder recorder;
    Stage::DrawObjects(objects, ps);
    ExpectListed(recorder);
    const std::vector<Event> draws = recorder.Draws();
    ASSERT_EQ(4u, draws.size());
    EXPECT_TRUE(Same(draws[0].dst, {689.5f, 0, 40, 40}));
    EXPECT_TRUE(Same(draws[1].dst, {-89.5f, 400, 80, 80}));
    EXPECT_TRUE(Same(draws[2].dst, {-50, 120, 40, 40}));
    EXPECT_TRUE(Same(draws[3].dst, {0, -20, 80, 80}));  // nothing is tested vertically
}

// Whatever a damaged or unforeseen state holds, an object draws only
// pictures that its sheet has.
TEST(ObjectDraw, EveryStateDrawsOnlyListedPictures) {
    // Only entry 0 is rewritten in the loops; the rest stay zeroed and inactive, so each draw
    // comes from the state being tried.
    static Stage::StageObject objects[Stage::ObjectCount];
    std::memset(objects, 0, sizeof objects);
    CallRecorder recorder;
    int drawn = 0;
    // The integer limits exercise the arithmetic on anim and timer where multiplying would leave
    // the int range. The loops then add the values around the ordinary picture limits, such as 29
    // to 30 and 39 to 40.
    std::vector<int> anims = {INT_MIN, INT_MAX}, timers = {INT_MIN, INT_MAX};
    for (int anim = -25; anim <= 50; ++anim) anims.push_back(anim);
    for (int timer = -1; timer <= 2; ++timer) timers.push_back(timer);
    for (int kind = -2; kind <= 25; ++kind) {
        for (int anim : anims) {
            for (int timer : timers) {
                objects[0] = Object(kind, anim, timer, 300, 200);
                Stage::DrawObjects(objects, Playing());
                // The draws have to be counted and checked before Clear empties the recorder.
                // Clearing each time keeps it from piling up the draws of some 13000 combinations,
                // and ties a failure to the current state.
                drawn += (int)recorder.Draws().size();
                ExpectListed(recorder);
                recorder.Clear();
            }
        }
    }
    // Without this the test would also pass if nothing was ever drawn.
    EXPECT_GT(drawn, 0);
}

// ---------------------------------------------------------------- the checker

TEST(DrawInventoryCheck, KnowsEveryListedRectangleAndNothingElse) {
    // Builds a recorded draw by hand. The inventory check needs the slot and the source rectangle;
    // the destination is flagged as present but left at zero.
    auto draw = [](int slot, std::initializer_list<float> src) {
        Event e{};
        e.kind = OvRecord::Kind::Draw;
        e.slot = slot;
        e.hasSource = e.hasDestination = true;
        std::copy(src.begin(), src.end(), e.src);
        return e;
    };
    const std::vector<Event> listed = {draw(17, {0, 276, 32, 40}), draw(0, {1, 82, 1, 1}), draw(13, {40, 440, 40, 40}),
                                       draw(10, {0, 0, 1024, 480}), draw(16, {547, 635, 200, 98})};
    // Each one misses by a single property: a height of 41, a negative source x, a slot with no
    // listed picture, a texel two rows too low, and a device picture moved by one texel both ways.
    const std::vector<Event> unlisted = {draw(17, {0, 276, 32, 41}), draw(12, {-40, 0, 40, 40}),
                                         draw(30, {0, 0, 1, 1}), draw(0, {1, 84, 1, 1}),
                                         draw(13, {41, 441, 40, 40})};
    EXPECT_TRUE(GameInventory().Unlisted(listed).empty());
    // Comparing the sizes means that every one of them must be reported, not merely some.
    EXPECT_EQ(unlisted.size(), GameInventory().Unlisted(unlisted).size());
    EXPECT_EQ("main.png digit_plain#0", GameInventory().Name(17, listed[0].src));
    // A draw that names no source rectangle counts as unlisted, even though the rectangle left in
    // it is a listed one.
    Event noSource = draw(17, {0, 276, 32, 40});
    noSource.hasSource = false;
    EXPECT_EQ(1u, GameInventory().Unlisted({noSource}).size());
    // The second build reads the shifted sheets one texel further on.
    const DrawInventory shifted = DrawInventory::Load(OV_ASSETS_DIR "/inventory.txt", 1);
    // The rectangle at (41, 441), refused above, is accepted with the shift of 1, and the unmoved
    // one at (40, 440) is refused in turn.
    EXPECT_TRUE(shifted.Lists(13, unlisted[4].src));
    EXPECT_FALSE(shifted.Lists(13, listed[2].src));
    EXPECT_TRUE(shifted.Lists(17, listed[0].src));  // not a shifted one
}

// ---------------------------------------------------------------- frames

// A short stretch of stage: a floor with a few devices, coins of the three
// colours, an item, the player in the air and two commands entered.
struct StageFixture {
    // The empty initialisers zero the tables, so whatever the constructor does not set is an empty
    // cell or an inactive entry.
    int map[Stage::MapCells] = {};
    Stage::Coin coins[Stage::CoinCount] = {};
    Stage::Item items[Stage::ItemCount] = {};
    Stage::StageObject objects[Stage::ObjectCount] = {};
    PlayState ps{};

    // NewPlayState replaces the whole state, so it has to run before the individual fields are
    // set. The objects are left empty here; a test that wants some copies them in.
    StageFixture() {
        auto at = [&](int row, int column) -> int& { return map[row * Stage::MapColumns + column]; };
        // 40 columns are 1600 pixels of floor, more than the screen shows from scrollX 20.
        for (int column = 0; column < 40; ++column) {
            at(11, column) = 2;
            at(10, column) = 1;
        }
        at(9, 4) = 13000;   // spring
        at(9, 8) = 3000;    // checkpoint
        for (int column = 10; column < 13; ++column) at(9, column) = 19000;  // conveyor
        at(6, 6) = 3;       // a floating block
        at(6, 7) = 1000;    // breakable
        at(9, 16) = 5000;   // goal
        // The pictures 1, 7 and 13 are the first of the yellow, red and blue cycles.
        coins[0] = {280, 200, 1, 1, 1, 0};
        coins[1] = {320, 200, 1, 1, 7, 0};
        coins[2] = {360, 200, 1, 1, 13, 0};
        items[0] = {440, 160, 1, 1};
        ps = Stage::NewPlayState(ps);
        ps.x = 150;
        ps.y = 250;
        ps.scrollX = 20;
        ps.lookOffset = 0;
        ps.jumpActive = 1;
        ps.lives = 12;
        ps.coinPurse = 37;
        // Shown as 30000 / 60 = 500.
        ps.timeLeft = 30000;
        ps.itemsGot = 1;
        ps.itemsTotal = 3;
        ps.itemsBest = 2;
        // The fully slid-in position, which puts the ready panel at about 384; the panelSlide
        // values of 10 bring the two command panels to the same x.
        ps.barSlide = 11;
        ps.commands[0] = 1;
        ps.commands[1] = 2;
        ps.panelSlide[0] = 10;
        ps.panelSlide[1] = 10;
        ps.beatTimer = 45;
    }

    // The stage-play frame's drawing order.
    void Draw() {
        // Later calls paint over earlier ones, so the order decides what is visible. The death
        // fade ends DrawPlayerAndHud, which leaves the command bar above it and undimmed.
        // Background and items must be given the same world. Each call also advances the coin and
        // cell animations, so the picture depends on how many frames came before.
        Stage::DrawBackground(ps, 5);
        Stage::DrawMap(ps, map);
        Stage::DrawCoins(coins, ps);
        Stage::DrawItems(items, ps, 5);
        Stage::DrawObjects(objects, ps);
        Stage::DrawPlayerAndHud(ps);
        Stage::DrawCommandBar(ps);
    }
};

// Runs in a fresh process so that the animation counts start from zero and the pixels repeat
// exactly. The second frame reuses the same stage with a death counter of 60, which gives the fade
// an alpha of 0x78. The recorder stays on through both frames, so one check at the end covers all
// their draws.
TEST(StageScreens, PlayAndDeathFadeMatchTheReviewedScreenshots) {
    IN_FRESH_PROCESS({
        gametest::StageDrawHost host;
        ASSERT_TRUE(host.Start(true));
        static StageFixture stage;
        CallRecorder recorder;
        host.BeginFrame();
        stage.Draw();
        host.EndFrame();
        ASSERT_NE(nullptr, headless::LastFrame());
        gametest::ExpectScreenshot(*headless::LastFrame(), "stage_play");

        stage.ps.jumpActive = 0;
        stage.ps.deathCounter = 60;
        host.BeginFrame();
        stage.Draw();
        host.EndFrame();
        gametest::ExpectScreenshot(*headless::LastFrame(), "stage_death_fade");
        ExpectListed(recorder);
        host.Stop();
    });
}

// The pause menu standing open on retry over a stage with moving objects:
// bumpers of each row, the spinning star, walkers facing both ways, one
// knocked out and turning, and a large weight.
TEST(StageScreens, PauseMenuOverAStageWithObjectsMatchesTheReviewedScreenshot) {
    // The blink, cell, coin and menu animations all keep counts between calls, so the screenshot
    // is reproducible only from a fresh process and with exactly this sequence of 20 + 5 + 21 = 46
    // frames.
    IN_FRESH_PROCESS({
        gametest::StageDrawHost host;
        ASSERT_TRUE(host.Start(true));
        static StageFixture stage;
        const Stage::StageObject objects[] = {
            Object(1, 0, 0, 20, 120),     Object(2, 12, 0, 70, 160),  Object(3, 25, 0, 120, 120),
            Object(4, 0, 0, 170, 160),    Object(8, 35, 0, 475, 160), Object(21, 0, 0, 550, 150),
            Object(17, 1, 0, 60, 360),    Object(18, 1, 1, 100, 360), Object(19, 1, 0, 590, 280),
            Object(20, 1, 1, 540, 360),   Object(17, 5, 1, 30, 250),
        };
        std::copy(std::begin(objects), std::end(objects), stage.objects);
        CallRecorder recorder;
        // The menu slides in for 20 frames, stands on resume, then moves
        // down to retry, whose wobble is at its widest 21 frames later.
        std::vector<int> cursors(20, 0);
        cursors.insert(cursors.end(), 5, 1);
        cursors.insert(cursors.end(), 21, 2);
        for (int cursor : cursors) {
            host.BeginFrame();
            // The stage is redrawn in full under the menu on every frame, which also moves its
            // coins and conveyors on by one step. Only the last frame is compared with the
            // screenshot.
            stage.Draw();
            // Comes after the stage so that the menu lies over the counters and the command bar as
            // well.
            Stage::DrawPauseMenu(cursor);
            host.EndFrame();
        }
        ASSERT_NE(nullptr, headless::LastFrame());
        gametest::ExpectScreenshot(*headless::LastFrame(), "stage_pause_menu");
        ExpectListed(recorder);
        host.Stop();
    });
}

}  // namespace
