// Whole stage-play frames: the set-up, the entry opening, commands played at
// their ticks with their sounds, and the frame's bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Resources.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"
#include "platform/dinput8/dinput8.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/StageFrames.h"

namespace {

using namespace gametest;
using Game::MusicSlot::Jump01;
using Game::MusicSlot::Move01;

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The frames in which a sound was played.
std::vector<int> FramesWithSound(const std::vector<FrameRecord>& r, int slot) {
    std::vector<int> out;
    for (size_t n = 1; n < r.size(); ++n)
        if (Has(r[n].sounds, slot)) out.push_back((int)n);
    return out;
}

TEST_F(StageFrames, SetUpClosesAnEmptySequenceAndOpensTheEntryInFrame21) {
    IN_FRESH_PROCESS({
        // A move pressed in frame 20 is lost; a jump pressed in frame 21 is
        // the first command.
        auto r = Play(FloorMap(), 22, {{20, {DIK_RIGHT}}, {21, {DIK_UP}}});
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::StageMusic1}, r[1].sounds);
        EXPECT_EQ(120.0f, r[1].ps.x);
        EXPECT_EQ(400.0f, r[1].ps.y);
        EXPECT_EQ(0, r[1].beatCounter);
        for (int n = 1; n <= 20; ++n) {
            EXPECT_EQ(120 + n, r[n].ps.beatTimer) << "frame " << n;
            EXPECT_EQ(0, r[n].commandCount) << "frame " << n;
        }
        EXPECT_EQ(0, r[21].ps.beatTimer);
        EXPECT_EQ(1, r[21].commandCount);
        EXPECT_EQ(Stage::CommandJump, r[21].ps.commands[0]);
        EXPECT_EQ(11, r[21].entryTimer);
        EXPECT_EQ(1, r[21].scene);
        // The player stands on the floor cell below the start in every frame.
        for (int n = 1; n <= 22; ++n) EXPECT_EQ(11 * 1400 + 3, r[n].ps.hitCellV) << "frame " << n;
    });
}

// The sequence starts 50 frames after the last entry: an entry in frame 21
// plays tick 1 in frame 71, tick t in frame 70 + t.
TEST_F(StageFrames, OneMoveOneJumpAndTwoMovesAtTheirTicks) {
    struct Case {
        const char* name;
        std::vector<HeldKeys> keys;
        int soundSlot;
        std::vector<int> soundFrames;
        int endFrame;  // the frame whose tick ends the sequence
    };
    const Case cases[] = {
        {"move", {{21, {DIK_RIGHT}}}, Move01, {71}, 100},
        {"jump", {{21, {DIK_UP}}}, Jump01, {71}, 100},
        {"move, move", {{21, {DIK_RIGHT}}, {23, {DIK_D}}}, Move01, {73, 103}, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IN_FRESH_PROCESS({
            auto r = Play(FloorMap(), 160, c.keys);
            EXPECT_EQ(c.soundFrames, FramesWithSound(r, c.soundSlot));
            const int first = c.soundFrames[0];  // tick 1
            EXPECT_EQ(0, r[first - 1].beatCounter);
            EXPECT_EQ(1, r[first].beatCounter);
            EXPECT_EQ(1, r[first + 1].ps.commandRuns);
            EXPECT_EQ(0, r[first].ps.commandRuns);
            EXPECT_EQ(0, r[c.endFrame].beatCounter);
            EXPECT_EQ(121, r[c.endFrame].ps.beatTimer);  // 120 at the end, then the close's first step
            EXPECT_EQ(c.endFrame - first, r[c.endFrame - 1].beatCounter);
            if (c.soundSlot == Move01) {
                // Held at 4 in ticks 1 to 14; the player moves from the next
                // frame, slowed by friction once the window has passed.
                for (int t = 1; t <= 14; ++t) EXPECT_EQ(4.0f, r[first + t - 1].ps.vx) << "tick " << t;
                EXPECT_EQ(3.9f, r[first + 14].ps.vx);
                EXPECT_EQ(r[first].ps.x, r[first - 1].ps.x);
                EXPECT_EQ(r[first].ps.x + 3.9f, r[first + 1].ps.x);
                EXPECT_EQ(1, r[first].ps.moveActive);
            } else {
                for (int t = 1; t <= 14; ++t) EXPECT_EQ(6.0f, r[first + t - 1].ps.vy) << "tick " << t;
                EXPECT_LT(r[first + 1].ps.y, 400.0f);
                EXPECT_EQ(-1, r[first + 1].ps.hitCellV);
                EXPECT_EQ(1, r[first].ps.jumpActive);
            }
            // The close: 20 frames, then the entry is open again.
            EXPECT_EQ(0, r.at(c.endFrame + 21).ps.beatTimer);
            EXPECT_EQ(0, r.at(c.endFrame + 21).ps.commands[0]);
        });
    }
}

TEST_F(StageFrames, CoinsIntoLivesTheCapAndTheTime) {
    IN_FRESH_PROCESS({
        auto r = Play(FloorMap(), 6, {}, [](int frame) {
            if (frame == 2) playState.coinPurse = 215;
            if (frame == 4) {
                playState.lives = 1000;
                playState.coinPurse = 100;
            }
        });
        EXPECT_EQ(59939, r[1].ps.timeLeft);
        EXPECT_EQ(59934, r[6].ps.timeLeft);
        EXPECT_EQ(100, r[1].ps.lives);
        // One life per frame from the purse.
        EXPECT_EQ(115, r[2].ps.coinPurse);
        EXPECT_EQ(101, r[2].ps.lives);
        EXPECT_EQ(15, r[3].ps.coinPurse);
        EXPECT_EQ(102, r[3].ps.lives);
        EXPECT_TRUE(Has(r[2].sounds, Game::MusicSlot::OneUp));
        EXPECT_FALSE(Has(r[4 + 1].sounds, Game::MusicSlot::OneUp));
        // 1001 for the rest of the frame, capped in the next one.
        EXPECT_EQ(1001, r[4].ps.lives);
        EXPECT_EQ(1000, r[5].ps.lives);
    });
}

}  // namespace
