// Whole stage-play frames: the set-up, the entry opening, commands played at
// their ticks with their sounds, and the frame's bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/Resources.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/input.h"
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

TEST(NewAttempt, KeepsOnlyWhatCarriesOver) {
    PlayState old;
    std::memset(&old, 0x5A, sizeof old);
    old.prevVx = 2.5f;
    old.lives = 12;
    old.coinPurse = 34;
    old.itemsBest = 3;
    for (int k = 0; k < 4; ++k) old.panelSlide[k] = k + 6;
    PlayState s = Stage::NewPlayState(old);
    PlayState expected;
    std::memset(&expected, 0, sizeof expected);
    expected.x = 80;
    expected.respawnX = 80;
    expected.checkpointCell = -1;
    expected.hitCellV = -1;
    expected.timeLeft = 59940;
    expected.prevVx = 2.5f;
    expected.lives = 12;
    expected.coinPurse = 34;
    expected.itemsBest = 3;
    for (int k = 0; k < 4; ++k) expected.panelSlide[k] = k + 6;
    // Field by field, padding aside.
    EXPECT_EQ(expected.x, s.x);
    EXPECT_EQ(expected.y, s.y);
    EXPECT_EQ(0, std::memcmp(&expected.vx, &s.vx, offsetof(PlayState, jumpActive) - offsetof(PlayState, vx)));
    EXPECT_EQ(0, s.jumpActive);
    EXPECT_EQ(0, s.moveActive);
    EXPECT_EQ(0, std::memcmp(&expected.hitCellV, &s.hitCellV,
                             sizeof(PlayState) - offsetof(PlayState, hitCellV)));
}

// After the goal the player slows down, the time stands, the look keys and
// the command keys do nothing, and the scene turns to the cleared one once
// the goal counter has passed 120.
TEST_F(StageFrames, AfterTheGoal) {
    IN_FRESH_PROCESS({
        std::vector<HeldKeys> keys = {{60, {DIK_RIGHT}}};
        for (int f = 40; f <= 50; ++f) keys.push_back({f, {DIK_1}});
        auto r = Play(FloorMap(), 151, keys, [](int frame) {
            if (frame == 30) {
                playState.goalCounter = 1;  // as a goal cell sets it
                playState.vx = 8;
            }
        });
        EXPECT_EQ(2, r[30].ps.goalCounter);
        EXPECT_EQ(8 * 0.5f - 0.1f, r[30].ps.vx);
        EXPECT_EQ((std::vector<int>{Game::MusicSlot::StageMusic1, Game::MusicSlot::StageMusic2,
                                    Game::MusicSlot::StageMusic3}),
                  r[30].stops);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::ClearMusic}, r[30].sounds);
        EXPECT_TRUE(r[31].sounds.empty());
        for (int f = 30; f <= 151; ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(r[29].ps.timeLeft, r[f].ps.timeLeft);
            EXPECT_EQ(0, r[f].ps.lookOffset);
            EXPECT_EQ(0, r[f].commandCount);
        }
        EXPECT_EQ(120, r[148].ps.goalCounter);
        EXPECT_EQ(Game::ScenePlay, r[148].scene);
        EXPECT_EQ(120, r[149].ps.goalCounter);
        EXPECT_EQ(Game::SceneCleared, r[149].scene);
        EXPECT_EQ(Game::SceneCleared, r[151].scene);
        EXPECT_EQ(120, r[151].ps.goalCounter);
    });
}

// The pad's X axis looks while held; while paused its Y axis moves the
// menu and its move button confirms.
TEST_F(StageFrames, PadAxesLookAndDriveTheMenu) {
    WriteText("config.ini", "0 0 1 2 3 5 6");
    IN_FRESH_PROCESS({
        int pad = headless::AttachPad(headless::GamePad());
        host::PadReading idle = headless::IdleReading(pad), reading = idle;
        reading.axis[0] = 65535;  // X right
        headless::SetPad(pad, 5, reading);
        headless::SetPad(pad, 15, idle);
        reading = idle;
        reading.button[6] = 0x80;  // pause
        headless::SetPad(pad, 80, reading);
        headless::SetPad(pad, 81, idle);
        reading = idle;
        reading.axis[1] = 65535;  // Y down: the menu's retry
        headless::SetPad(pad, 100, reading);
        headless::SetPad(pad, 101, idle);
        reading = idle;
        reading.button[1] = 0x80;  // move: the menu's confirm
        headless::SetPad(pad, 102, reading);
        headless::SetPad(pad, 103, idle);
        auto r = Play(FloorMap(), 104, {});
        EXPECT_EQ(50, r[14].ps.lookOffset);
        EXPECT_EQ(1, r[80].ps.paused);
        EXPECT_EQ(1, r[99].pauseCursor);
        EXPECT_EQ(2, r[100].pauseCursor);
        EXPECT_EQ(0, r[102].ps.paused);
        EXPECT_EQ(1, r[102].ps.deathCounter);
        // Neither the axis nor the confirm counted as a command.
        EXPECT_EQ(0, r[102].commandCount);
        EXPECT_EQ(0, r[103].commandCount);
    });
}

// Without a floor (and without a start cell, so from (80, 0)) the player
// falls out, dies in the frame after passing y = 600 and respawns 120
// frames later with a life less.
TEST_F(StageFrames, FallingOutDiesAndRespawns) {
    IN_FRESH_PROCESS({
        auto r = Play(EmptyMap(), 260, {});
        EXPECT_EQ(80, r[1].ps.x);
        int fell = 0;
        for (int n = 1; n <= 260 && !fell; ++n)
            if (r[n].ps.y > 600) fell = n;
        ASSERT_GT(fell, 0);
        ASSERT_LE(fell + 121, 260);
        EXPECT_EQ(0, r[fell].ps.deathCounter);
        EXPECT_EQ(1, r[fell + 1].ps.deathCounter);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::Defeat}, r[fell + 2].sounds);
        // Still falling, more slowly, while the animation runs.
        EXPECT_GT(r[fell + 60].ps.y, r[fell + 30].ps.y);
        EXPECT_EQ(120, r[fell + 120].ps.deathCounter);
        EXPECT_EQ(100, r[fell + 120].ps.lives);
        const FrameRecord& back = r[fell + 121];
        EXPECT_EQ(0, back.ps.deathCounter);
        EXPECT_EQ(99, back.ps.lives);
        EXPECT_EQ(1, back.ps.deaths);
        EXPECT_EQ(80, back.ps.x);
        EXPECT_EQ(0.2f, back.ps.y);
        EXPECT_EQ(Game::ScenePlay, back.scene);
        EXPECT_EQ(100, back.lives);  // written back only when the stage is left
    });
}

}  // namespace
