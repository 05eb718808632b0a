// Pause, death and leaving a stage: the pause's opening, slide-in, closing
// and menu entries; the death animation, the respawn at the last checkpoint
// and the game over; the goal's music; the records and the progression on
// leaving. The steps are called on fixture state; a few whole frames show
// them in the running scene.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Resources.h"
#include "game/StageMap.h"
#include "game/stage/Pause.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/StageFrames.h"

namespace {

using namespace Stage;
using gametest::SoundLog;
namespace Slot = Game::MusicSlot;

int Cell(int row, int column) { return row * MapColumns + column; }

// Sets the pair by hand to a key that went down in this very frame: down now, up before. No key
// reading follows, so the press stays until something clears it.
void Press(Game::PressPair* pair) { pair->now = 1, pair->before = 0; }
void Release(Game::PressPair* pair) { pair->now = 0, pair->before = 0; }

// Holds the state the steps work on: ps, globals such as pauseCursor that outlive a test, and the
// saved counts and records, which the steps reach through the pointers in progress. Tests with a
// table of cases call SetUp again for each case, so it must also work as a restart.
class StageSteps : public gametest::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless::Reset();
        pausedAtFrameStart = pauseCursor = pauseSlide = lookIdleTimer = 0;
        commandCount = entryTimer = beatCounter = 0;
        for (Game::PressPair* p : {&moveKey, &jumpKey, &rollKey, &chargeKey, &cancelKey, &pauseKey}) Release(p);
        PlayState blank;
        std::memset(&blank, 0, sizeof blank);
        ps = NewPlayState(blank);
        // Unlike the 7 lives and 3 coins in the fixture, so a test can tell whether the stage's
        // counts were written back (5 and 42) or left alone (7 and 3).
        ps.lives = 5;
        ps.coinPurse = 42;
        std::memset(bestItems, 0, sizeof bestItems);
        std::memset(bestRank, 0, sizeof bestRank);
        std::memset(noCollect, 0, sizeof noCollect);
        lives = 7, coins = 3, stage = 1, world = 1, highestWorld = 0;
        // Filled by position, and several fields share the type int*, so a swapped pair would
        // still compile.
        progress = {&lives, &coins, &stage, &world, bestItems, bestRank, noCollect, &highestWorld};
    }
    // One frame's pause key: the pair read, then the step.
    void PauseFrame(bool down) {
        // Taken before the key step, which can change ps.paused, so it tells how the frame began.
        pausedAtFrameStart = ps.paused;
        Game::UpdatePress(&pauseKey, down);
        ps = PauseKeyStep(ps);
    }

    PlayState ps;
    int lives = 7, coins = 3, stage = 1, world = 1, highestWorld = 0;
    int bestItems[9][6], bestRank[9][6], noCollect[9][6];
    StageProgress progress;
};

// The opening frame sets pauseSlide to 6 and each later one adds 6, up to 114 in the nineteenth.
// The twentieth would reach 120; there the value jumps to 240 and pauseCursor goes from 0 to 1.
// Cursor 0 thus marks a menu still moving, and 1 to 3 an entry that can be chosen.
TEST_F(StageSteps, PauseOpensSlidesInAndTakesKeysAfterTwentyFrames) {
    SoundLog sounds;
    PauseFrame(true);
    EXPECT_EQ(1, ps.paused);
    EXPECT_EQ(0, pauseCursor);
    EXPECT_EQ(6, pauseSlide);
    for (int frame = 2; frame < 20; ++frame) {
        PauseFrame(false);
        EXPECT_EQ(0, pauseCursor) << frame;
        EXPECT_EQ(6 * frame, pauseSlide) << frame;
        // The menu takes no keys while it slides in.
        Press(&jumpKey);
        Press(&cancelKey);
        EXPECT_EQ(StayInStage, PauseMenu(&ps, progress));
        EXPECT_EQ(1, ps.paused);
        EXPECT_EQ(0, pauseCursor) << frame;
    }
    PauseFrame(false);
    EXPECT_EQ(1, pauseCursor);
    EXPECT_EQ(240, pauseSlide);
    EXPECT_TRUE(sounds.plays.empty());
    // The pause key closes it again, with the pause sound.
    PauseFrame(true);
    EXPECT_EQ(0, ps.paused);
    EXPECT_EQ(0, pauseSlide);
    EXPECT_EQ(std::vector<int>{Slot::Pause}, sounds.plays);
}

TEST_F(StageSteps, PauseKeyDuringTheSlideClosesIt) {
    SoundLog sounds;
    PauseFrame(true);
    // The key must be up before it can be pressed anew; otherwise the opening press would still
    // count as held. The slide stands at 18 when the second press closes the menu.
    PauseFrame(false);
    PauseFrame(false);
    PauseFrame(true);
    EXPECT_EQ(0, ps.paused);
    EXPECT_EQ(0, pauseSlide);
    EXPECT_EQ(std::vector<int>{Slot::Pause}, sounds.plays);
    PauseFrame(true);  // still held: no new press
    EXPECT_EQ(0, ps.paused);
}

TEST_F(StageSteps, PauseRefusedDuringADeathTheGoalOrARespawn) {
    struct Case {
        const char* name;
        // Each case sets just one of the three, which shows that one alone is enough to refuse the
        // pause.
        int deathCounter, goalCounter, respawnRequest;
    };
    const Case cases[] = {{"dying", 1, 0, 0}, {"after the goal", 0, 1, 0}, {"respawning", 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also releases pauseKey. Left down from the case before, it would give no new press,
        // and the pause would stay shut for the wrong reason.
        SetUp();
        SoundLog sounds;
        ps.deathCounter = c.deathCounter;
        ps.goalCounter = c.goalCounter;
        ps.respawnRequest = c.respawnRequest;
        PauseFrame(true);
        EXPECT_EQ(0, ps.paused);
        EXPECT_EQ(0, pauseSlide);
        EXPECT_TRUE(sounds.plays.empty());
    }
}

TEST_F(StageSteps, PauseMenuCursorAndEntries) {
    struct Move {
        bool up;
        int cursorAfter;
    };
    // Puts the menu straight into the open state that the twenty sliding frames lead to.
    ps.paused = 1;
    pauseCursor = 1;
    pauseSlide = 240;
    SoundLog sounds;
    // jumpKey moves up and rollKey down, wrapping at both ends: from 1 the cursor goes 3, 2, 1 and
    // then 2, 3, 1.
    const Move moves[] = {{true, 3}, {true, 2}, {true, 1}, {false, 2}, {false, 3}, {false, 1}};
    for (const Move& m : moves) {
        // Press fills one pair only. Without both releases a change of direction would present up
        // and down together.
        Release(&jumpKey);
        Release(&rollKey);
        Press(m.up ? &jumpKey : &rollKey);
        EXPECT_EQ(StayInStage, PauseMenu(&ps, progress));
        EXPECT_EQ(m.cursorAfter, pauseCursor);
    }
    EXPECT_EQ(std::vector<int>(6, Slot::Cursor), sounds.plays);

    struct Entry {
        const char* name;
        int cursor;
        int result;
        int deathCounter;
        int livesAfter, coinsAfter;
        std::vector<int> stops;
    };
    // Retry does not respawn by itself: it sets deathCounter to 1 and leaves the rest to
    // DeathStep. Giving up is the one entry that leaves the stage, so there the counts of ps reach
    // the saved ones and the stage music stops.
    const Entry entries[] = {
        {"resume", 1, StayInStage, 0, 7, 3, {}},
        {"retry", 2, StayInStage, 1, 7, 3, {}},
        {"give up", 3, Game::SceneStageSelect, 0, 5, 42, {Slot::StageMusic1, Slot::StageMusic2, Slot::StageMusic3}},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        SetUp();
        SoundLog log;
        ps.paused = 1;
        // With items in hand, a record written for stage 1-1 would show as a 3 in bestItems[0][0].
        ps.itemsKept = 3;
        pauseCursor = e.cursor;
        pauseSlide = 240;
        Press(&cancelKey);
        EXPECT_EQ(e.result, PauseMenu(&ps, progress));
        EXPECT_EQ(0, ps.paused);
        EXPECT_EQ(0, pauseSlide);
        EXPECT_EQ(e.deathCounter, ps.deathCounter);
        EXPECT_EQ(e.livesAfter, lives);
        EXPECT_EQ(e.coinsAfter, coins);
        EXPECT_EQ(e.stops, log.stops);
        EXPECT_TRUE(log.plays.empty());
        // No record is written, whatever was collected.
        EXPECT_EQ(0, bestItems[0][0]);
        // The retry's confirm press does not also cut the death short.
        if (e.cursor == 2) {
            // The menu has used up the press. If it were still set, DeathStep would send the
            // counter straight to 120.
            EXPECT_FALSE(Game::IsPressed(cancelKey));
        }
    }
}

// A stage file with two checkpoints, a coin, an item and a start cell.
void WriteStage(const std::string& path) {
    std::vector<int> map = gametest::FloorMap();
    map[(size_t)Cell(10, 5)] = 3000;
    // The thousands of a cell value are its code and the rest its tile, so 3001 is code 3 with
    // tile 1.
    map[(size_t)Cell(10, 8)] = 3001;
    map[(size_t)Cell(10, 12)] = 7000;
    map[(size_t)Cell(10, 13)] = 11000;
    gametest::WriteText(path, gametest::StageText(map));
}

TEST_F(StageSteps, DeathAnimationThenRespawnAtTheCheckpoint) {
    // The respawn loads the stage file again, here for world 1, stage 1 as set in progress.
    WriteStage("mains/1-1.dat");
    // Emptied so that what the map holds at the end must come from the respawn's own loading and
    // scan.
    for (int& c : stageMap) c = 0;
    ClearTables(stageCoins, stageItems, stageObjects);
    stageCoins[0].savedAlive = 0;  // collected before the checkpoint
    stageItems[0].savedAlive = 1;  // collected after it
    ps.checkpointCell = Cell(10, 8);
    // The top left corner of the checkpoint's cell: column 8 x 40 = 320 and row 10 x 40 = 400.
    ps.respawnX = 320;
    ps.respawnY = 400;
    ps.x = 900;
    ps.y = 300;
    ps.vx = 10;
    ps.vy = -5;
    ps.spinSpeed = 15;
    ps.spinAngle = 90;
    ps.commands[0] = CommandMove;
    ps.jumpActive = 1;
    ps.timeLeft = 100;
    // Each of these counts has run on past its value at the checkpoint, and the respawn has to
    // bring back 4, 12 and 1.
    ps.commandRuns = 9, ps.commandRunsAtCheckpoint = 4;
    ps.coinsGot = 30, ps.coinsGotAtCheckpoint = 12;
    ps.itemsGot = ps.itemsKept = 3, ps.itemsGotAtCheckpoint = 1;
    ps.charged = 1, ps.rollLevel = 2, ps.barSlide = -3;
    // Lies between the checkpoint's 1 and the 3 in hand, so itemsBest comes out as 2 only if the
    // record is compared with the checkpoint's count.
    bestItems[0][0] = 2;
    commandCount = 2, entryTimer = 40;
    lookIdleTimer = 50;
    ps.deathCounter = 1;

    SoundLog sounds;
    // At counter 1 the step plays the defeat sound and clears spin, jump and command. The speed is
    // scaled by 0.9, not stopped: 10 becomes 9 and -5 becomes -4.5.
    EXPECT_EQ(StayInStage, DeathStep(&ps, progress));
    EXPECT_EQ(std::vector<int>{Slot::Defeat}, sounds.plays);
    EXPECT_EQ(2, ps.deathCounter);
    EXPECT_EQ(10 * 0.9f, ps.vx);
    EXPECT_EQ(-5 * 0.9f, ps.vy);
    EXPECT_EQ(0, ps.spinSpeed);
    EXPECT_EQ(0, ps.spinAngle);
    EXPECT_EQ(0, ps.commands[0]);
    EXPECT_EQ(0, ps.jumpActive);
    EXPECT_EQ(0, lookIdleTimer);
    // The 120th step raises the counter to 121 and the respawn follows.
    for (int step = 2; step < 120; ++step) DeathStep(&ps, progress);
    // Steps 2 to 119 are 118 calls, which take the counter from 2 to 120. No life is gone yet;
    // that waits for the respawn.
    EXPECT_EQ(120, ps.deathCounter);
    EXPECT_EQ(5, ps.lives);
    EXPECT_EQ(StayInStage, DeathStep(&ps, progress));
    EXPECT_EQ(std::vector<int>{Slot::Defeat}, sounds.plays);

    EXPECT_EQ(4, ps.lives);
    EXPECT_EQ(1, ps.deaths);
    EXPECT_EQ(0, ps.deathCounter);
    EXPECT_EQ(0, ps.respawnRequest);
    EXPECT_EQ(320, ps.x);
    EXPECT_EQ(400, ps.y);
    EXPECT_EQ(0, ps.vx);
    EXPECT_EQ(0, ps.vy);
    EXPECT_EQ(59940, ps.timeLeft);
    EXPECT_EQ(4, ps.commandRuns);
    EXPECT_EQ(12, ps.coinsGot);
    EXPECT_EQ(1, ps.itemsGot);
    EXPECT_EQ(1, ps.itemsKept);
    EXPECT_EQ(2, ps.itemsBest);  // the larger of the checkpoint's and the record
    EXPECT_EQ(42, ps.coinPurse);
    EXPECT_EQ(SequenceEnd - 1, beatCounter);
    // Left as they were.
    EXPECT_EQ(2, commandCount);
    EXPECT_EQ(40, entryTimer);
    EXPECT_EQ(1, ps.charged);
    EXPECT_EQ(2, ps.rollLevel);
    EXPECT_EQ(-3, ps.barSlide);
    // The map as the file has it, with only the last checkpoint taken (and
    // its tile gone), scanned again.
    EXPECT_EQ(3000, stageMap[Cell(10, 5)]);
    // 3001 has become 4000: the code goes from 3 to 4 and the tile part to 0. Column 5 keeps its
    // 3000, because checkpointCell names only this cell.
    EXPECT_EQ(4000, stageMap[Cell(10, 8)]);
    EXPECT_EQ(0, stageMap[Cell(10, 12)]);
    EXPECT_EQ(0, stageMap[Cell(10, 3)]);
    EXPECT_EQ(1, stageMap[Cell(11, 3)]);
    // savedAlive decides what comes back: the coin stays gone, while the item can be collected
    // again.
    EXPECT_EQ(0, stageCoins[0].alive);
    EXPECT_EQ(1, stageItems[0].alive);
}

// The press moves the counter from 30 to 120 but does not respawn in that call. The next step
// counts on to 121 and respawns, so a death cut short ends the same way as one waited out.
TEST_F(StageSteps, CancelCutsTheDeathShort) {
    WriteStage("mains/1-1.dat");
    ps.deathCounter = 30;
    Press(&cancelKey);
    DeathStep(&ps, progress);
    EXPECT_EQ(120, ps.deathCounter);
    EXPECT_EQ(0, ps.respawnRequest);
    Release(&cancelKey);
    DeathStep(&ps, progress);
    EXPECT_EQ(0, ps.deathCounter);
    EXPECT_EQ(1, ps.deaths);
    EXPECT_EQ(4, ps.lives);
}

TEST_F(StageSteps, NoLifeLeftEndsInTheGameOver) {
    WriteStage("mains/1-1.dat");
    // The last life, and counts that have already run out.
    for (int livesBefore : {1, 0, -3}) {
        SCOPED_TRACE(livesBefore);
        SetUp();
        SoundLog sounds;
        ps.lives = livesBefore;
        // Asks for the respawn directly, without the 120 steps of the animation. Counts of 0 and
        // -3 must end the game just as 1 does, so a check for one exact value would not do.
        ps.respawnRequest = 1;
        EXPECT_EQ(Game::SceneGameOver, DeathStep(&ps, progress));
        EXPECT_EQ(100, lives);
        EXPECT_EQ(3, coins);  // the coins of the failed stage are lost
        EXPECT_EQ((std::vector<int>{Slot::StageMusic1, Slot::StageMusic2, Slot::StageMusic3}), sounds.stops);
    }
    SetUp();
    ps.lives = 2;
    ps.respawnRequest = 1;
    EXPECT_EQ(StayInStage, DeathStep(&ps, progress));
    EXPECT_EQ(1, ps.lives);
    // A respawn takes the life from ps.lives only; the saved count keeps its 7.
    EXPECT_EQ(7, lives);
}

TEST_F(StageSteps, GoalMusic) {
    struct Case {
        int world, stage, goalCounter;
        std::vector<int> plays;
        bool loops;
    };
    // Music starts at a goal counter of exactly 2, so it is not started again as the counter goes
    // on. World 6 still has ClearMusic and world 7 already ClearMusicLate. Of these cases only 6-6
    // loops, with 6-5 and 7-1 as its neighbours on either side.
    const Case cases[] = {
        {1, 1, 2, {Slot::ClearMusic}, false}, {6, 5, 2, {Slot::ClearMusic}, false},
        {6, 6, 2, {Slot::ClearMusic}, true},  {7, 1, 2, {Slot::ClearMusicLate}, false},
        {9, 6, 2, {Slot::ClearMusicLate}, false}, {1, 1, 1, {}, false}, {1, 1, 3, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.stage) + " at " +
                     std::to_string(c.goalCounter));
        SoundLog sounds;
        ps.goalCounter = c.goalCounter;
        GoalStep(&ps, Game::ScenePlay, c.world, c.stage);
        // Stopped at counters 1, 2 and 3 alike, not just in the frame that starts the new music.
        EXPECT_EQ((std::vector<int>{Slot::StageMusic1, Slot::StageMusic2, Slot::StageMusic3}), sounds.stops);
        EXPECT_EQ(c.plays, sounds.plays);
        if (!c.plays.empty()) {
            EXPECT_EQ(c.loops, sounds.loops[0]);
            EXPECT_FALSE(sounds.secondaries[0]);
        }
    }
    SoundLog sounds;
    ps.goalCounter = 0;
    EXPECT_EQ(Game::ScenePlay, GoalStep(&ps, Game::ScenePlay, 1, 1));
    EXPECT_TRUE(sounds.stops.empty());
}

TEST_F(StageSteps, TheGoalFadeTurnsIntoTheClearedScene) {
    ps.goalCounter = 120;
    EXPECT_EQ(Game::ScenePlay, WayOut(&ps, Game::ScenePlay, progress));
    ps.goalCounter = 121;
    EXPECT_EQ(Game::SceneCleared, WayOut(&ps, Game::ScenePlay, progress));
    EXPECT_EQ(120, ps.goalCounter);
    // The comma expression sets the counter to 121 before the call. Since ps goes in as a pointer,
    // WayOut sees that value whatever the order in which the arguments are evaluated.
    EXPECT_EQ(Game::SceneCleared, WayOut(&ps, Game::SceneCleared, (ps.goalCounter = 121, progress)));
    ps.goalCounter = 0;
    EXPECT_EQ(Game::ScenePlay, WayOut(&ps, Game::ScenePlay, progress));
    EXPECT_EQ(7, lives);
}

TEST_F(StageSteps, RecordsAndProgressionOnLeaving) {
    struct Case {
        const char* name;
        // A bestRank of 0 means that none is stored yet; otherwise the lower rank is the better
        // one.
        int world, stage, highestWorld, bestItems, bestRank, itemsKept, rank;
        // after
        int bestItemsAfter, bestRankAfter, noCollectAfter, highestAfter, worldAfter, stageAfter, scene, livesAfter;
    };
    const int S = Game::SceneStageSelect, E = Game::SceneEpilogue, N = Game::SceneEnding;
    // With highestWorld at 2, clearing 3-6 raises it to 3 and moves on to 4-1; with 3 already
    // stored the position stays at 3-6. A higher value is not lowered: 6-6 with 8 stored leaves 8.
    // Rank 5 sets noCollect instead of bestRank. After 9-6 the lives become 1000 rather than the 5
    // of ps.
    const Case cases[] = {
        {"a first clear", 1, 1, 0, 0, 0, 2, 3, 2, 3, 0, 0, 1, 1, S, 5},
        {"a worse rank keeps the record", 1, 1, 0, 3, 2, 2, 3, 3, 2, 0, 0, 1, 1, S, 5},
        {"a better rank replaces it", 1, 1, 0, 3, 2, 3, 1, 3, 1, 0, 0, 1, 1, S, 5},
        {"rank 5 is not stored", 2, 3, 1, 0, 0, 0, 5, 0, 0, 1, 1, 2, 3, S, 5},
        {"rank 5 keeps a stored rank", 2, 3, 1, 0, 4, 0, 5, 0, 4, 1, 1, 2, 3, S, 5},
        {"fewer items keep the record", 1, 2, 0, 3, 1, 1, 4, 3, 1, 0, 0, 1, 2, S, 5},
        {"world 3 cleared first: world 4 opens", 3, 6, 2, 0, 0, 0, 2, 0, 2, 0, 3, 4, 1, S, 5},
        {"world 3 cleared again", 3, 6, 3, 0, 0, 0, 2, 0, 2, 0, 3, 3, 6, S, 5},
        {"world 8 cleared first stays", 8, 6, 7, 0, 0, 0, 2, 0, 2, 0, 8, 8, 6, S, 5},
        {"6-6: the epilogue", 6, 6, 5, 0, 0, 0, 1, 0, 1, 0, 6, 6, 6, E, 5},
        {"6-6 after later worlds", 6, 6, 8, 0, 0, 0, 1, 0, 1, 0, 8, 6, 6, E, 5},
        {"9-6: the ending", 9, 6, 8, 0, 0, 0, 3, 0, 3, 0, 9, 9, 6, N, 1000},
        {"9-6 with a better record", 9, 6, 9, 0, 1, 0, 3, 0, 1, 0, 9, 9, 6, N, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SoundLog sounds;
        world = c.world, stage = c.stage, highestWorld = c.highestWorld;
        bestItems[c.world - 1][c.stage - 1] = c.bestItems;
        bestRank[c.world - 1][c.stage - 1] = c.bestRank;
        ps.itemsKept = c.itemsKept;
        ps.rank = c.rank;
        // The scene passed in asks to leave, and WayOut may answer with another: 6-6 turns stage
        // select into the epilogue, 9-6 into the ending.
        EXPECT_EQ(c.scene, WayOut(&ps, Game::SceneStageSelect, progress));
        EXPECT_EQ(c.bestItemsAfter, bestItems[c.world - 1][c.stage - 1]);
        EXPECT_EQ(c.bestRankAfter, bestRank[c.world - 1][c.stage - 1]);
        EXPECT_EQ(c.noCollectAfter, noCollect[c.world - 1][c.stage - 1]);
        EXPECT_EQ(c.highestAfter, highestWorld);
        EXPECT_EQ(c.worldAfter, world);
        EXPECT_EQ(c.stageAfter, stage);
        EXPECT_EQ(c.livesAfter, lives);
        EXPECT_EQ(42, coins);
        // The clear music of 6-6 plays on into the epilogue.
        const bool epilogue = c.world == 6 && c.stage == 6;
        const std::vector<int> stops = epilogue ? std::vector<int>{Slot::ClearMusicLate}
                                                : std::vector<int>{Slot::ClearMusic, Slot::ClearMusicLate};
        EXPECT_EQ(stops, sounds.stops);
    }
}

// Whole frames.
using StagePauseFrames = gametest::StageFrames;

// The menu opens in frame 75, so the twentieth frame of its slide is 94, where the cursor reaches
// 1. The look key held in the ten frames 80 to 89 moves the view by 5 pixels each, 50 in all,
// while the rest stands still.
TEST_F(StagePauseFrames, APauseHoldsTheSequenceTheTimeAndThePlayerButNotTheLook) {
    IN_FRESH_PROCESS({
        // A move entered in frame 21 plays tick 1 in frame 71; the pause
        // opens in frame 75 and closes in frame 100.
        std::vector<gametest::HeldKeys> keys = {{21, {DIK_RIGHT}}, {75, {DIK_X}}, {100, {DIK_P}}};
        for (int f = 80; f < 90; ++f) keys.push_back({f, {DIK_2}});
        auto r = Play(gametest::FloorMap(), 102, keys);
        EXPECT_EQ(4, r[74].beatCounter);
        for (int f = 75; f <= 99; ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(1, r[f].ps.paused);
            // Tick 1 fell in frame 71, so frame 74 stands at tick 4. The count must neither go on
            // nor restart during the pause.
            EXPECT_EQ(4, r[f].beatCounter);
            EXPECT_EQ(r[74].ps.timeLeft, r[f].ps.timeLeft);
            EXPECT_EQ(r[74].ps.x, r[f].ps.x);
            EXPECT_EQ(r[74].ps.vx, r[f].ps.vx);
        }
        EXPECT_EQ(50, r[89].ps.lookOffset);
        EXPECT_EQ(1, r[94].pauseCursor);
        EXPECT_EQ(0, r[100].ps.paused);
        EXPECT_EQ(std::vector<int>{Slot::Pause}, r[100].sounds);
        // Resumed at the next tick in the frame that closed it, with the
        // time running again.
        EXPECT_EQ(5, r[100].beatCounter);
        EXPECT_EQ(r[74].ps.timeLeft - 1, r[100].ps.timeLeft);
    });
}

// Retry takes the full death route: the counter is 1 in frame 25 and 2 in frame 26, which plays
// the sound, and rises by one a frame to 120 in frame 144.
TEST_F(StagePauseFrames, RetryWithTheLastLifeEndsInTheGameOver) {
    IN_FRESH_PROCESS({
        // Paused in frame 3, the menu in place from frame 22, retry chosen
        // in frame 23 and confirmed in frame 25; the death runs 120 frames.
        auto r = Play(gametest::FloorMap(), 146, {{3, {DIK_ESCAPE}}, {23, {DIK_DOWN}}, {25, {DIK_RETURN}}},
                      [](int frame) {
                          if (frame == 2) {
                              playState.lives = 1;
                              playState.coinPurse = 50;
                          }
                      });
        EXPECT_EQ(1, r[25].ps.deathCounter);
        EXPECT_EQ(0, r[25].ps.paused);
        EXPECT_EQ(std::vector<int>{Slot::Defeat}, r[26].sounds);
        EXPECT_EQ(120, r[144].ps.deathCounter);  // 121 in frame 145, which respawns
        EXPECT_EQ(Game::ScenePlay, r[144].scene);
        EXPECT_EQ(Game::SceneGameOver, r[145].scene);
        EXPECT_EQ(100, r[145].lives);
        EXPECT_EQ(0, r[145].coins);
    });
}

// The slide begun in frame 22 ends in frame 41, so the first Down can act in frame 42. A free
// frame separates the two Downs because a held key gives no new press; they lead from entry 1 to
// entry 3.
TEST_F(StagePauseFrames, CommandsOfAStageGivenUpDoNotCarryOver) {
    IN_FRESH_PROCESS({
        // A move entered in frame 21, the pause opened in frame 22 and the
        // stage given up in frame 46; stage select enters it again in frame
        // 48, and the new stage is set up in frame 49.
        auto r = Play(gametest::FloorMap(), 130,
                      {{21, {DIK_RIGHT}}, {22, {DIK_X}}, {42, {DIK_DOWN}}, {44, {DIK_DOWN}}, {46, {DIK_Z}},
                       {48, {DIK_Z}}});
        EXPECT_EQ(1, r[45].commandCount);
        EXPECT_EQ(11, r[45].entryTimer);
        EXPECT_EQ(Game::SceneStageSelect, r[46].scene);
        EXPECT_EQ(Game::ScenePlay, r[48].scene);
        EXPECT_EQ(std::vector<int>{Slot::StageMusic1}, r[49].sounds);
        for (int f = 49; f <= 130; ++f) {
            SCOPED_TRACE(f);
            // A move needs 50 frames from its entry to tick 1, as frames 21 and 71 of the pause
            // test show. The 82 frames watched here leave a leftover entry time to appear.
            EXPECT_EQ(0, r[f].beatCounter);
            EXPECT_EQ(0, r[f].commandCount);
            EXPECT_EQ(0, r[f].entryTimer);
            EXPECT_EQ(0, r[f].ps.commandRuns);
        }
    });
}

// The configured pad's buttons play their commands; numbers outside the
// pad's 16 buttons never read as down.
TEST_F(StagePauseFrames, PadButtons) {
    struct Case {
        const char* config;  // pad, jump, move, roll, charge, cancel, pause
        std::vector<int> held;
        int command;
        int paused;
    };
    // The number in the config picks the action: button 1 is the jump, move, roll list's second
    // number, so it moves. In the last case -1, 16, 99, -5, 17 and 20 all lie outside 0 to 15, and
    // twelve held buttons do nothing.
    const Case cases[] = {
        {"0 0 1 2 3 5 6", {1}, CommandMove, 0},
        {"0 0 1 2 3 5 6", {0}, CommandJump, 0},
        {"0 0 1 2 3 5 6", {2}, CommandRoll, 0},
        {"0 0 1 2 3 5 6", {3}, CommandCharge, 0},
        {"0 0 1 2 3 5 6", {6}, CommandNone, 1},
        {"0 -1 16 99 -5 17 20", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, CommandNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " button " + std::to_string(c.held[0]));
        // Written before the fresh process starts, so that the game finds it there when it runs.
        gametest::WriteText("config.ini", c.config);
        IN_FRESH_PROCESS({
            int pad = headless::AttachPad(headless::GamePad());
            host::PadReading reading = headless::IdleReading(pad);
            for (int b : c.held) reading.button[b] = 0x80;
            headless::SetPad(pad, 21, reading);
            headless::SetPad(pad, 22, headless::IdleReading(pad));
            auto r = Play(gametest::FloorMap(), 22, {});
            EXPECT_EQ(c.command, r[21].ps.commands[0]);
            EXPECT_EQ(c.paused, r[21].ps.paused);
        });
    }
}

}  // namespace
