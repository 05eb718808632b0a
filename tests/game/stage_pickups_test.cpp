#include <gtest/gtest.h>

#include <vector>

#include "game/stage/Pickups.h"
#include "tests/game/StageCellsFixture.h"

namespace {

using namespace Stage;

class Pickups : public cellstest::CellStage {
protected:
    void PutCoin(int k, float x, float y, int frame) {
        coins[k].x = x;
        coins[k].y = y;
        coins[k].alive = coins[k].savedAlive = 1;
        coins[k].frame = frame;
    }
    void PutItem(int k, float x, float y) {
        items[k].x = x;
        items[k].y = y;
        items[k].alive = items[k].savedAlive = 1;
    }
    void Collect() {
        ps = CollectCoins(ps, coins.data());
        ps = CollectItems(ps, items.data());
    }
};

// The coin's picture gives its value and sound; a picture of no colour is
// taken for nothing.
TEST_F(Pickups, CoinValuesAndSounds) {
    struct Case {
        int frame, value;
        std::vector<int> sound;
    };
    const Case cases[] = {
        {1, 1, {3}}, {4, 1, {3}}, {7, 5, {5}}, {10, 5, {5}}, {13, 20, {4}}, {16, 20, {4}},
        {0, 0, {}},  {5, 0, {}},  {6, 0, {}},  {11, 0, {}},  {17, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ps.x = 400;
        ps.y = 198;
        ps.coinPurse = 95;
        ps.coinsGot = 7;
        PutCoin(0, 400, 200, c.frame);
        Collect();
        EXPECT_EQ(95 + c.value, ps.coinPurse);
        EXPECT_EQ(7 + c.value, ps.coinsGot);
        EXPECT_EQ(0, coins[0].alive);
        EXPECT_EQ(1, coins[0].savedAlive);
        EXPECT_EQ(c.sound, sounds.Take());
    }
    EXPECT_EQ(0, sounds.notEffects);
}

// A coin's box is [cx + 5, cx + 35] x [cy, cy + 40], an item's
// [ix + 2, ix + 38] x [iy + 2, iy + 38]; sharing an edge with the player box
// [x + 2, x + 38] x [y + 4, y + 40] is not touching.
TEST_F(Pickups, TouchNeedsAnOverlap) {
    struct Case {
        bool coin;
        float x, y;
        bool taken;
    };
    const Case cases[] = {
        {true, 367, 198, false},   {true, 367.5f, 198, true}, {true, 433, 198, false},
        {true, 432.5f, 198, true}, {true, 400, 160, false},   {true, 400, 160.5f, true},
        {true, 400, 236, false},   {true, 400, 235.5f, true},
        {false, 364, 198, false},  {false, 364.5f, 198, true}, {false, 436, 198, false},
        {false, 400, 162, false},  {false, 400, 162.5f, true}, {false, 400, 234, false},
        {false, 400, 233.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.coin ? "coin" : "item") << " at " << c.x << ", " << c.y);
        ps.x = c.x;
        ps.y = c.y;
        ps.coinsGot = ps.itemsGot = 0;
        if (c.coin) {
            PutCoin(0, 400, 200, 1);
        } else {
            PutItem(0, 400, 200);
        }
        Collect();
        EXPECT_EQ(c.taken, (c.coin ? ps.coinsGot : ps.itemsGot) == 1);
        coins[0].alive = items[0].alive = 0;
    }
}

// Everything touched in one call is taken, in table order, each with its
// sound; the best count follows the count kept; the dead stay dead.
TEST_F(Pickups, SeveralAtOnce) {
    ps.x = 400;
    ps.y = 198;
    PutCoin(3, 410, 200, 13);
    PutCoin(8, 395, 190, 8);
    PutCoin(9, 400, 200, 2);
    coins[9].alive = 0;
    PutItem(2, 420, 200);
    PutItem(5, 380, 210);
    PutItem(7, 400, 200);
    items[7].alive = 2;  // only 1 is alive
    ps.itemsGot = ps.itemsKept = 1;
    ps.itemsBest = 2;
    Collect();
    EXPECT_EQ(25, ps.coinsGot);
    EXPECT_EQ(3, ps.itemsGot);
    EXPECT_EQ(3, ps.itemsKept);
    EXPECT_EQ(3, ps.itemsBest);
    EXPECT_EQ((std::vector<int>{4, 5, 1, 1}), sounds.Take());
    EXPECT_EQ(2, items[7].alive);
    EXPECT_EQ(0, items[2].alive + items[5].alive + coins[3].alive + coins[8].alive);

    // A best count above the count kept stays.
    ps.itemsBest = 9;
    PutItem(1, 400, 200);
    Collect();
    EXPECT_EQ(4, ps.itemsKept);
    EXPECT_EQ(9, ps.itemsBest);
}

// A dying player still picks up what it falls through; what was saved at
// the checkpoint is left alone.
TEST_F(Pickups, WhileDying) {
    ps.deathCounter = 60;
    ps.x = 400;
    ps.y = 198;
    PutCoin(0, 400, 200, 7);
    PutItem(0, 400, 200);
    Collect();
    EXPECT_EQ(5, ps.coinPurse);
    EXPECT_EQ(1, ps.itemsKept);
    EXPECT_EQ(1, coins[0].savedAlive);
    EXPECT_EQ(1, items[0].savedAlive);
    EXPECT_EQ((std::vector<int>{5, 1}), sounds.Take());
}

}  // namespace
