/*
 * Checks how a map cell's number splits into an object code and a tile, and how scanning a map
 * turns those codes into coins, items, objects and a start point. Each scan test writes codes into
 * a zeroed map, runs the entry scan, then reads the map, tables and play state it left. The scan
 * consumes the codes it acts on, so a map must be loaded again before a respawn scan can find
 * them. Table slots fill in map order, row by row from the left, which lets the tests predict the
 * slot of each cell.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace {

using namespace Stage;

TEST(StageCells, PartsAndSolidity) {
    struct Case {
        int cell, code, tile;
        bool solid, passThrough;
    };
    // The code is the cell divided by 1000 and the tile is the last two digits, so 8107 gives code
    // 8 and tile 7, and 300 gives tile 0 and is not solid. Division truncates toward zero, hence
    // -7 and -5 for -7005. Solidity does not follow from the tile alone: 1000 is solid with tile
    // 0, while 2000 is not. Pass-through is separate from solid, as 14000 and 15003 show.
    const Case cases[] = {
        {0, 0, 0, false, false},      {7, 0, 7, true, false},         {8107, 8, 7, true, false},
        {300, 0, 0, false, false},    {1000, 1, 0, true, false},      {2000, 2, 0, false, false},
        {16000, 16, 0, true, false},  {24000, 24, 0, false, false},   {25000, 25, 0, true, false},
        {30000, 30, 0, true, false},  {31000, 31, 0, false, false},   {40000, 40, 0, true, false},
        {41000, 41, 0, true, false},  {42000, 42, 0, false, false},   {46000, 46, 0, false, false},
        {47000, 47, 0, true, false},  {14000, 14, 0, false, true},    {15003, 15, 3, true, true},
        {48099, 48, 99, true, false}, {-7005, -7, -5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(c.code, CellObjectCode(c.cell));
        EXPECT_EQ(c.tile, CellTile(c.cell));
        EXPECT_EQ(c.solid, IsSolidCell(c.cell));
        EXPECT_EQ(c.passThrough, IsPassThroughCell(c.cell));
    }
}

// A map, its timers and tables, as the stage-play scene keeps them.
class MapScan : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(map, 0, sizeof map);
        // Nonzero timers and 0x55 bytes in the tables make any field that clearing or scanning
        // leaves unwritten show up, where zeroed memory would hide it.
        for (int& t : timers) t = 9;
        std::memset(coins, 0x55, sizeof coins);
        std::memset(items, 0x55, sizeof items);
        std::memset(objects, 0x55, sizeof objects);
        ClearTables(coins, items, objects);
        PlayState blank;
        std::memset(&blank, 0, sizeof blank);
        state = NewPlayState(blank);
    }
    // Row-major index without a range check; Cell(1, 0) is 1400, the cell right after the end of
    // row 0.
    static int Cell(int row, int column) { return row * MapColumns + column; }
    void Enter() { state = ScanMapOnEntry(state, map, timers, coins, items, objects); }
    // Takes no play state, unlike the entry scan, so it cannot change totals or the respawn point.
    void Respawn() { ScanMapOnRespawn(map, timers, coins, items, objects); }

    int map[MapCells];
    int timers[MapCells];
    Coin coins[CoinCount];
    Item items[ItemCount];
    StageObject objects[ObjectCount];
    PlayState state;
};

// Clearing resets the live and saved flags, the frame, the kind and the speeds, but not positions
// or a coin's tick. Code that reads a cleared slot must go by its flags, since old coordinates are
// still there.
TEST_F(MapScan, ClearingLeavesPositionsAndTicks) {
    coins[3].x = 12;
    coins[3].tick = 4;
    coins[3].alive = coins[3].frame = 1;
    objects[7].x = 5;
    objects[7].a = 2;
    objects[7].kind = 3;
    items[2].y = 6;
    items[2].savedAlive = 1;
    ClearTables(coins, items, objects);
    EXPECT_EQ(12, coins[3].x);
    EXPECT_EQ(4, coins[3].tick);
    EXPECT_EQ(0, coins[3].alive);
    EXPECT_EQ(0, coins[3].frame);
    EXPECT_EQ(5, objects[7].x);
    EXPECT_EQ(0, objects[7].a);
    EXPECT_EQ(0, objects[7].kind);
    EXPECT_EQ(6, items[2].y);
    EXPECT_EQ(0, items[2].savedAlive);
}

TEST_F(MapScan, EntryTakesCoinsItemsAndStart) {
    map[Cell(0, 1)] = 7000;   // yellow coin, no tile
    map[Cell(2, 3)] = 8007;   // red coin over tile 7
    map[Cell(11, 1399)] = 9123;  // blue coin over tile 23, hundreds digit kept
    map[Cell(5, 10)] = 11004; // item over tile 4
    map[Cell(6, 20)] = 12005; // start over tile 5: both go
    map[Cell(1, 1)] = 4005;   // a taken checkpoint stays as it is
    map[Cell(1, 2)] = 77000;  // an object code without a meaning stays
    map[Cell(1, 3)] = -7005;
    Enter();

    EXPECT_EQ(0, map[Cell(0, 1)]);
    EXPECT_EQ(7, map[Cell(2, 3)]);
    // Only the thousands are removed, 9123 - 9 * 1000 = 123, although CellTile would report 23 for
    // this cell.
    EXPECT_EQ(123, map[Cell(11, 1399)]);
    EXPECT_EQ(4, map[Cell(5, 10)]);
    EXPECT_EQ(0, map[Cell(6, 20)]);
    EXPECT_EQ(4005, map[Cell(1, 1)]);
    EXPECT_EQ(77000, map[Cell(1, 2)]);
    EXPECT_EQ(-7005, map[Cell(1, 3)]);

    struct Want {
        float x, y;
        int frame;
    };
    // Positions are 40 pixels per cell: column 1399 gives x 55960 and row 11 gives y 440. The
    // starting frame tells the colours apart.
    const Want want[] = {{40, 0, 1}, {120, 80, 7}, {55960, 440, 13}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i].x, coins[i].x);
        EXPECT_EQ(want[i].y, coins[i].y);
        EXPECT_EQ(1, coins[i].alive);
        EXPECT_EQ(1, coins[i].savedAlive);
        EXPECT_EQ(want[i].frame, coins[i].frame);
        EXPECT_EQ(0, coins[i].tick);
    }
    EXPECT_EQ(0, coins[3].alive);
    // Yellow counts 1, red 5 and blue 20, so the total is a value and not a number of coins.
    EXPECT_EQ(26, state.coinsTotal);

    EXPECT_EQ(400, items[0].x);
    EXPECT_EQ(200, items[0].y);
    EXPECT_EQ(1, items[0].alive);
    EXPECT_EQ(1, items[0].savedAlive);
    EXPECT_EQ(0, items[1].alive);
    EXPECT_EQ(1, state.itemsTotal);

    EXPECT_EQ(800, state.respawnX);
    EXPECT_EQ(240, state.respawnY);
    EXPECT_EQ(800, state.x);
    EXPECT_EQ(240, state.y);
    // ASSERT stops at the first timer left over, so a failed clear does not print a message for
    // each cell.
    for (int i = 0; i < MapCells; ++i) ASSERT_EQ(0, timers[i]) << i;
}

TEST_F(MapScan, EachSpawnCode) {
    struct Case {
        int code, kind;
        float a, b;
        bool centreAB, keepsAB, resetsAnim;
    };
    // centreAB kinds store their spawn point in a and b, keepsAB kinds leave both as the slot had
    // them, and the others get the listed values.
    const Case cases[] = {
        {73, 1, 0, 0, false, false, false},    {74, 2, 0, 0, false, false, false},
        {75, 3, 0, 0, true, false, false},     {76, 4, 0, 0, false, true, false},
        {85, 5, 0, 0, false, false, false},    {86, 6, 0, 0, false, false, false},
        {87, 7, 0, 0, true, false, false},     {88, 8, 0, 0, false, true, false},
        {97, 9, 1.2f, 0, false, false, false}, {98, 10, 0, 1.2f, false, false, false},
        {99, 11, 0, 0, true, false, false},    {109, 9, -1.2f, 0, false, false, false},
        {110, 10, 0, -1.2f, false, false, false}, {111, 15, 0, 0, true, false, false},
        {121, 17, 0, 0, false, false, true},   {122, 18, 0, 0, false, false, true},
        {123, 19, 0, 0, false, false, true},   {124, 20, 0, 0, false, false, true},
        {133, 21, 0, 0, true, false, true},    {134, 22, 0, 0, true, false, true},
    };
    int n = 0;
    // One cell per case, two columns apart on a single row, so objects[i] belongs to cases[i]. The
    // added 9 is a tile that must survive the scan.
    for (const Case& c : cases) map[Cell(3, 100 + 2 * n++)] = c.code * 1000 + 9;
    for (int i = 0; i < n; ++i) {
        // Set after SetUp has cleared the tables and before the scan, so a surviving 77 or 5
        // proves the scan left that field alone.
        objects[i].a = objects[i].b = 77;  // what a slot held before
        objects[i].anim = 5;
        objects[i].timer = 3;
    }
    map[Cell(4, 4)] = 77000;  // inside the spawn range but no spawn code
    Enter();
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.code);
        float cx = 40.0f * (100 + 2 * i), cy = 120;
        EXPECT_EQ(9, map[Cell(3, 100 + 2 * i)]);
        EXPECT_EQ(1, objects[i].active);
        EXPECT_EQ(c.kind, objects[i].kind);
        EXPECT_EQ(0, objects[i].timer);
        EXPECT_EQ(cx, objects[i].x);
        EXPECT_EQ(cy, objects[i].y);
        EXPECT_EQ(c.keepsAB ? 77 : c.centreAB ? cx : c.a, objects[i].a);
        EXPECT_EQ(c.keepsAB ? 77 : c.centreAB ? cy : c.b, objects[i].b);
        EXPECT_EQ(c.resetsAnim ? 0 : 5, objects[i].anim);
    }
    // The unknown code 77 took no slot.
    EXPECT_EQ(0, objects[n].active);
    EXPECT_EQ(77000, map[Cell(4, 4)]);
}

TEST_F(MapScan, FullTablesReuseTheirLastEntry) {
    for (int i = 0; i < 201; ++i) map[i] = 7000;          // 201 yellow coins
    map[200] = 9000;                                       // the last one blue
    for (int i = 0; i < 12; ++i) map[1400 + i] = 11000;    // 12 items
    for (int i = 0; i < 502; ++i) map[2800 + i] = 73000;   // 502 walkers
    map[2800 + 501] = 98000;
    Enter();
    // The coin total goes on counting past the table's 200 slots, whereas the item total below
    // stops at 10.
    EXPECT_EQ(200 * 1 + 20, state.coinsTotal);  // every coin cell counts
    EXPECT_EQ(13, coins[199].frame);
    // Cell 200 is the 201st coin and overwrites slot 199: 200 * 40 = 8000.
    EXPECT_EQ(8000, coins[199].x);
    EXPECT_EQ(1, coins[198].frame);
    EXPECT_EQ(10, state.itemsTotal);
    // The twelfth item, in column 11 of row 1, ends up in the tenth slot.
    EXPECT_EQ(440, items[9].x);
    EXPECT_EQ(40, items[9].y);
    EXPECT_EQ(10, objects[499].kind);
    EXPECT_EQ(1, objects[498].kind);
}

TEST_F(MapScan, StartPointRules) {
    Enter();  // no start cell: the new attempt's point
    EXPECT_EQ(80, state.respawnX);
    EXPECT_EQ(0, state.respawnY);
    EXPECT_EQ(80, state.x);
    EXPECT_EQ(0, state.y);

    map[Cell(2, 2)] = 12000;
    map[Cell(5, 7)] = 12001;
    Enter();
    // Column 7 and row 5 give (280, 200), replacing (80, 80) from the earlier start; both cells
    // are emptied.
    EXPECT_EQ(280, state.respawnX);  // the last start in map order
    EXPECT_EQ(200, state.respawnY);
    EXPECT_EQ(0, map[Cell(2, 2)]);
    EXPECT_EQ(0, map[Cell(5, 7)]);
}

// Coins and items return according to savedAlive, which is matched to a cell by slot order. The
// reloaded map must therefore list them in the same order, and a coin that stays collected still
// uses up its slot.
TEST_F(MapScan, RespawnBringsBackWhatTheCheckpointHad) {
    const int stageFile[] = {7000, 8000, 11000, 11000, 12000, 73000, 97000, 121000};
    auto load = [&] {
        for (int i = 0; i < 8; ++i) map[i] = stageFile[i];
    };
    load();
    Enter();
    state.coinsTotal = 1234;
    // Coin 0 and item 0 collected before the checkpoint, coin 1 and item 1
    // after it; the objects have moved since.
    coins[0].alive = coins[0].savedAlive = 0;
    coins[1].alive = 0;
    coins[1].tick = 3;
    coins[1].frame = 9;
    items[0].alive = items[0].savedAlive = 0;
    items[1].alive = 0;
    for (int i = 0; i < 3; ++i) {
        objects[i].x += 100;
        objects[i].a = 5;
        objects[i].b = 6;
        objects[i].anim = 4;
        objects[i].timer = 8;
        objects[i].active = 0;
    }
    state.respawnX = 999;
    // The entry scan stripped the codes from the map, so without this reload the respawn scan
    // would find nothing to restore.
    load();
    for (int& t : timers) t = 3;
    Respawn();

    EXPECT_EQ(0, coins[0].alive);
    EXPECT_EQ(1, coins[1].alive);
    EXPECT_EQ(0, coins[1].tick);
    EXPECT_EQ(7, coins[1].frame);
    EXPECT_EQ(40, coins[1].x);
    EXPECT_EQ(0, items[0].alive);
    EXPECT_EQ(1, items[1].alive);
    EXPECT_EQ(120, items[1].x);
    EXPECT_EQ(0, map[4]);
    EXPECT_EQ(999, state.respawnX);
    EXPECT_EQ(1234, state.coinsTotal);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Objects have no saved flag here: all three come back active at their spawn cells, x 200,
        // 240 and 280.
        EXPECT_EQ(1, objects[i].active);
        EXPECT_EQ(0, objects[i].timer);
        EXPECT_EQ(40.0f * (5 + i), objects[i].x);
    }
    EXPECT_EQ(5, objects[0].a);  // a walker keeps its speeds
    EXPECT_EQ(6, objects[0].b);
    EXPECT_EQ(4, objects[0].anim);
    EXPECT_EQ(1.2f, objects[1].a);  // a mover starts again
    EXPECT_EQ(0, objects[1].b);
    EXPECT_EQ(0, objects[2].anim);
    EXPECT_EQ(0, timers[100]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0, map[i]) << i;
}

}  // namespace
