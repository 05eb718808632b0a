// The pause menu as drawn: the tint fading in while the menu slides in, then
// the title and the three entries with the selected one enlarged and
// wobbling, as recorded draw calls checked against the image inventory. The
// menu keeps its wobble and tint from call to call for the whole run, so
// each test starts from a fresh program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/stage/Draw.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/GameInventory.h"
#include "tests/support/draw_inventory.h"

namespace {

using OvRecord::Event;
using testsupport::CallRecorder;

using gametest::GameInventory;

bool Same(const float a[4], std::initializer_list<float> b) { return std::equal(b.begin(), b.end(), a); }

// One call of the menu drawing, its draws checked against the inventory.
std::vector<Event> DrawMenu(int cursor) {
    CallRecorder recorder;
    Stage::DrawPauseMenu(cursor);
    const std::vector<std::string> unlisted = GameInventory().Unlisted(recorder.Events());
    EXPECT_TRUE(unlisted.empty()) << "cursor " << cursor << ": " << (unlisted.empty() ? "" : unlisted[0]);
    return recorder.Draws();
}

void ExpectTint(const Event& tint, uint32_t colour) {
    EXPECT_EQ(OvRecord::Kind::Draw, tint.kind);
    EXPECT_EQ(0, tint.slot);
    EXPECT_TRUE(Same(tint.src, {1, 81, 1, 1}));
    EXPECT_TRUE(Same(tint.dst, {0, 0, 641, 481}));
    EXPECT_EQ(colour, tint.colour);
}

// The wobble's angle of the selected entry, in degrees, read back from the
// entry's turned draw (-1000 when no entry is turned).
int WobbleDegrees(const std::vector<Event>& draws) {
    for (const Event& e : draws)
        if (e.kind == OvRecord::Kind::DrawRotate) {
            for (int degrees = -20; degrees <= 20; ++degrees)
                if (Stage::DegreesToAngle(degrees) == e.angle) return degrees;
        }
    return -1000;
}

TEST(PauseMenuDraw, OpeningShowsOnlyTheTintFadingIn) {
    IN_FRESH_PROCESS({
        // The menu slides in over 20 frames, then stands on resume.
        for (int call = 1; call <= 20; ++call) {
            const std::vector<Event> draws = DrawMenu(0);
            ASSERT_EQ(1u, draws.size()) << call;
            ExpectTint(draws[0], (uint32_t)(6 * call) << 24 | 0xFFFFFFu);
        }
        std::vector<Event> draws = DrawMenu(1);
        ASSERT_EQ(5u, draws.size());
        ExpectTint(draws[0], 0x78FFFFFF);

        // The next opening fades in from the start again.
        ExpectTint(DrawMenu(0)[0], 0x06FFFFFF);
        // Closed while sliding in and opened again: the count goes on, and
        // past 255 the alpha is its low byte.
        for (int call = 2; call <= 42; ++call) DrawMenu(0);
        ExpectTint(DrawMenu(0)[0], 0x02FFFFFF);  // 43 x 6 = 258
    });
}

TEST(PauseMenuDraw, EachSelectedEntryIsEnlargedAboutItsCentreAndTurned) {
    IN_FRESH_PROCESS({
        struct Element {
            float sx, sy, w, h;  // source, also the size when not selected
            float dx, dy;        // destination when not selected
            float growX;         // the left edge's move when enlarged
        };
        const Element title = {0, 0, 211, 48, 214, 108, 0};
        const Element entries[3] = {{42, 48, 188, 33, 215, 210, -18.8f},
                                    {42, 81, 345, 33, 153, 270, -34.5f},
                                    {42, 114, 361, 33, 145, 330, -36.1f}};
        for (int cursor = 1; cursor <= 3; ++cursor) {
            SCOPED_TRACE(testing::Message() << "cursor " << cursor);
            DrawMenu(0);  // the cursor changes in the next call: the wobble starts at -1
            const std::vector<Event> draws = DrawMenu(cursor);
            ASSERT_EQ(5u, draws.size());
            ExpectTint(draws[0], 0x78FFFFFF);
            EXPECT_EQ(OvRecord::Kind::Draw, draws[1].kind);
            EXPECT_TRUE(Same(draws[1].src, {title.sx, title.sy, title.w, title.h}));
            EXPECT_TRUE(Same(draws[1].dst, {title.dx, title.dy, title.w, title.h}));
            for (int n = 1; n <= 3; ++n) {
                const Element& e = entries[n - 1];
                const Event& d = draws[n + 1];
                SCOPED_TRACE(testsupport::Describe(d));
                EXPECT_EQ(20, d.slot);
                EXPECT_EQ(0xFFFFFFFFu, d.colour);
                EXPECT_TRUE(Same(d.src, {e.sx, e.sy, e.w, e.h}));
                if (n != cursor) {
                    EXPECT_EQ(OvRecord::Kind::Draw, d.kind);
                    EXPECT_TRUE(Same(d.dst, {e.dx, e.dy, e.w, e.h}));
                    continue;
                }
                // 1.2 times the size in single precision, 3.3 higher and
                // moved left by a tenth of the width.
                EXPECT_EQ(OvRecord::Kind::DrawRotate, d.kind);
                EXPECT_TRUE(Same(d.dst, {e.dx + e.growX, e.dy - 3.3f, e.w * 1.2f, e.h * 1.2f}));
                EXPECT_EQ(-182, d.angle);  // -1 degree, truncated toward zero
            }
        }
        // Entry 1 selected covers (196.2, 206.7, 225.6 x 39.6).
        DrawMenu(0);
        const Event resume = DrawMenu(1)[2];
        EXPECT_NEAR(196.2, resume.dst[0], 1e-4);
        EXPECT_NEAR(206.7, resume.dst[1], 1e-4);
        EXPECT_NEAR(225.6, resume.dst[2], 1e-4);
        EXPECT_NEAR(39.6, resume.dst[3], 1e-4);
    });
}

TEST(PauseMenuDraw, WobbleRunsCyclesOf31CallsRestartedByEveryCursorMove) {
    IN_FRESH_PROCESS({
        // From a restart: -1 to -6, up to 9, down to 0, then -1.
        std::vector<int> cycle;
        for (int d = -1; d >= -6; --d) cycle.push_back(d);
        for (int d = -5; d <= 9; ++d) cycle.push_back(d);
        for (int d = 8; d >= 0; --d) cycle.push_back(d);
        cycle.push_back(-1);
        ASSERT_EQ(31u, cycle.size());

        for (int call = 0; call < 20; ++call) DrawMenu(0);  // the opening
        for (int call = 0; call < 31 * 3; ++call)
            ASSERT_EQ(cycle[call % 31], WobbleDegrees(DrawMenu(1))) << "call " << call;

        // Down to retry in mid-cycle: retry wobbles from the start of the
        // cycle in that very frame, resume stands upright.
        for (int call = 0; call < 12; ++call) DrawMenu(1);
        std::vector<Event> draws = DrawMenu(2);
        EXPECT_EQ(OvRecord::Kind::Draw, draws[2].kind);
        EXPECT_EQ(OvRecord::Kind::DrawRotate, draws[3].kind);
        EXPECT_EQ(-1, WobbleDegrees(draws));
        for (int call = 1; call < 21; ++call) DrawMenu(2);
        EXPECT_EQ(8, WobbleDegrees(DrawMenu(2)));  // 22 calls on retry
        // On to give up: the wobble starts again there.
        draws = DrawMenu(3);
        EXPECT_EQ(OvRecord::Kind::DrawRotate, draws[4].kind);
        EXPECT_EQ(-1, WobbleDegrees(draws));
    });
}

}  // namespace
