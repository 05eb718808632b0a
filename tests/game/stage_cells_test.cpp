#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "game/stage/Cells.h"
#include "game/stage/Pickups.h"
#include "tests/game/StageCellsFixture.h"

namespace {

using namespace Stage;
using cellstest::CellStage;

// The device under test sits at row 5, column 10: x 400 to 440, y 200 to 240.
constexpr int Row = 5, Column = 10;

struct DeviceCase {
    const char* what;
    int cell;
    float vx, prevVx, vy;
    int spinSpeed;
    float wantVx, wantVy;
    int wantCell;
    std::vector<int> wantSounds;
    int wantBoost, wantPanel, wantFlow, wantUpdraft;
};

class Devices : public CellStage {};

TEST_F(Devices, EachDeviceOnItsOwn) {
    const DeviceCase cases[] = {
        {"boost, running right", 16000, 2, 0, 0, 0, 2.0f + 0.1f, 0, 16000, {}, 1, 0, 0, 0},
        {"boost, running left", 16007, -2, 0, 0, 0, -2.0f - 0.1f, 0, 16007, {}, 1, 0, 0, 0},
        {"boost, standing", 16000, 0, 0, 0, 0, 0, 0, 16000, {}, 1, 0, 0, 0},
        {"conveyor right from rest", 19000, 0, 0, 0, 0, 1.0f, 0, 19000, {}, 0, 0, 1, 0},
        {"conveyor right, speed held", 20000, 2, 2.0f + 0.1f, 0, 0, (2.0f + 0.1f) + 0.5f, 0, 20000, {}, 0, 0, 1, 0},
        {"conveyor right, speed changed", 21000, 2, 1, 0, 0, 2.0f + 0.1f, 0, 21000, {}, 0, 0, 1, 0},
        {"conveyor right, running left", 19000, -3, 0, 0, 0, (-3.0f - 0.1f) + 0.5f, 0, 19000, {}, 0, 0, 1, 0},
        {"conveyor left from rest", 22000, 0, 0, 0, 0, -1.0f, 0, 22000, {}, 0, 0, 1, 0},
        {"conveyor left, speed held", 24000, -3, -3.0f - 0.1f, 0, 0, (-3.0f - 0.1f) - 0.5f, 0, 24000, {}, 0, 0, 1, 0},
        {"speed panel 25 from rest", 25000, 0, 0, 0, 0, 1.0f, 0, 25000, {}, 0, 1, 0, 0},
        {"speed panel 25, running left", 25000, -2, 0, 0, 0, (-2.0f - 0.1f) + 0.5f, 0, 25000, {}, 0, 1, 0, 0},
        {"speed panel 26 from rest", 26000, 0, 0, 0, 0, 3.0f, 0, 26000, {}, 0, 1, 0, 0},
        {"speed panel 26, running", 26000, 1, 0, 0, 0, (1.0f + 0.1f) + 1.0f, 0, 26000, {}, 0, 1, 0, 0},
        {"speed panel 27 from rest", 27000, 0, 0, 0, 0, 5.0f, 0, 27000, {}, 0, 1, 0, 0},
        {"speed panel 28 from rest", 28000, 0, 0, 0, 0, -1.0f, 0, 28000, {}, 0, 1, 0, 0},
        {"speed panel 29 from rest", 29000, 0, 0, 0, 0, -3.0f, 0, 29000, {}, 0, 1, 0, 0},
        {"speed panel 30, speed held", 30000, -6, -6.0f - 0.1f, 0, 0, (-6.0f - 0.1f) - 5.0f, 0, 30000, {}, 0, 1, 0, 0},
        {"updraft lifts", 31000, 0, 0, 0, 0, 0, 0.4f, 31000, {}, 0, 0, 2, 1},
        {"updraft, rising at 4", 32000, 0, 0, 4, 0, 0, 4, 32000, {}, 0, 0, 2, 1},
        {"updraft, falling at 10", 33000, 0, 0, -10, 0, 0, -10, 33000, {}, 0, 0, 2, 1},
        {"downdraft", 34000, 0, 0, 0, 0, 0, -0.1f, 34000, {}, 0, 0, 3, 0},
        {"downdraft, falling at 8", 36000, 0, 0, -8, 0, 0, -8, 36000, {}, 0, 0, 3, 0},
        {"stop, running", 48000, 3, 0, 0, 0, 0, 0, 48000, {22}, 0, 0, 0, 0},
        {"stop, standing", 48000, 0, 0, 0, 0, 0, 0, 48000, {}, 0, 0, 0, 0},
        {"spring, slow", 13000, 2, 0, 0, 0, -4, 8, 13000, {6}, 0, 0, 0, 0},
        {"spring, at 3", 13000, 3, 0, -5, 0, -4, 8, 13000, {6}, 0, 0, 0, 0},
        {"spring, fast", 13000, 4, 0, -5, 0, 4, 8, 13000, {6}, 0, 0, 0, 0},
        {"breakable, no spin", 1005, 2, 0, 1, 0, 2, 1, 1005, {}, 0, 0, 0, 0},
        {"breakable, spinning", 1005, 2, 0, 1, 12, 2.0f * 0.9f, 1.0f * 0.4f, 0, {15}, 0, 0, 0, 0},
        {"checkpoint already taken", 4003, 1, 0, 1, 0, 1, 1, 4003, {}, 0, 0, 0, 0},
        {"pass-through", 14003, 1, 0, 1, 0, 1, 1, 14003, {}, 0, 0, 0, 0},
        {"closed gate", 47000, 1, 0, 1, 0, 1, 1, 47000, {}, 0, 0, 0, 0},
        {"code without a device", 55000, 1, 0, 1, 0, 1, 1, 55000, {}, 0, 0, 0, 0},
        {"negative value", -16000, 1, 0, 1, 0, 1, 1, -16000, {}, 0, 0, 0, 0},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(map.begin(), map.end(), 0);
        Cell(Row, Column) = c.cell;
        CentreOn(Row, Column);
        ps.vx = c.vx;
        ps.prevVx = c.prevVx;
        ps.vy = c.vy;
        ps.spinSpeed = c.spinSpeed;
        NewFrame();
        ps.inUpdraft = 0;
        Pass();
        EXPECT_EQ(c.wantVx, ps.vx);
        EXPECT_EQ(c.wantVy, ps.vy);
        EXPECT_EQ(c.wantCell, Cell(Row, Column));
        EXPECT_EQ(c.wantSounds, sounds.Take());
        EXPECT_EQ(c.wantBoost, ps.boostApplied);
        EXPECT_EQ(c.wantPanel, ps.speedPanelApplied);
        EXPECT_EQ(c.wantFlow, ps.flowKind);
        EXPECT_EQ(c.wantUpdraft, ps.inUpdraft);
        EXPECT_EQ(0, ps.deathCounter);
    }
    EXPECT_EQ(0, sounds.notEffects);
}

// Which box each device is touched with, at the edges where sharing an edge
// stops being a touch.
TEST_F(Devices, TouchNeedsAnOverlap) {
    enum Device { OneUp, Hazard, Checkpoint, Goal };
    struct Case {
        Device device;
        float x, y;
        bool acts;
    };
    const float cx = 400, cy = 198;  // centred on the cell
    const Case cases[] = {
        // centre box of half-size 5 round (x + 20, y + 22)
        {OneUp, 375, cy, false},   {OneUp, 375.5f, cy, true}, {OneUp, 425, cy, false},
        {OneUp, 424.5f, cy, true}, {OneUp, cx, 173, false},   {OneUp, cx, 173.5f, true},
        {OneUp, cx, 223, false},   {Hazard, 375, cy, false},  {Hazard, 376, cy, true},
        {Hazard, cx, 222.5f, true},
        // centre box of half-size 17
        {Checkpoint, 363, cy, false}, {Checkpoint, 363.5f, cy, true}, {Checkpoint, 437, cy, false},
        {Checkpoint, cx, 161, false}, {Checkpoint, cx, 161.5f, true}, {Checkpoint, cx, 235, false},
        {Checkpoint, cx, 234.5f, true},
        // the player box [x + 2, x + 38] x [y + 4, y + 40]
        {Goal, 362, cy, false},  {Goal, 362.5f, cy, true}, {Goal, 438, cy, false},
        {Goal, 437.5f, cy, true}, {Goal, cx, 160, false},  {Goal, cx, 236, false},
        {Goal, cx, 235.5f, true},
    };
    const int cells[] = {10000, 2000, 3000, 5000};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << " at " << c.x << ", " << c.y);
        Cell(Row, Column) = cells[c.device];
        ps.x = c.x;
        ps.y = c.y;
        ps.lives = 3;
        ps.deathCounter = ps.goalCounter = 0;
        ps.checkpointCell = -1;
        Pass();
        const bool acted = c.device == OneUp        ? ps.lives == 4 && Cell(Row, Column) == 0
                           : c.device == Hazard     ? ps.deathCounter == 1
                           : c.device == Checkpoint ? ps.checkpointCell == At(Row, Column)
                                                    : ps.goalCounter == 1;
        EXPECT_EQ(c.acts, acted);
        sounds.Take();
    }
}

// Boost blocks, speed panels and the currents act once per frame, at the
// first such cell in index order.
TEST_F(Devices, GuardedDevicesActOncePerFrame) {
    // Two boost blocks under a player straddling them, both passes of a frame.
    Cell(Row, Column) = Cell(Row, Column + 1) = 16000;
    CentreOn(Row, Column);
    ps.x = 420;
    ps.vx = 2;
    Pass();
    Pass();
    EXPECT_EQ(2.0f + 0.1f, ps.vx);
    NewFrame();
    Pass();
    EXPECT_EQ((2.0f + 0.1f) + 0.1f, ps.vx);

    // A right and a left conveyor: the one with the lower index acts.
    struct Case {
        int first, second;
        float wantVx, wantVy;
    };
    const Case currents[] = {
        {19000, 22000, 1.0f, 0},
        {22000, 19000, -1.0f, 0},
        {31000, 19000, 0, 0.4f},  // updraft left of a conveyor
        {34000, 31000, 0, -0.1f},
    };
    for (const Case& c : currents) {
        SCOPED_TRACE(c.first);
        Cell(Row, Column) = c.first;
        Cell(Row, Column + 1) = c.second;
        ps.vx = ps.prevVx = ps.vy = 0;
        NewFrame();
        Pass();
        Pass();
        EXPECT_EQ(c.wantVx, ps.vx);
        EXPECT_EQ(c.wantVy, ps.vy);
    }

    // An updraft in the row above the player's conveyor comes first.
    Cell(Row, Column) = 19000;
    Cell(Row, Column + 1) = 0;
    Cell(Row - 1, Column) = 31000;
    ps.x = 400;
    ps.y = 180;
    ps.vx = ps.prevVx = ps.vy = 0;
    NewFrame();
    Pass();
    EXPECT_EQ(0, ps.vx);
    EXPECT_EQ(0.4f, ps.vy);
    EXPECT_EQ(2, ps.flowKind);

    // A stop cell after a speed panel that acted in the frame: silent, vx 0.
    Cell(Row - 1, Column) = 0;
    Cell(Row, Column) = 27000;
    Cell(Row, Column + 1) = 48000;
    CentreOn(Row, Column);
    ps.x = 420;
    ps.vx = ps.prevVx = 0;
    NewFrame();
    sounds.Take();
    Pass();
    EXPECT_EQ(0, ps.vx);
    EXPECT_EQ(1, ps.speedPanelApplied);
    EXPECT_TRUE(sounds.Take().empty());
}

// A hazard ends the touches for the rest of its pass; after the goal hazards
// and goal cells do nothing; while dying nothing touched acts, but timers
// and springs run on.
TEST_F(Devices, DeathAndGoalStopTheTouches) {
    Cell(Row, Column) = 61000;
    Cell(Row, Column + 1) = 10000;
    Cell(0, 500) = 41000;
    Cell(11, 700) = 39000;
    CentreOn(Row, Column);
    ps.x = 420;  // the centre box straddles both cells
    Pass();
    EXPECT_EQ(1, ps.deathCounter);
    EXPECT_EQ(3, ps.lives);
    EXPECT_EQ(10000, Cell(Row, Column + 1));
    EXPECT_EQ(1, Timer(0, 500));
    EXPECT_EQ(38000, Cell(11, 700));

    ps.deathCounter = 40;
    ps.y = 210;  // over rows 5 and 6
    Cell(Row, Column) = 3000;
    Cell(Row + 1, Column) = 16000;
    ps.vx = 2;
    Pass();
    EXPECT_EQ(3000, Cell(Row, Column));
    EXPECT_EQ(10000, Cell(Row, Column + 1));
    EXPECT_EQ(2.0f, ps.vx);
    EXPECT_EQ(-1, ps.checkpointCell);
    EXPECT_EQ(2, Timer(0, 500));
    EXPECT_EQ(37000, Cell(11, 700));
    EXPECT_TRUE(sounds.Take().empty());

    ps.deathCounter = 0;
    ps.goalCounter = 7;
    Cell(Row, Column) = 2000;
    Cell(Row, Column + 1) = 6000;
    Pass();
    EXPECT_EQ(0, ps.deathCounter);
    EXPECT_EQ(7, ps.goalCounter);
}

// Touched, a crumbling block holds for 200 passes, breaks up in four stages
// of 5 passes and is gone, whether the player stays, leaves or dies.
TEST_F(Devices, CrumblingChain) {
    Cell(Row, Column) = 40007;
    CentreOn(Row, Column);
    std::vector<int> firstPassOf(100, -1);
    std::vector<int> breakPasses;
    for (int pass = 0; pass <= 230; ++pass) {
        if (pass == 10) ps.x = 2000;
        if (pass == 100) ps.deathCounter = 1;
        Pass();
        const int code = CellObjectCode(Cell(Row, Column));
        if (firstPassOf[code] < 0) firstPassOf[code] = pass;
        for (int slot : sounds.Take())
            if (slot == 14) breakPasses.push_back(pass);
    }
    EXPECT_EQ(0, firstPassOf[40]);
    EXPECT_EQ(1, firstPassOf[41]);
    EXPECT_EQ(200, firstPassOf[42]);
    EXPECT_EQ(205, firstPassOf[43]);
    EXPECT_EQ(210, firstPassOf[44]);
    EXPECT_EQ(215, firstPassOf[45]);
    EXPECT_EQ(220, firstPassOf[0]);
    EXPECT_EQ(std::vector<int>{200}, breakPasses);
    EXPECT_EQ(0, Timer(Row, Column));

    // Untouched, an intact block never starts; a block whose stage came from
    // the file runs from that stage.
    Cell(Row, Column) = 40000;
    Cell(Row, Column + 3) = 43000;
    for (int pass = 0; pass < 11; ++pass) Pass();
    EXPECT_EQ(40000, Cell(Row, Column));
    EXPECT_EQ(45000, Cell(Row, Column + 3));
    EXPECT_EQ(1, Timer(Row, Column + 3));
}

struct SpringStep {
    float x, vx;
    int wantCell;
    float wantVx;
    bool sound;
    float y = 198;
};

// A spring at row 5, column 10 is pressed pass by pass; each step sets the
// player's x and vx, runs one pass and checks the spring, vx and the sound.
TEST_F(Devices, WallSprings) {
    struct Case {
        const char* what;
        int cell;
        std::vector<SpringStep> steps;
    };
    // Pushing right: the box's left edge x + 2 goes into the cell from its
    // right edge at 440. Pushing left: x + 38 goes in from 400.
    const Case cases[] = {
        {"right: standing still is thrown after three passes", 37000,
         {{418, 0, 38000, 0, false}, {418, 0, 39000, 0, false}, {418, 0, 37000, 8, true}}},
        {"right: a fast hit throws straight back", 37000, {{430, -20, 37000, 20, true}}},
        {"right: thrown back at its own speed", 37000,
         {{418, -7, 38000, -7, false}, {418, -7, 39000, -7, false}, {418, -7, 37000, 7, true}}},
        {"right: shallow presses spring back silently, deep ones throw", 37000,
         {{430, -2, 38000, -2, false},
          {430, -2, 39000, -2, false},
          {430, -2, 37000, -2, false},
          {418, -2, 38000, -2, false},
          {418, -2, 39000, -2, false},
          {418, -2, 37000, 8, true}}},
        {"right: half compressed holds at 6 pixels deep", 37000,
         {{433, -1, 38000, -1, false}, {432, -1, 38000, -1, false}, {431.5f, -1, 39000, -1, false}}},
        {"right: moving away while compressed", 37000,
         {{418, 0, 38000, 0, false}, {418, 0, 39000, 0, false}, {418, 1, 39000, 1, true}}},
        {"right: relaxes once the player leaves its column", 37000,
         {{418, 0, 38000, 0, false},
          {418, 0, 39000, 0, false},
          {400, 0, 39000, 0, false, 100},  // above it, same column
          {300, 0, 38000, 0, false},
          {438, 0, 37000, 0, false},  // sharing the cell's right edge
          {300, 0, 37000, 0, false}}},
        {"left: a fast hit leaves it compressed", 49000,
         {{380, 20, 51000, -20, true}, {300, -20, 50000, -20, false}, {300, -20, 49000, -20, false},
          {300, -20, 49000, -20, false}}},
        {"left: standing still is thrown after three passes", 49000,
         {{382, 0, 50000, 0, false}, {382, 0, 51000, 0, false}, {382, 0, 49000, -8, true}}},
        {"left: thrown back at its own speed", 49000,
         {{382, 7, 50000, 7, false}, {382, 7, 51000, 7, false}, {382, 7, 49000, -7, true}}},
        {"left: shallow presses spring back silently", 49000,
         {{370, 2, 50000, 2, false}, {370, 2, 51000, 2, false}, {370, 2, 49000, 2, false}}},
        {"left: half compressed holds at 6 pixels deep", 49000,
         {{368, 1, 50000, 1, false}, {368, 1, 50000, 1, false}, {368.5f, 1, 51000, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cell(Row, Column) = c.cell;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const SpringStep& s = c.steps[k];
            SCOPED_TRACE(testing::Message() << "step " << k);
            ps.x = s.x;
            ps.y = s.y;
            ps.vx = s.vx;
            Pass();
            EXPECT_EQ(s.wantCell, Cell(Row, Column));
            EXPECT_EQ(s.wantVx, ps.vx);
            EXPECT_EQ(s.sound ? std::vector<int>{9} : std::vector<int>{}, sounds.Take());
        }
    }
}

// A gate is armed by the centre box, stays open while the player box
// overlaps it or shares an edge with it, and closes once the box is clear.
TEST_F(Devices, Gates) {
    Cell(Row, Column) = 46005;
    ps.y = 198;
    ps.x = 437;  // the player box overlaps, the centre box does not
    Pass();
    EXPECT_EQ(0, Timer(Row, Column));
    ps.x = 2000;
    Pass();
    EXPECT_EQ(46005, Cell(Row, Column));

    struct Step {
        float x, y;
        int deathCounter;
        int wantCell, wantTimer;
    };
    const Step steps[] = {
        {400, 198, 0, 46005, -1},   // armed
        {437, 198, 0, 46005, -1},   // still overlapping
        {438, 198, 0, 46005, -1},   // the box's left edge on the cell's right edge
        {400, 160, 0, 46005, -1},   // the box's bottom on the cell's top
        {400, 236, 1, 46005, -1},   // the box's top on the cell's bottom
        {438.5f, 198, 1, 47000, 0}, // clear: closes, also while dying
        {400, 198, 0, 47000, 0},    // closed for good
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y);
        ps.x = s.x;
        ps.y = s.y;
        ps.deathCounter = s.deathCounter;
        Pass();
        EXPECT_EQ(s.wantCell, Cell(Row, Column));
        EXPECT_EQ(s.wantTimer, Timer(Row, Column));
    }
}

TEST_F(Devices, CheckpointTakesSnapshots) {
    Cell(Row, Column) = 3007;
    CentreOn(Row, Column);
    const int alive[] = {1, 0, 1, 0, 1};
    for (int k = 0; k < 5; ++k) {
        coins[k].alive = alive[k];
        coins[k].savedAlive = 1;
    }
    coins[CoinCount - 1].alive = 1;
    items[0].alive = 0;
    items[0].savedAlive = 1;
    items[ItemCount - 1].alive = 1;
    ps.coinsGot = 25;
    ps.itemsKept = 2;
    ps.itemsGot = 3;
    ps.commandRuns = 7;
    Pass();
    EXPECT_EQ(4007, Cell(Row, Column));
    EXPECT_EQ(400.0f, ps.respawnX);
    EXPECT_EQ(200.0f, ps.respawnY);
    EXPECT_EQ(At(Row, Column), ps.checkpointCell);
    EXPECT_EQ(25, ps.coinsGotAtCheckpoint);
    EXPECT_EQ(2, ps.itemsGotAtCheckpoint);
    EXPECT_EQ(7, ps.commandRunsAtCheckpoint);
    for (int k = 0; k < CoinCount; ++k) EXPECT_EQ(coins[k].alive, coins[k].savedAlive) << "coin " << k;
    for (int k = 0; k < ItemCount; ++k) EXPECT_EQ(items[k].alive, items[k].savedAlive) << "item " << k;
    EXPECT_EQ(std::vector<int>{24}, sounds.Take());
    Pass();
    EXPECT_TRUE(sounds.Take().empty());
}

// Coins and items taken before the checkpoint stay taken at the respawn;
// those taken after it come back, in their slots.
TEST_F(Devices, CheckpointRestoresAtRespawn) {
    auto layout = [this] {
        std::fill(map.begin(), map.end(), 0);
        Cell(Row, 2) = 7000;   // coin 0, taken before the checkpoint
        Cell(Row, 5) = 9000;   // coin 1, taken after it
        Cell(Row, 30) = 8000;  // coin 2, never taken
        Cell(Row, 3) = 11000;  // item 0, before
        Cell(Row, 6) = 11000;  // item 1, after
        Cell(Row, Column) = 3000;
    };
    std::vector<StageObject> objects(ObjectCount);
    ClearTables(coins.data(), items.data(), objects.data());
    layout();
    ps = ScanMapOnEntry(ps, map.data(), timers.data(), coins.data(), items.data(), objects.data());
    auto visit = [this](int column) {
        CentreOn(Row, column);
        Pass();
        ps = CollectCoins(ps, coins.data());
        ps = CollectItems(ps, items.data());
    };
    visit(2);
    visit(3);
    visit(Column);
    visit(5);
    visit(6);
    EXPECT_EQ(21, ps.coinsGot);
    EXPECT_EQ(1, ps.coinsGotAtCheckpoint);
    EXPECT_EQ(1, ps.itemsGotAtCheckpoint);

    layout();
    ScanMapOnRespawn(map.data(), timers.data(), coins.data(), items.data(), objects.data());
    const int wantCoins[] = {0, 1, 1};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(wantCoins[k], coins[k].alive) << "coin " << k;
    EXPECT_EQ(0, items[0].alive);
    EXPECT_EQ(1, items[1].alive);
    EXPECT_EQ(200.0f, coins[1].x);
}

// The pass stays inside the map whatever its first cell and wherever the
// player is, right of the map, left of it or far above it.
TEST_F(CellStage, StaysInsideTheMap) {
    Cell(0, 0) = 10000;
    CentreOn(0, 0);
    const int firstCells[] = {INT_MIN, -5000, -1};
    for (int first : firstCells) {
        Cell(0, 0) = 10000;
        ps.lives = 3;
        ps = TouchCells(ps, map.data(), timers.data(), first, coins.data(), items.data());
        EXPECT_EQ(4, ps.lives) << first;
    }
    const int lateCells[] = {1, MapCells, MapCells + 7, INT_MAX};
    for (int first : lateCells) {
        Cell(0, 0) = 10000;
        ps.lives = 3;
        ps = TouchCells(ps, map.data(), timers.data(), first, coins.data(), items.data());
        EXPECT_EQ(3, ps.lives) << first;
    }

    // Every cell a checkpoint: only a position over the map takes one.
    struct Case {
        float x, y;
        int wantCell;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {40.0f * 1399, 198, At(5, 1399)}, {56000, 198, -1},  {1e9f, 198, -1}, {inf, 198, -1},
        {-37, 198, -1},                   {-1e9f, 198, -1},  {-inf, 198, -1}, {400, -1e9f, -1},
        {400, -20000, -1},                {400, 1e9f, -1},   {400, 438, At(11, 10)},
        {400, 475, -1},
        {std::nanf(""), 198, -1},         {400, std::nanf(""), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        std::fill(map.begin(), map.end(), 3000);
        ps.x = c.x;
        ps.y = c.y;
        ps.checkpointCell = -1;
        ps = TouchCells(ps, map.data(), timers.data(), 0, coins.data(), items.data());
        EXPECT_EQ(c.wantCell, ps.checkpointCell);
    }
}

// The pass that visits only the cells that can act gives exactly what the
// pass over every cell gives, on random maps with random players.
bool SameState(const PlayState& a, const PlayState& b) {
    // Byte for byte, so that NaN and -0 count, leaving out the padding after
    // the two byte-wide flags.
    const size_t head = offsetof(PlayState, moveActive) + 1, tail = offsetof(PlayState, hitCellV);
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    return std::memcmp(pa, pb, head) == 0 && std::memcmp(pa + tail, pb + tail, sizeof(PlayState) - tail) == 0;
}

struct World {
    std::vector<int> map, timers;
    std::vector<Coin> coins;
    std::vector<Item> items;
};

int RandomCell(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 99), code(1, 70), tile(0, 99);
    const int roll = pick(rng);
    if (roll < 55) return 0;
    if (roll < 65) return tile(rng);
    if (roll < 67) return -(code(rng) * 1000 + tile(rng));
    if (roll < 85) return (37 + pick(rng) % 15) * 1000 + (pick(rng) < 70 ? 0 : tile(rng));
    return code(rng) * 1000 + (pick(rng) < 50 ? 0 : pick(rng) * 10 + tile(rng) % 10);
}

int RandomTimer(std::mt19937& rng, int cell) {
    std::uniform_int_distribution<int> pick(0, 9);
    switch (CellObjectCode(cell)) {
    case 40: return pick(rng) < 5 ? 0 : 1;
    case 41: return std::uniform_int_distribution<int>(0, 199)(rng);
    case 42: case 43: case 44: case 45: return pick(rng) % 6;
    case 46: return pick(rng) < 5 ? 0 : -1;
    default: return 0;
    }
}

float RandomSpeed(std::mt19937& rng) {
    static const float special[] = {0, 0.1f, -0.1f, 3, -3, 4, 6, -6, 8, -8, 19, -19, 20, -20, 0.5f, -0.5f};
    std::uniform_int_distribution<int> pick(0, 3);
    if (pick(rng) == 0) return std::uniform_real_distribution<float>(-30, 30)(rng);
    return special[std::uniform_int_distribution<int>(0, 15)(rng)];
}

void RandomPlayer(std::mt19937& rng, const World& w, PlayState& ps) {
    std::uniform_int_distribution<int> pick(0, 19);
    std::uniform_real_distribution<float> offset(-45, 45);
    const int roll = pick(rng);
    if (roll < 14) {
        // Near some cell with an object code, or on an exact edge of it.
        int i = std::uniform_int_distribution<int>(0, MapCells - 1)(rng);
        for (int tries = 0; tries < 50 && CellObjectCode(w.map[i]) == 0; ++tries)
            i = std::uniform_int_distribution<int>(0, MapCells - 1)(rng);
        const float cx = (float)(40 * (i % MapColumns)), cy = (float)(40 * (i / MapColumns));
        const bool edge = pick(rng) < 6;
        ps.x = cx + (edge ? (float)(std::uniform_int_distribution<int>(-40, 40)(rng)) : offset(rng));
        ps.y = cy + (edge ? (float)(std::uniform_int_distribution<int>(-44, 40)(rng)) : offset(rng));
    } else if (roll < 17) {
        ps.x = std::uniform_real_distribution<float>(-100, 56100)(rng);
        ps.y = std::uniform_real_distribution<float>(-100, 600)(rng);
    } else {
        static const float far[] = {1e9f, -1e9f, 56000, 55999.5f, -40, 1e30f, -30000, 100000};
        ps.x = far[pick(rng) % 8];
        ps.y = far[pick(rng) % 8];
    }
    ps.vx = RandomSpeed(rng);
    ps.vy = RandomSpeed(rng);
    const int prev = pick(rng);
    ps.prevVx = prev < 6 ? ps.vx : prev < 10 ? (ps.vx > 0 ? ps.vx + 0.1f : ps.vx - 0.1f) : RandomSpeed(rng);
    ps.spinSpeed = pick(rng) < 8 ? 0 : 10;
    ps.deathCounter = pick(rng) < 16 ? 0 : 1 + pick(rng);
    ps.goalCounter = pick(rng) < 16 ? 0 : 1 + pick(rng);
    ps.boostApplied = pick(rng) < 15 ? 0 : 1;
    ps.speedPanelApplied = pick(rng) < 15 ? 0 : 1;
    ps.flowKind = pick(rng) < 14 ? 0 : pick(rng) % 4;
}

std::vector<int> RunPass(bool everyCell, PlayState& ps, World& w, int firstCell) {
    cellstest::SoundLog log;
    auto pass = everyCell ? &TouchCellsEveryCell : &TouchCells;
    ps = pass(ps, w.map.data(), w.timers.data(), firstCell, w.coins.data(), w.items.data());
    return log.Take();
}

TEST(CellPass, VisitingOnlyCellsThatActMatchesEveryCell) {
    std::mt19937 rng(20261219);
    PlayState start;
    std::memset(&start, 0, sizeof start);
    start = NewPlayState(start);
    int effects = 0, soundsHeard = 0;
    for (int m = 0; m < 120; ++m) {
        World w{std::vector<int>(MapCells), std::vector<int>(MapCells), std::vector<Coin>(CoinCount),
                std::vector<Item>(ItemCount)};
        for (int i = 0; i < MapCells; ++i) {
            w.map[i] = RandomCell(rng);
            w.timers[i] = RandomTimer(rng, w.map[i]);
        }
        for (Coin& c : w.coins) c.alive = (int)(rng() % 2);
        for (Item& it : w.items) it.alive = (int)(rng() % 2);
        World fast = w;
        for (int p = 0; p < 25; ++p) {
            PlayState a = start;
            RandomPlayer(rng, w, a);
            PlayState b = a;
            const int firstCell = rng() % 8 == 0 ? (int)(rng() % MapCells) : 0;
            // A few passes in a row, the player drifting by its speed.
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(testing::Message() << "map " << m << " player " << p << " pass " << k);
                const PlayState before = a;
                const std::vector<int> reference = RunPass(true, a, w, firstCell);
                const std::vector<int> visited = RunPass(false, b, fast, firstCell);
                ASSERT_EQ(reference, visited);
                ASSERT_TRUE(SameState(a, b));
                ASSERT_EQ(w.map, fast.map);
                ASSERT_EQ(w.timers, fast.timers);
                ASSERT_EQ(0, std::memcmp(w.coins.data(), fast.coins.data(), sizeof(Coin) * CoinCount));
                ASSERT_EQ(0, std::memcmp(w.items.data(), fast.items.data(), sizeof(Item) * ItemCount));
                soundsHeard += (int)reference.size();
                if (!SameState(before, a)) ++effects;
                if (std::isfinite(a.vx)) a.x = a.x + a.vx;
                b.x = a.x;
                // Between passes the stage can be read again or the drawing
                // animate a cell: the same writes to both maps.
                if (rng() % 4 == 0) {
                    for (int n = (int)(rng() % 3); n >= 0; --n) {
                        const int i = (int)(rng() % MapCells);
                        fast.map[i] = w.map[i] = RandomCell(rng);
                        fast.timers[i] = w.timers[i] = 0;
                    }
                }
            }
        }
    }
    // The random players must have met the devices often enough to matter.
    EXPECT_GT(effects, 500);
    EXPECT_GT(soundsHeard, 1000);
}

}  // namespace
