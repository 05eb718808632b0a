// The moving objects' movement: patrols, circlers, movers, walkers, ledge
// walkers, hoppers, knocked-out walkers and crushers, objects at the map's
// ends and at positions far outside it, and the frame that runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framework/OvMath.h"
#include "game/StageMap.h"
#include "game/stage/Objects.h"
#include "game/stage/Scene.h"
#include "platform/dinput8/dinput8.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/StageFrames.h"

namespace {

using namespace Stage;

bool IsCircler(int kind) { return kind == 3 || kind == 7 || kind == 11 || kind == 15; }

// The map and the tables live on the heap at their exact sizes, so the
// sanitizer build catches any read beside them.
class Objects : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OvMath::Initialize()); }

    Objects() : map(MapCells, 0), timers(MapCells, 0), coins(CoinCount), items(ItemCount), objects(ObjectCount) {
        ClearTables(coins.data(), items.data(), objects.data());
    }

    int& Cell(int row, int column) { return map[(size_t)(row * MapColumns + column)]; }
    void Wall(int row, int firstColumn, int lastColumn) {
        for (int c = firstColumn; c <= lastColumn; ++c) Cell(row, c) = 1;
    }
    // Spawn codes in the map become objects through the entry scan, as a
    // stage start makes them.
    void Scan() {
        PlayState blank;
        std::memset(&blank, 0, sizeof blank);
        ScanMapOnEntry(blank, map.data(), timers.data(), coins.data(), items.data(), objects.data());
    }
    StageObject& Spawn(int row, int column, int code) {
        Cell(row, column) = code * 1000;
        Scan();
        return objects[0];
    }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) UpdateObjects(objects.data(), map.data());
    }

    std::vector<int> map, timers;
    std::vector<Coin> coins;
    std::vector<Item> items;
    std::vector<StageObject> objects;
};

TEST_F(Objects, PatrolsSwingAboutTheirSpawnPointIn400Frames) {
    struct Kind {
        int code;
        bool across;
        float firstWay;  // -1: left or up first
    };
    const Kind kinds[] = {{73, true, -1}, {85, true, 1}, {74, false, -1}, {86, false, 1}};
    // Frames run, and the distance gone the first way by then.
    const struct {
        int frames;
        float along;
    } marks[] = {{50, 60}, {100, 120}, {200, 0}, {300, -120}, {400, 0}, {500, 120}, {700, -120}, {800, 0}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        std::fill(map.begin(), map.end(), 0);
        StageObject& o = Spawn(5, 10, k.code);
        int run = 0;
        for (const auto& m : marks) {
            Frames(m.frames - run);
            run = m.frames;
            const float moving = k.across ? o.x : o.y, still = k.across ? o.y : o.x;
            EXPECT_NEAR((k.across ? 400.0f : 200.0f) + k.firstWay * m.along, moving, 0.05f) << m.frames;
            EXPECT_EQ(k.across ? 200.0f : 400.0f, still) << m.frames;
        }
        EXPECT_EQ(800, run);
        EXPECT_EQ(400, o.timer);  // the frame with timer 400 starts the next period
        Frames(1);
        EXPECT_EQ(1, o.timer);
    }
}

TEST_F(Objects, AnimationsCycle) {
    struct Case {
        int code, cycle;
    };
    for (const Case& c : {Case{73, 30}, Case{75, 30}, Case{76, 30}, Case{88, 40}, Case{97, 30}, Case{98, 30}}) {
        SCOPED_TRACE(c.code);
        std::fill(map.begin(), map.end(), 0);
        StageObject& o = Spawn(5, 10, c.code);
        Frames(c.cycle - 1);
        EXPECT_EQ(c.cycle - 1, o.anim);
        Frames(1);
        EXPECT_EQ(0, o.anim);
    }
}

TEST_F(Objects, CirclersGoRoundTheirSpawnPointIn180Frames) {
    // Where each kind is at step t of its turn: the direction across and down
    // the screen, as multiples of the radius 80.
    struct Kind {
        int code;
        float cosSign, sinSign;
    };
    const Kind kinds[] = {
        {75, 1, 1},    // clockwise from the right
        {87, -1, 1},   // anticlockwise from the left
        {99, 1, -1},   // anticlockwise from the right
        {111, -1, -1}, // clockwise from the left
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        std::fill(map.begin(), map.end(), 0);
        StageObject& o = Spawn(5, 10, k.code);  // centre (400, 200)
        EXPECT_EQ(400.0f, o.a);
        EXPECT_EQ(200.0f, o.b);
        StageObject first{};
        for (int t = 0; t < 180; ++t) {
            Frames(1);
            if (t == 0) first = o;
            const double turn = 2.0 * 3.14159265358979 * t / 180.0;
            EXPECT_NEAR(400.0 + k.cosSign * 80.0 * std::cos(turn), o.x, 0.02) << t;
            EXPECT_NEAR(200.0 + k.sinSign * 80.0 * std::sin(turn), o.y, 0.02) << t;
        }
        // The next turn repeats the first exactly.
        Frames(1);
        EXPECT_EQ(first.x, o.x);
        EXPECT_EQ(first.y, o.y);
        EXPECT_EQ(1, o.timer);
    }
    // The named points are met exactly.
    std::fill(map.begin(), map.end(), 0);
    StageObject& o = Spawn(5, 10, 75);
    Frames(1);
    EXPECT_EQ(480.0f, o.x);
    EXPECT_EQ(200.0f, o.y);
    Frames(45);  // the 46th frame has timer 45: a quarter turn
    EXPECT_EQ(400.0f, o.x);
    EXPECT_EQ(280.0f, o.y);
}

// A mover reverses at the first solid cell it touches and is put beside it,
// or at the map's ends, then moves on in the same frame.
TEST_F(Objects, MoversTurnAtWallsAndAtTheMapsEnds) {
    struct Case {
        const char* what;
        int code, row, column;
        std::vector<std::pair<int, int>> walls;  // row, column
        float turnedAt, speed;                   // position at the end of the turning frame
        float tolerance;
    };
    const Case cases[] = {
        {"left into column 9", 109, 5, 12, {{5, 9}}, 400.0f + 1.2f, 1.2f, 0},
        {"right into column 13", 97, 5, 10, {{5, 13}}, 480.0f - 1.2f, -1.2f, 0},
        {"down onto row 8", 98, 3, 10, {{8, 10}}, 280.0f - 1.2f, -1.2f, 0},
        {"up into row 1", 110, 6, 10, {{1, 10}}, 80.0f + 1.2f, 1.2f, 0},
        // The cells just past either end of a row are no part of it, even
        // where the next row starts or the previous one ends.
        {"left at the map's start", 109, 5, 0, {{4, 1399}}, -1.2f, 1.2f, 0.01f},
        {"left at the map's start, top row", 109, 0, 0, {}, -1.2f, 1.2f, 0.01f},
        {"right at the map's end", 97, 5, 1399, {{6, 0}, {6, 1}}, 56002.0f, -1.2f, 0.1f},
        {"right at the map's end, bottom row", 97, 11, 1399, {}, 56002.0f, -1.2f, 0.1f},
        {"down at the map's bottom", 98, 11, 10, {}, 441.2f, -1.2f, 0.01f},
        {"up at the map's top", 110, 0, 10, {}, -1.2f, 1.2f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(map.begin(), map.end(), 0);
        for (auto [r, col] : c.walls) Cell(r, col) = 1;
        StageObject& o = Spawn(c.row, c.column, c.code);
        const bool across = c.code == 97 || c.code == 109;
        int frames = 0;
        while ((across ? o.a : o.b) != c.speed && frames < 200) {
            Frames(1);
            ++frames;
            if (across) { EXPECT_EQ(40.0f * (float)c.row, o.y); }
            if (!across) { EXPECT_EQ(400.0f, o.x); }
        }
        ASSERT_LT(frames, 200);
        EXPECT_NEAR(c.turnedAt, across ? o.x : o.y, c.tolerance);
        EXPECT_EQ(1, o.timer);
        // Before the turn it had moved freely away from its spawn point.
        EXPECT_GT(frames, 1);
    }
}

TEST_F(Objects, MoverBetweenTwoWallsGoesBackAndForth) {
    Wall(5, 9, 9);
    Wall(5, 13, 13);
    StageObject& o = Spawn(5, 11, 97);
    int turns = 0;
    float minX = o.x, maxX = o.x;
    for (int n = 0; n < 3000; ++n) {
        const float a = o.a;
        Frames(1);
        if (o.a != a) ++turns;
        minX = std::min(minX, o.x);
        maxX = std::max(maxX, o.x);
    }
    // The search comes before the move: a frame ends with the box up to one
    // step into a wall, and the next puts it beside the wall.
    EXPECT_GT(minX + 2.0f, 400.0f - 1.2f);
    EXPECT_LT(minX + 2.0f, 400.0f);
    EXPECT_GT(maxX + 38.0f, 520.0f);
    EXPECT_LT(maxX + 38.0f, 520.0f + 1.2f);
    EXPECT_GE(turns, 40);  // about 67 frames a way
}

// Walkers get their anim from the collisions; here they are woken by hand.
TEST_F(Objects, WalkerFallsLandsBouncingAndTurnsAtWalls) {
    Wall(9, 5, 15);  // floor, top at y 360
    Wall(8, 5, 5);   // walls standing on it
    Wall(8, 15, 15);
    StageObject& o = Spawn(5, 10, 121);
    Frames(1);
    EXPECT_EQ(200.0f, o.y);  // asleep: nothing moves
    EXPECT_EQ(0.0f, o.a);
    o.anim = WalkerWalking;
    bool sawLeft = false, sawRight = false;
    for (int n = 1; n <= 1500; ++n) {
        Frames(1);
        EXPECT_LE(o.y, 320.0f) << n;  // never into the floor
        if (n >= 100) { EXPECT_EQ(320.0f, o.y) << n; }
        // The wall test follows the move: the box never ends a frame in a wall.
        EXPECT_GE(o.x + 2.0f, 240.0f) << n;
        EXPECT_LE(o.x + 38.0f, 600.0f) << n;
        EXPECT_EQ(o.a > 0 ? 1 : 0, o.timer) << n;
        EXPECT_EQ(0.8f, std::fabs(o.a)) << n;
        sawLeft = sawLeft || o.x == 240.0f;
        sawRight = sawRight || o.x == 560.0f;
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
    EXPECT_EQ(1, o.active);

    // A landing at b = -5 bounces back at +2, resting on the cell.
    o.y = 318.0f;
    o.b = -4.8f;
    Frames(1);
    EXPECT_EQ(320.0f, o.y);
    EXPECT_EQ(2.0f, o.b);
}

TEST_F(Objects, WalkersWithoutAFloorFallOutOfTheStage) {
    struct Case {
        int code;
        float limit;
    };
    for (const Case& c : {Case{121, 560}, Case{123, 520}, Case{124, 560}}) {
        SCOPED_TRACE(c.code);
        std::fill(map.begin(), map.end(), 0);
        StageObject& o = Spawn(5, 10, c.code);
        o.anim = WalkerWalking;
        float y = o.y;
        int frames = 0;
        while (o.active == 1 && frames < 500) {
            y = o.y;
            Frames(1);
            ++frames;
        }
        EXPECT_LE(y, c.limit);
        EXPECT_GT(o.y, c.limit);
        const float fell = o.y;
        Frames(5);  // gone: it stays where it left
        EXPECT_EQ(fell, o.y);
    }
}

TEST_F(Objects, LedgeWalkerStaysOnAShortPlatform) {
    Wall(6, 10, 12);  // x 400 to 520, top at y 240
    StageObject& o = Spawn(5, 11, 122);
    o.anim = WalkerWalking;
    int leftTurns = 0, rightTurns = 0;
    for (int n = 0; n < 3000; ++n) {
        const float a = o.a;
        Frames(1);
        if (a < 0 && o.a > 0) ++rightTurns;
        if (a > 0 && o.a < 0) ++leftTurns;
        EXPECT_EQ(200.0f, o.y);
        // Its box reaches at most one step over either edge.
        EXPECT_GT(o.x + 2.0f, 400.0f - 0.81f) << n;
        EXPECT_LT(o.x + 38.0f, 520.0f + 0.81f) << n;
    }
    EXPECT_GE(leftTurns, 10);  // about 106 frames a way
    EXPECT_GE(rightTurns, 10);

    // With its floor gone it neither falls nor goes anywhere: every step
    // finds a gap and turns it back.
    for (int c = 10; c <= 12; ++c) Cell(6, c) = 0;
    const float x = o.x;
    Frames(1000);
    EXPECT_EQ(200.0f, o.y);
    EXPECT_EQ(1, o.active);
    EXPECT_NEAR(x, o.x, 1.7f);
}

TEST_F(Objects, LedgeWalkerTurnsAtWallsAndOnTheBottomRowWalksOn) {
    // On the bottom row there is no row below to find a gap in: it walks
    // until a wall or the map's end turns it.
    Cell(11, 1385) = 1;  // x 55400 to 55440
    StageObject& o = Spawn(11, 1390, 122);
    o.anim = WalkerWalking;
    float minX = o.x, maxX = o.x;
    for (int n = 0; n < 2000; ++n) {
        Frames(1);
        minX = std::min(minX, o.x);
        maxX = std::max(maxX, o.x);
        EXPECT_EQ(440.0f, o.y);
    }
    EXPECT_GE(minX + 2.0f, 55440.0f);
    EXPECT_LT(minX + 2.0f, 55440.0f + 0.8f);
    EXPECT_GE(maxX, 56000.0f);
    EXPECT_LT(maxX, 56000.0f + 0.8f);
}

TEST_F(Objects, HopperKeepsHoppingWithHopsOfOneHeight) {
    Wall(9, 0, 40);
    StageObject& o = Spawn(5, 30, 123);
    o.anim = WalkerWalking;
    std::vector<int> landings;
    std::vector<float> tops;
    float top = o.y;
    for (int n = 1; n <= 600; ++n) {
        Frames(1);
        top = std::min(top, o.y);
        if (o.y == 320.0f && o.b == 8.0f) {
            landings.push_back(n);
            tops.push_back(top);
            top = o.y;
        }
    }
    ASSERT_GE(landings.size(), 6u);
    for (size_t k = 2; k < landings.size(); ++k) {
        EXPECT_EQ(landings[1] - landings[0], landings[k] - landings[k - 1]) << k;
        EXPECT_EQ(tops[1], tops[k]) << k;
    }
    EXPECT_LT(tops[1], 320.0f - 150.0f);  // about 156 pixels high
    EXPECT_EQ(1, o.active);

    // Above the map a hopper lands on a cell of row 0 from as high as the
    // search reaches.
    std::fill(map.begin(), map.end(), 0);
    Cell(0, 10) = 1;
    o.x = 400;
    o.y = -60;
    o.a = -0.8f;
    o.b = -1.0f;
    Frames(1);
    EXPECT_EQ(-40.0f, o.y);
    EXPECT_EQ(8.0f, o.b);
    // A walker at the same place falls on past it.
    o.kind = KindWalker;
    o.y = -60;
    o.b = -1.0f;
    Frames(1);
    EXPECT_EQ(-60.0f + 1.2f, o.y);
}

TEST_F(Objects, KnockedOutWalkerFliesOffThroughTheMap) {
    for (int r = 0; r < MapRows; ++r) Wall(r, 5, 20);
    StageObject& o = Spawn(10, 10, 121);
    o.anim = WalkerKnockedOut;
    const float x0 = o.x, y0 = o.y;
    Frames(1);
    EXPECT_EQ(6.0f - 0.2f, o.b);
    EXPECT_EQ(y0 - (6.0f - 0.2f), o.y);
    EXPECT_EQ(4.0f - 0.1f, o.a);
    EXPECT_EQ(x0 + (4.0f - 0.1f), o.x);
    EXPECT_EQ(3, o.anim);
    int frames = 1;
    float lastX = o.x;
    while (o.active == 1 && frames < 500) {
        const float b = o.b;
        Frames(1);
        ++frames;
        EXPECT_EQ(b - 0.2f, o.b);
        EXPECT_GE(o.a, -0.1f);
        EXPECT_LE(o.a, 4.0f);
        if (o.a > 0.01f) { EXPECT_GT(o.x, lastX); }
        lastX = o.x;
    }
    EXPECT_EQ(0, o.active);
    EXPECT_GT(o.y, 560.0f);
    EXPECT_EQ(frames + 2, o.anim);
    // About 78 pixels right while a runs down to 0, then, a having ended a
    // hair below 0, back by a tenth of a pixel a frame.
    EXPECT_EQ(80, frames);
    EXPECT_NEAR(x0 + 78.0f - 0.1f * 39.0f, o.x, 0.5f);
}

TEST_F(Objects, CrushersDropWaitAndReturn) {
    struct Case {
        const char* what;
        int code, row, obstacleRow;  // -1: none
        int landFrame;
        float landY;
        int backFrame;
        float restY;
    };
    const Case cases[] = {
        // Bottom edge 200 pixels above the floor: flush after 25 frames, the
        // hit comes in the 26th.
        {"down onto a floor", 133, 2, 9, 26, 280, 26 + 60 + 101, 80},
        {"down to the limit", 133, 2, -1, 41, 408, 41 + 60 + 165, 80},
        {"up into a ceiling", 134, 8, 1, 32, 80, 32 + 60 + 121, 320},
        {"up to the limit", 134, 8, -1, 41, -8, 41 + 60 + 165, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(map.begin(), map.end(), 0);
        if (c.obstacleRow >= 0) Wall(c.obstacleRow, 0, 30);
        StageObject& o = Spawn(c.row, 10, c.code);
        EXPECT_EQ(o.y, o.b);
        o.anim = CrusherDropping;
        int landed = 0, returning = 0, back = 0;
        for (int n = 1; n <= 400 && back == 0; ++n) {
            const int state = o.anim;
            Frames(1);
            EXPECT_EQ(400.0f, o.x);
            if (state == CrusherDropping && o.anim == CrusherLanded) {
                landed = n;
                EXPECT_EQ(c.landY, o.y);
            }
            if (state == CrusherLanded && o.anim == CrusherReturning) returning = n;
            if (state == CrusherReturning && o.anim == CrusherAsleep) back = n;
        }
        EXPECT_EQ(c.landFrame, landed);
        EXPECT_EQ(c.landFrame + 60, returning);
        EXPECT_EQ(c.backFrame, back);
        EXPECT_EQ(c.restY, o.y);
        EXPECT_EQ(c.restY, o.b);
        // Asleep it counts its rest up to 120 and stays there.
        EXPECT_EQ(0, o.timer);
        Frames(119);
        EXPECT_EQ(119, o.timer);
        Frames(10);
        EXPECT_EQ(120, o.timer);
        EXPECT_EQ(c.restY, o.y);
    }
}

TEST_F(Objects, ObstacleOnTheWayBackBecomesTheRestHeight) {
    Wall(9, 0, 30);
    StageObject& o = Spawn(2, 10, 133);
    o.anim = CrusherDropping;
    Frames(26 + 60);
    ASSERT_EQ(CrusherReturning, o.anim);
    Wall(4, 10, 10);  // y 160 to 200, above the climbing crusher
    Frames(50);
    EXPECT_EQ(CrusherAsleep, o.anim);
    EXPECT_EQ(200.0f, o.y);
    EXPECT_EQ(200.0f, o.b);
}

// Every moving kind at the first and last columns of the top, middle and
// bottom rows, kept busy for many frames over ends of the map full of solid
// and empty cells, then at positions far outside the map or not numbers at
// all. Map reads outside the map would be caught by the sanitizer build;
// here the objects must also stay within the ends that turn them.
TEST_F(Objects, ObjectsAtTheMapsEndsAndFarOutsideIt) {
    std::mt19937 random(11);
    for (int r = 0; r < MapRows; ++r) {
        for (int c : {0, 1, 2, 3, 1396, 1397, 1398, 1399}) Cell(r, c) = random() % 3 == 0 ? 1 : 0;
    }
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 17, 18, 19, 20, 21, 22};
    int n = 0;
    for (int kind : kinds) {
        for (int row : {0, 5, 10, 11}) {
            for (int column : {0, 1399}) {
                StageObject& o = objects[(size_t)n++];
                o = StageObject{};
                o.x = (float)(40 * column);
                o.y = (float)(40 * row);
                o.kind = kind;
                o.active = 1;
                o.a = kind == 9 ? (column == 0 ? -1.2f : 1.2f) : IsCircler(kind) ? o.x : 0.0f;
                o.b = kind == 10 ? (row == 0 ? -1.2f : 1.2f) : IsCircler(kind) || IsCrusherKind(kind) ? o.y : 0.0f;
                o.anim = IsWalkerKind(kind) || IsCrusherKind(kind) ? 1 : 0;
            }
        }
    }
    const int placed = n;
    for (int frame = 0; frame < 20000; ++frame) {
        Frames(1);
        for (int i = 0; i < placed; ++i) {
            StageObject& o = objects[(size_t)i];
            if (IsCrusherKind(o.kind) && o.anim == CrusherAsleep && o.timer == 120) o.anim = CrusherDropping;
            if (o.active != 1) continue;
            // An object whose own cell is solid is put beside it, which at an
            // end of the map is one cell past it; from there the ends turn it.
            bool inside = true;
            if (o.kind == KindMoverAcross) inside = o.x >= -3.21f && o.x <= 56003.21f;
            if (o.kind == KindMoverUpDown) inside = o.y >= -3.21f && o.y <= 443.21f;
            if (IsWalkerKind(o.kind)) inside = o.x > -40.81f && o.x < 56002.81f;
            if (IsCrusherKind(o.kind)) inside = o.y >= -80.0f && o.y <= 480.0f;
            ASSERT_TRUE(inside) << "kind " << o.kind << " at " << o.x << ", " << o.y << " in frame " << frame;
        }
    }

    // Positions no map cell is near, or that are not numbers.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float far[] = {nan, inf, -inf, 1e30f, -1e30f, 3e9f, -3e9f, 1e6f, -1e6f, 56040.0f, -41.0f, 600.0f};
    std::fill(map.begin(), map.end(), 1);  // every cell solid
    n = 0;
    for (int kind : {9, 10, 17, 18, 19, 20, 21, 22}) {
        for (float x : far) {
            for (float y : {200.0f, x}) {
                StageObject& o = objects[(size_t)n++];
                o = StageObject{x, y, 1.2f, -1.2f, 1, kind, 0, 1};
            }
        }
    }
    Frames(100);
    // A mover not a number wide never turns: no cell is found.
    EXPECT_EQ(1.2f, objects[0].a);
    EXPECT_TRUE(std::isnan(objects[0].x));
}

// Objects move in every unpaused frame of the stage, also while the player
// is dying and after the goal; not while the stage is paused.
using gametest::StageFrames;

TEST_F(StageFrames, ObjectsMoveWhileDyingAndAfterTheGoalButNotWhilePaused) {
    for (const bool dying : {true, false}) {
        SCOPED_TRACE(dying ? "dying" : "after the goal");
        IN_FRESH_PROCESS({
            std::vector<int> map = gametest::FloorMap();
            map[2 * MapColumns + 10] = 73000;  // a patrol: its timer counts the frames it moved
            std::vector<int> timers(120, -1);  // timers[n]: after frame n
            auto r = Play(map, 120, {{10, {DIK_ESCAPE}}, {30, {DIK_ESCAPE}}}, [&](int frame) {
                timers[(size_t)frame - 1] = Stage::stageObjects[0].timer;
                if (frame == 40 && dying) playState.deathCounter = 1;
                if (frame == 40 && !dying) playState.goalCounter = 1;
            });
            EXPECT_EQ(1, r[10].ps.paused);
            EXPECT_EQ(1, r[29].ps.paused);
            EXPECT_EQ(0, r[30].ps.paused);
            if (dying) { EXPECT_GT(r[119].ps.deathCounter, 70); }
            if (!dying) { EXPECT_GT(r[119].ps.goalCounter, 70); }
            for (int n = 2; n < 120; ++n) {
                EXPECT_EQ(r[(size_t)n].ps.paused ? 0 : 1, timers[(size_t)n] - timers[(size_t)n - 1]) << "frame " << n;
            }
        });
    }
}

}  // namespace
