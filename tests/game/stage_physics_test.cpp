// The player's movement on its own: the hit search, the responses to a hit,
// friction and the speed limit, the horizontal move and the camera, the look
// offset and falling out of the stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/StageMap.h"
#include "game/stage/Physics.h"
#include "game/stage/Scene.h"

namespace {

using namespace Stage;

// Cells are stored row after row and measure 40 x 40 pixels, so cell (row, column) has its top
// left corner at x = 40 x column, y = 40 x row.
int Cell(int row, int column) { return row * MapColumns + column; }

// Gives a player whose box has its top left corner at (x, y). The struct handed to NewPlayState is
// cleared first, so no indeterminate value can get into a test.
PlayState At(float x, float y) {
    PlayState blank;
    std::memset(&blank, 0, sizeof blank);
    PlayState ps = NewPlayState(blank);
    ps.x = x;
    ps.y = y;
    return ps;
}

// The search as the rule reads: every cell in index order.
int FullSearch(const std::vector<int>& map, float x, float y, int firstCell) {
    // A negative first cell counts as 0, and one at or past MapCells leaves nothing to search and
    // gives -1.
    for (int i = firstCell < 0 ? 0 : firstCell; i < MapCells; ++i) {
        const int r = i / MapColumns, c = i % MapColumns;
        if (!IsSolidCell(map[(size_t)i]) || IsPassThroughCell(map[(size_t)i])) continue;
        // The box counts from x + 2 to x + 38, and touching edges are no hit. For column 10, x =
        // 362 gives 400 < 400 and misses, while 362.5 gives 400 < 400.5 and hits. A NaN position
        // makes the comparisons false, so it hits nothing.
        const bool h = (float)(40 * c + 40) > x + 2.0f && (float)(40 * c) < x + 38.0f;
        // Vertically the box counts from y + 4 to y + 40. Row 0 is treated as reaching up to
        // -20000, so its solid cells also stop a box far above the screen.
        const bool v = r == 0 ? 40.0f > y + 4.0f && y + 40.0f > -20000.0f
                              : (float)(40 * r + 40) > y + 4.0f && (float)(40 * r) < y + 40.0f;
        // The first match in index order wins: the upper row first, then the left column within
        // it.
        if (h && v) return i;
    }
    return -1;
}

// The map lives on the heap at its exact size, so that a read outside it is
// caught by the sanitizer build.
class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        // Assigning the same size again clears the cells, which lets the tests call SetUp between
        // cases. lookIdleTimer is reset too because it is a global that LookStep changes.
        map.assign(MapCells, 0);
        lookIdleTimer = 0;
    }
    int Find(float x, float y, int firstCell = 0) { return FindHitCell(At(x, y), map.data(), firstCell); }
    std::vector<int> map;
};

TEST_F(Physics, HitSearch) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // index, value
        float x, y;
        int expected;
    };
    // Cell (5, 10) spans x 400 to 440 and y 200 to 240.
    const int c510 = Cell(5, 10);
    // The edge cases come in pairs, one exactly on the limit and one a fraction inside. For the
    // top edge, y = 236 gives 240 > 240 and misses, while 235.5 gives 240 > 239.5 and hits. Where
    // two cells overlap the box, the lower index is expected: (5, 11) comes before (6, 10)
    // although it lies further right.
    const Case cases[] = {
        {"right edge on the cell's left edge", {{c510, 1}}, 362, 190, -1},
        {"right edge just inside", {{c510, 1}}, 362.5f, 190, c510},
        {"left edge on the cell's right edge", {{c510, 1}}, 438, 190, -1},
        {"left edge just inside", {{c510, 1}}, 437.75f, 190, c510},
        {"bottom on the cell's top", {{c510, 1}}, 400, 160, -1},
        {"bottom just inside", {{c510, 1}}, 400, 160.25f, c510},
        {"top on the cell's bottom", {{c510, 1}}, 400, 236, -1},
        {"top just inside", {{c510, 1}}, 400, 235.5f, c510},
        {"pass-through 14 with a tile", {{c510, 14003}}, 400, 200, -1},
        {"pass-through 15 with a tile", {{c510, 15003}}, 400, 200, -1},
        {"a solid code without a tile", {{c510, 47000}}, 400, 200, c510},
        {"a code that is not solid", {{c510, 2000}}, 400, 200, -1},
        {"two in a row: the left one", {{c510 + 1, 1}, {c510, 1}}, 420, 200, c510},
        {"two in a column: the upper one", {{c510 + MapColumns, 1}, {c510, 1}}, 400, 220, c510},
        {"the upper row before the left column", {{Cell(6, 10), 1}, {Cell(5, 11), 1}}, 420, 220, Cell(5, 11)},
        {"past a pass-through cell to the next", {{c510, 15003}, {c510 + 1, 1}}, 420, 200, c510 + 1},
        {"row 0 stops a box far above the stage", {{Cell(0, 2), 1}}, 80, -5000, Cell(0, 2)},
        {"row 0: bottom edge at -20000", {{Cell(0, 2), 1}}, 80, -20040, -1},
        {"row 0: bottom edge just below -20000", {{Cell(0, 2), 1}}, 80, -20039.5f, Cell(0, 2)},
        {"row 0 on its own edge", {{Cell(0, 2), 1}}, 80, 36, -1},
        {"row 1 does not stop a box above the stage", {{Cell(1, 2), 1}}, 80, -5000, -1},
        {"the last cell of the map", {{MapCells - 1, 1}}, 55962, 440, MapCells - 1},
        {"the first cell of the map", {{0, 1}}, -37.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [i, value] : c.cells) map[(size_t)i] = value;
        EXPECT_EQ(c.expected, Find(c.x, c.y));
        // FullSearch is held to the same table, since the random comparison further down relies on
        // it as the reference.
        EXPECT_EQ(c.expected, FullSearch(map, c.x, c.y, 0));
    }
}

// The first cell is itself part of the search. At y = 220 the box overlaps rows 5 and 6, so
// starting one past (5, 10) finds (6, 10) instead.
TEST_F(Physics, HitSearchFromAFirstCell) {
    map[(size_t)Cell(5, 10)] = 1;
    map[(size_t)Cell(6, 10)] = 1;
    EXPECT_EQ(Cell(5, 10), Find(400, 220, -7));
    EXPECT_EQ(Cell(5, 10), Find(400, 220, Cell(5, 10)));
    EXPECT_EQ(Cell(6, 10), Find(400, 220, Cell(5, 10) + 1));
    EXPECT_EQ(-1, Find(400, 220, MapCells));
}

// Wherever the player has got to (there is no right edge, and a throw can
// send the box far above the screen), the search reads only the map's cells.
TEST_F(Physics, HitSearchFromPositionsOutsideTheMap) {
    // With each cell solid, a result of -1 can come only from the position.
    for (int& c : map) c = 1;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        int expected;
    };
    // The map's right edge is at 56000: at x = 55998 the last column just fails with 56000 >
    // 56000, and at 55961 it is hit. Infinities, NaN and 3e38 are included because turning such a
    // value into an int column number is undefined.
    const Case cases[] = {
        {55998, 400, -1},         {56000, 400, -1},      {1e9f, 400, -1},       {3e38f, 400, -1},
        {inf, 400, -1},           {-inf, 400, -1},       {-1e9f, 400, -1},      {-38, 400, -1},
        {nan, 400, -1},           {400, nan, -1},        {400, 1e9f, -1},       {400, 480, -1},
        {400, -1e30f, -1},        {400, -inf, -1},       {55961, 400, Cell(10, 1399)},
        {400, -1e4f, Cell(0, 10)}, {-37, 400, Cell(10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(c.expected, Find(c.x, c.y));
        EXPECT_EQ(c.expected, FullSearch(map, c.x, c.y, 0));
    }
}

// The search looks only at the columns next to the box; over many random
// maps and positions it finds exactly what the search of every cell finds.
TEST_F(Physics, HitSearchMatchesTheFullSearch) {
    // The fixed seed repeats the same maps and positions from run to run, so a failure can be met
    // again.
    std::mt19937 random(20261219);
    const int values[] = {1, 7, 99, 1000, 2000, 14003, 15000, 15007, 16000, 25000, 31000, 40000, 41000,
                          42000, 47000, 46000, 8107, 300, -5, -7005};
    int hits = 0;
    for (int m = 0; m < 40; ++m) {
        SetUp();
        const int density = 2 + (int)(random() % 30);  // percent
        for (int i = 0; i < MapCells; ++i)
            if ((int)(random() % 100) < density) map[(size_t)i] = values[random() % (sizeof values / sizeof *values)];
        for (int p = 0; p < 250; ++p) {
            // Often right at or next to a cell edge, sometimes anywhere.
            const float offsets[] = {0, 2, -2, 38, -38, 0.25f, -0.25f, 1.999f, 37.75f, 20};
            // Starts from cell edges between -40 and 56000, so the column just left of the map and
            // the edge on its right are met as well.
            float x = (float)(40 * (int)(random() % 1402) - 40) + offsets[random() % 10];
            float y = (float)(40 * (int)(random() % 14) - 60) + offsets[random() % 10];
            // Every tenth box lies above the stage, as far up as -29999, on both sides of the
            // -20000 limit of row 0.
            if (p % 10 == 0) y = -(float)(random() % 30000);
            // Steps of a sixteenth from -1000 to almost 124000, most of them far from a cell edge
            // and many beyond the map.
            if (p % 17 == 0) x = (float)(random() % 2000000) / 16.0f - 1000.0f;
            // One search in five starts at a random cell, to cover starts in mid-row and below the
            // box.
            const int first = p % 5 == 0 ? (int)(random() % MapCells) : 0;
            const int expected = FullSearch(map, x, y, first);
            hits += expected != -1;
            ASSERT_EQ(expected, Find(x, y, first)) << "map " << m << " at " << x << ", " << y << " from " << first;
        }
    }
    EXPECT_GT(hits, 1000);  // the positions did meet cells
}

TEST_F(Physics, ResponsesToAVerticalHit) {
    struct Case {
        const char* name;
        int row;
        float y, vy;
        int flowKind;
        float yAfter, vyAfter;
    };
    // A negative vy is a fall. Landing on row 11 puts y at 440 - 40 = 400 and turns the speed by
    // -0.3, so -10 becomes 3. A ceiling puts y 4 pixels above the cell's lower edge, 160 - 4 = 156
    // for row 3, and turns it by -0.2. With flowKind 2 a slow rise in the upper half of the cell
    // also lands, one pixel higher at 399.
    const Case cases[] = {
        {"landing", 11, 405, -10, 0, 400, 3},
        {"landing with a small speed", 11, 400.2f, -0.2f, 0, 400, -0.2f * -0.3f},
        {"ceiling", 3, 150, 6, 0, 156, -1.2f},
        {"updraft landing", 11, 405, 0.5f, 2, 399, 0.5f * -0.3f},
        {"updraft, too fast: ceiling", 11, 405, 1, 2, 476, -0.2f},
        {"updraft, below the cell's middle: ceiling", 11, 460, 0.5f, 2, 476, 0.5f * -0.2f},
        {"rising without an updraft: ceiling", 11, 405, 0.5f, 3, 476, 0.5f * -0.2f},
        {"no vertical speed", 11, 405, 0, 0, 405, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayState ps = At(100, c.y);
        ps.vy = c.vy;
        ps.flowKind = c.flowKind;
        // Starts at 1 because a hit has to clear it, even where the speed is 0 and nothing else
        // changes. Without a hit, as in the last part of the test, it stays 1.
        ps.inUpdraft = 1;
        ps.hitCellV = Cell(c.row, 2);
        ps = RespondToVerticalHit(ps);
        EXPECT_EQ(c.yAfter, ps.y);
        EXPECT_EQ(c.vyAfter, ps.vy);
        EXPECT_EQ(0, ps.inUpdraft);
    }
    PlayState ps = At(100, 405);
    ps.vy = -3;
    ps.inUpdraft = 1;
    ps.hitCellV = -1;
    ps = RespondToVerticalHit(ps);
    EXPECT_EQ(405, ps.y);
    EXPECT_EQ(1, ps.inUpdraft);
}

// A player at rest is not still: gravity takes 0.2 from vy, the small fall meets the floor, and
// the landing puts y back to 400. vy goes 0.06, 0.042 and so on, so the floor is found anew in
// each frame. It is no wall, since the box's lower edge only touches it.
TEST_F(Physics, StandingOnAFloorFindsItEveryFrame) {
    for (int c = 0; c < MapColumns; ++c) map[(size_t)Cell(11, c)] = 1;
    PlayState ps = At(120, 400);
    static int timers[MapCells];
    static Coin coins[CoinCount];
    static Item items[ItemCount];
    float vy = 0;
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        ps = MovePlayer(ps, map.data(), timers, coins, items);
        EXPECT_EQ(Cell(11, 3), ps.hitCellV);
        EXPECT_EQ(-1, ps.hitCellH);
        EXPECT_EQ(400, ps.y);
        // Kept in a float of its own so that the expected value is rounded after each operation,
        // as the exact comparison needs.
        float t = vy - 0.2f;
        vy = t * -0.3f;
        EXPECT_EQ(vy, ps.vy);
    }
}

TEST_F(Physics, FrictionAndTheSpeedLimit) {
    struct Case {
        float vx, after;
    };
    // Friction takes 0.1 towards zero, and a speed as small as 0.15 becomes 0 at once, not 0.05.
    // The limit of 28 is applied afterwards: 28.2 gives 28.1 and then 28, where the other order
    // would end at 27.9.
    const Case cases[] = {{0, 0},         {0.15f, 0},        {-0.15f, 0},      {0.05f, 0},
                          {1, 1 - 0.1f},  {-1, -1 + 0.1f},   {30, 28},         {-30, -28},
                          {28.05f, 28.05f - 0.1f}, {28.2f, 28}, {-28.05f, -28.05f + 0.1f}, {4, 4 - 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        PlayState ps = At(0, 0);
        ps.vx = c.vx;
        EXPECT_EQ(c.after, ApplyFriction(ps).vx);
    }
}

TEST_F(Physics, HorizontalMoveCameraAndWalls) {
    static int timers[MapCells];
    static Coin coins[CoinCount];
    static Item items[ItemCount];
    // The stage's left edge holds the box without touching the speed.
    PlayState ps = At(10, 100);
    // Friction makes this -11.9, which would carry the box from 10 to -1.9; x is held at 0 while
    // the speed stays.
    ps.vx = -12;
    ps = MovePlayer(ps, map.data(), timers, coins, items);
    EXPECT_EQ(0, ps.x);
    EXPECT_EQ(-12 + 0.1f, ps.vx);
    EXPECT_EQ(0, ps.scrollX);
    // The camera follows 80 pixels behind; no right limit.
    ps = At(60000, 100);
    ps.vx = 2;
    ps = MovePlayer(ps, map.data(), timers, coins, items);
    EXPECT_EQ(60000 + (2 - 0.1f), ps.x);
    EXPECT_EQ(ps.x - 80, ps.scrollX);
    EXPECT_EQ(-1, ps.hitCellH);

    // A wall in column 10: met from the left it pushes the box to column 9,
    // from the right to column 11, and throws the speed back.
    for (int r = 0; r < MapRows; ++r) map[(size_t)Cell(r, 10)] = 1;
    // The box moves by 9.9 to 364.9, so its right side at 402.9 is inside the wall. It goes back
    // to 400 - 40 = 360, and the speed becomes 9.9 x -0.6 = -5.94.
    ps = At(355, 100);
    ps.vx = 10;
    ps = MovePlayer(ps, map.data(), timers, coins, items);
    EXPECT_EQ(Cell(2, 10), ps.hitCellH);  // the box spans rows 2 and 3
    EXPECT_EQ(360, ps.x);
    EXPECT_EQ((10 - 0.1f) * -0.6f, ps.vx);
    ps = At(445, 100);
    ps.vx = -10;
    ps = MovePlayer(ps, map.data(), timers, coins, items);
    EXPECT_EQ(440, ps.x);
    EXPECT_EQ((-10 + 0.1f) * -0.6f, ps.vx);
    // Exactly on the cell's left edge (inside the wall): no change.
    ps = At(400, 100);
    ps.hitCellH = Cell(3, 10);
    ps.vx = 5;
    ps = RespondToHorizontalHit(ps);
    EXPECT_EQ(400, ps.x);
    EXPECT_EQ(5, ps.vx);
}

TEST_F(Physics, LookOffset) {
    struct Frames {
        int count;
        bool left, right;
    };
    struct Case {
        const char* name;
        float scrollX;
        int goalCounter;
        std::vector<Frames> frames;
        float offset;
        int idle;
    };
    // A look moves 5 pixels a frame up to 640, so 127 frames give 635, and to the left no further
    // than the stage's edge, here -100. Each look sets the idle timer to 59. The 59th idle frame
    // brings it to 0 and starts a glide back of 3 a frame: 50 becomes 47, and after 17 such frames
    // it stops at 0.
    const Case cases[] = {
        {"left for 127 frames", 1000, 0, {{127, true, false}}, -635, 59},
        {"left for 128 frames", 1000, 0, {{128, true, false}}, -640, 59},
        {"left for 200 frames", 1000, 0, {{200, true, false}}, -640, 59},
        {"right for 200 frames", 0, 0, {{200, false, true}}, 640, 59},
        {"left stops at the stage's edge", 100, 0, {{200, true, false}}, -100, 59},
        {"both cancel out", 1000, 0, {{10, true, true}}, 0, 59},
        {"held 58 frames after a look", 0, 0, {{10, false, true}, {58, false, false}}, 50, 1},
        {"gliding back from the 59th", 0, 0, {{10, false, true}, {59, false, false}}, 47, 0},
        {"back to 0, no further", 0, 0, {{10, false, true}, {59 + 16, false, false}}, 0, 0},
        {"gliding back from the left", 1000, 0, {{10, true, false}, {60, false, false}}, -44, 0},
        {"no look after the goal", 1000, 1, {{10, true, false}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also resets lookIdleTimer, which would otherwise carry the hold of one case into the
        // next.
        SetUp();
        PlayState ps = At(0, 0);
        ps.scrollX = c.scrollX;
        ps.goalCounter = c.goalCounter;
        for (const Frames& f : c.frames)
            for (int i = 0; i < f.count; ++i) ps = LookStep(ps, f.left, f.right);
        EXPECT_EQ(c.offset, ps.lookOffset);
        EXPECT_EQ(c.idle, lookIdleTimer);
    }
}

TEST_F(Physics, FallingOut) {
    struct Case {
        float y;
        int goalCounter, deathCounter;
        float yAfter;
        int deathAfter;
    };
    // Only a y above 600 counts as fallen out, and it starts a death by setting the counter to 1.
    // A death already under way keeps its 40, so it does not begin again. After the goal the
    // player is held at 600 instead of dying.
    const Case cases[] = {
        {600, 0, 0, 600, 0}, {600.5f, 0, 0, 600.5f, 1}, {900, 0, 40, 900, 40}, {900, 5, 0, 600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        PlayState ps = At(0, c.y);
        ps.goalCounter = c.goalCounter;
        ps.deathCounter = c.deathCounter;
        ps = FallOut(ps);
        EXPECT_EQ(c.yAfter, ps.y);
        EXPECT_EQ(c.deathAfter, ps.deathCounter);
    }
}

}  // namespace
