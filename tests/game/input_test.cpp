#include <gtest/gtest.h>

#include "game/Input.h"

namespace {

TEST(InputActions, AxisThreshold) {
    struct Case {
        int value;
        bool positive, negative;
    };
    const Case cases[] = {{0, false, false},      {21117, false, false}, {21118, true, false},
                          {65535, true, false},   {-21117, false, false}, {-21118, false, true},
                          {-65535, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.positive, Game::AxisPushedRight(c.value));
        EXPECT_EQ(c.positive, Game::AxisPushedDown(c.value));
        EXPECT_EQ(c.negative, Game::AxisPushedLeft(c.value));
        EXPECT_EQ(c.negative, Game::AxisPushedUp(c.value));
    }
}

TEST(InputActions, ConfiguredButtonsOutsideThePadNeverCount) {
    // Bytes around the table are set, so a read past its ends would count.
    uint8_t around[3][16];
    for (auto& row : around)
        for (uint8_t& b : row) b = 1;
    for (uint8_t& b : around[1]) b = 0;
    around[1][15] = 1;
    const uint8_t* buttons = around[1];
    EXPECT_FALSE(Game::IsButtonDown(buttons, 0));
    EXPECT_TRUE(Game::IsButtonDown(buttons, 15));
    for (int b : {-1, -16, 16, 17, 32, 255, 1 << 30, -(1 << 30)}) EXPECT_FALSE(Game::IsButtonDown(buttons, b)) << b;
}

TEST(InputActions, PressRule) {
    // down per frame -> acts
    const struct {
        bool down;
        bool acts;
    } frames[] = {{false, false}, {true, true}, {true, false}, {true, false}, {false, false}, {true, true}};
    Game::PressPair pair = {0, 0};
    for (const auto& f : frames) {
        Game::UpdatePress(&pair, f.down);
        EXPECT_EQ(f.acts, Game::IsPressed(pair));
    }
    // A pair set held acts only after a release.
    Game::SetHeld(&pair);
    Game::UpdatePress(&pair, true);
    EXPECT_FALSE(Game::IsPressed(pair));
    Game::UpdatePress(&pair, false);
    Game::UpdatePress(&pair, true);
    EXPECT_TRUE(Game::IsPressed(pair));
}

}  // namespace
