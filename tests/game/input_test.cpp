#include <gtest/gtest.h>

#include <vector>

#include "framework/Ov.h"
#include "game/Input.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/GameFolder.h"
#include "tests/game/GameTestUtil.h"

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

// The keyboard as the game reads it, in a whole run of the program.
class KeyGroups : public gametest::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless::Reset();
        gametest::BuildGameFolder(dir);
        gametest::UseGameFolder(dir);
    }
    void TearDown() override {
        headless::Reset();
        ScratchDir::TearDown();
    }
};

// Each key of each group held alone for one frame: its own group is down,
// every other group is up.
TEST_F(KeyGroups, EveryKeyHoldsItsGroupAlone) {
    struct Group {
        const char* name;
        const Game::KeyGroup* group;
        std::vector<int> keys;
    };
    const Group groups[] = {
        {"up", &Game::UpKeys, {DIK_UP, DIK_W, DIK_I}},
        {"down", &Game::DownKeys, {DIK_DOWN, DIK_S, DIK_K}},
        {"left", &Game::LeftKeys, {DIK_LEFT, DIK_A, DIK_J}},
        {"right", &Game::RightKeys, {DIK_RIGHT, DIK_D, DIK_L}},
        {"confirm", &Game::ConfirmKeys, {DIK_RETURN, DIK_SPACE, DIK_Z, DIK_O}},
        {"back", &Game::BackKeys, {DIK_ESCAPE, DIK_X, DIK_P}},
        {"look left", &Game::LookLeftKeys, {DIK_1, DIK_COMMA}},
        {"look right", &Game::LookRightKeys, {DIK_2, DIK_PERIOD}},
    };
    IN_FRESH_PROCESS({
        // Enter on the title starts the loader, frames 4 to 53, which reads
        // no input: the keys held then act on no scene.
        headless::SetKeys(3, {DIK_RETURN});
        headless::SetKeys(4, {});
        struct Held {
            size_t group;
            int key;
        };
        const int first = 6;
        std::vector<Held> held;
        for (size_t g = 0; g < std::size(groups); ++g) {
            for (int key : groups[g].keys) {
                headless::SetKeys(first + (int)held.size(), {key});
                held.push_back({g, key});
            }
        }
        const int none = first + (int)held.size();  // a frame with no key held
        headless::SetKeys(none, {});
        int framesSeen = 0;
        headless::OnTurn([&](int turn) {
            if (turn < first || turn > none) return;
            ++framesSeen;
            for (size_t g = 0; g < std::size(groups); ++g) {
                bool expected = turn < none && held[(size_t)(turn - first)].group == g;
                EXPECT_EQ(expected, Game::IsGroupDown(*groups[g].group))
                    << groups[g].name << " group, key " << (turn < none ? held[(size_t)(turn - first)].key : -1);
            }
        });
        headless::ScheduleEvent(none + 2, headless::SimpleEvent(host::EventType::Close));
        testing::internal::CaptureStdout();  // the loader's traces
        int result = Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(0, result);
        EXPECT_EQ(none - first + 1, framesSeen);
    });
}

}  // namespace
