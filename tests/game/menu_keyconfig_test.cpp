// The key configuration screen: the pad chosen by an axis, the six buttons
// assigned in order with each taking effect at once, the final press that
// writes config.ini, Escape midway, a config.ini that cannot be written,
// and the screen's drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Resources.h"
#include "game/SafeWrite.h"
#include "game/SaveFiles.h"
#include "game/menus/MenuDraw.h"
#include "game/menus/MenuState.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "platform/host/headless/video.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/GameTestUtil.h"
#include "tests/game/MenuHost.h"

namespace {

using gametest::MenuHost;
using OvRecord::Event;
using testsupport::CallRecorder;

constexpr int AxisX = 0, AxisY = 1, AxisZ = 2, AxisRx = 3, AxisRy = 4, AxisRz = 5, Slider0 = 6;

class KeyConfigScreen : public gametest::MenuScreenTest {
protected:
    void TearDown() override {
        Game::writeFault = nullptr;
        MenuScreenTest::TearDown();
    }
};

// A pad with all eight axes, a hat and 16 buttons.
host::PadDescription FullPad() {
    host::PadDescription d = headless::GamePad();
    d.axisMask = 0xFF;
    d.buttons = 16;
    return d;
}

host::PadReading Pressing(int pad, std::initializer_list<int> buttons) {
    host::PadReading r = headless::IdleReading(pad);
    for (int b : buttons) r.button[b] = 0x80;
    return r;
}

int Frame(MenuHost& host) { return host.Frame(Game::KeyConfig); }

// The digits drawn on one row (destination y), left to right, as text.
std::string DigitsAt(const std::vector<Event>& draws, float y) {
    std::string text;
    for (const Event& e : draws)
        if (e.slot == Game::TextureSlot::KeyConfigScreen && e.src[1] == 97 && e.dst[1] == y)
            text += (char)('0' + (int)(e.src[0] - 640) / 30);
    return text;
}
// The destination x of each digit on the row.
std::vector<float> DigitXs(const std::vector<Event>& draws, float y) {
    std::vector<float> xs;
    for (const Event& e : draws)
        if (e.slot == Game::TextureSlot::KeyConfigScreen && e.src[1] == 97 && e.dst[1] == y) xs.push_back(e.dst[0]);
    return xs;
}
// The cursor's row, -1 when it is not drawn.
float CursorRow(const std::vector<Event>& draws) {
    for (const Event& e : draws)
        if (e.src[0] == 640 && e.src[1] == 35) return e.dst[1];
    return -1;
}

TEST_F(KeyConfigScreen, WholeSequenceWritesConfigOnTheFinalPress) {
    gametest::WriteText("config.ini", "0 0 1 2 3 5 6");
    IN_FRESH_PROCESS({
        headless::AttachPad(FullPad());
        const int pad = headless::AttachPad(FullPad());
        MenuHost host;
        ASSERT_TRUE(host.Start());
        // Button 9, held while the pad is chosen, never counts as a press.
        host::PadReading choose = Pressing(pad, {9});
        choose.axis[AxisY] = 0;
        MenuHost::HoldPad(pad, choose);
        EXPECT_EQ(Game::SceneKeyConfig, Frame(host));
        EXPECT_EQ(1, Game::padIndex);
        EXPECT_EQ(1, Game::keyConfigStep);
        MenuHost::HoldPad(pad, Pressing(pad, {9}));
        EXPECT_EQ(Game::SceneKeyConfig, Frame(host));
        EXPECT_EQ(1, Game::keyConfigStep);

        // Each frame's buttons held, the step after it and the variable it
        // assigned. Two new presses in one frame: the higher one is taken,
        // and the other, still held, does not count for the next step.
        struct Reading {
            std::initializer_list<int> held;
            int stepAfter;
            int* assigned;
            int value;
        };
        const Reading readings[] = {
            {{}, 1, nullptr, 0},  {{2, 15}, 2, &Game::moveButton, 15},  {{2}, 2, nullptr, 0},
            {{}, 2, nullptr, 0},  {{11}, 3, &Game::rollButton, 11},     {{}, 3, nullptr, 0},
            {{12}, 4, &Game::jumpButton, 12}, {{}, 4, nullptr, 0},      {{3}, 5, &Game::chargeButton, 3},
            {{3}, 5, nullptr, 0}, {{}, 5, nullptr, 0},                  {{3}, 6, &Game::cancelButton, 3},
            {{}, 6, nullptr, 0},  {{0}, 7, &Game::pauseButton, 0},      {{}, 7, nullptr, 0},
        };
        int frame = 0;
        for (const Reading& r : readings) {
            SCOPED_TRACE(++frame);
            MenuHost::HoldPad(pad, Pressing(pad, r.held));
            EXPECT_EQ(Game::SceneKeyConfig, Frame(host));
            EXPECT_EQ(r.stepAfter, Game::keyConfigStep);
            if (r.assigned) {
                EXPECT_EQ(r.value, *r.assigned) << "takes effect in the frame of the press";
            }
            EXPECT_EQ("0 0 1 2 3 5 6", gametest::ReadText("config.ini"));
        }
        ASSERT_EQ(7, Game::keyConfigStep);
        // Any button ends it, also one already assigned; the frame draws the
        // finished screen and returns to the title without the Escape test.
        CallRecorder recorder;
        MenuHost::HoldPad(pad, Pressing(pad, {12}));
        EXPECT_EQ(Game::SceneTitle, Frame(host));
        EXPECT_EQ(0, Game::keyConfigStep);
        // padIndex, jump, move, roll, charge, cancel, pause; no line end.
        EXPECT_EQ("1 12 15 11 3 3 0", gametest::ReadText("config.ini"));
        const std::vector<Event> draws = recorder.Draws();
        EXPECT_EQ(-1, CursorRow(draws));
        EXPECT_EQ("1", DigitsAt(draws, 100));
        EXPECT_EQ("15", DigitsAt(draws, 146));
        EXPECT_EQ((std::vector<float>{490, 520}), DigitXs(draws, 146));
        EXPECT_EQ("11", DigitsAt(draws, 192));
        EXPECT_EQ("12", DigitsAt(draws, 238));
        EXPECT_EQ("3", DigitsAt(draws, 284));
        EXPECT_EQ("3", DigitsAt(draws, 330));
        EXPECT_EQ("0", DigitsAt(draws, 376));
        gametest::ExpectListedDraws(recorder);
    });
}

// The axes that choose a pad, and those that do not; with several pads
// pushed in one frame the highest-numbered is taken.
TEST_F(KeyConfigScreen, PadChosenByItsFirstFiveAxes) {
    struct Case {
        const char* name;
        int axis;      // -1 for the hat
        int value;
        bool chosen;
    };
    const Case cases[] = {{"x right", AxisX, 65535, true},  {"x left", AxisX, 0, true},
                          {"y", AxisY, 65535, true},        {"z", AxisZ, 0, true},
                          {"rx", AxisRx, 65535, true},      {"ry", AxisRy, 0, true},
                          {"rz", AxisRz, 65535, false},     {"slider", Slider0, 0, false},
                          {"x near the centre", AxisX, 40000, false}, {"hat", -1, 9000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IN_FRESH_PROCESS({
            const int pads[3] = {headless::AttachPad(FullPad()), headless::AttachPad(FullPad()),
                                 headless::AttachPad(FullPad())};
            MenuHost host;
            ASSERT_TRUE(host.Start());
            Game::padIndex = 7;
            for (int p : {pads[0], pads[2]}) {
                host::PadReading r = Pressing(p, {0, 1, 2});
                if (c.axis < 0) r.pov[0] = (uint32_t)c.value;
                else r.axis[c.axis] = c.value;
                MenuHost::HoldPad(p, r);
            }
            MenuHost::Hold({DIK_RETURN, DIK_SPACE, DIK_X});
            for (int i = 0; i < 3; ++i) EXPECT_EQ(Game::SceneKeyConfig, Frame(host));
            EXPECT_EQ(c.chosen ? 1 : 0, Game::keyConfigStep);
            EXPECT_EQ(c.chosen ? 2 : 7, Game::padIndex);
        });
    }
}

TEST_F(KeyConfigScreen, EscapeMidwayKeepsTheFileAndResumes) {
    gametest::WriteText("config.ini", "0 0 1 2 3 5 6");
    IN_FRESH_PROCESS({
        const int pad = headless::AttachPad(FullPad());
        MenuHost host;
        ASSERT_TRUE(host.Start());
        Game::chargeButton = 3;  // as config.ini gives it
        host::PadReading push = headless::IdleReading(pad);
        push.axis[AxisX] = 65535;
        MenuHost::HoldPad(pad, push);
        Frame(host);
        for (int b : {4, 5, 6}) {
            MenuHost::HoldPad(pad, headless::IdleReading(pad));
            Frame(host);
            MenuHost::HoldPad(pad, Pressing(pad, {b}));
            Frame(host);
        }
        ASSERT_EQ(4, Game::keyConfigStep);
        // X and P do nothing here; Escape leaves while it is down.
        MenuHost::Hold({DIK_X, DIK_P});
        EXPECT_EQ(Game::SceneKeyConfig, Frame(host));
        MenuHost::Hold({DIK_ESCAPE});
        EXPECT_EQ(Game::SceneTitle, Frame(host));
        EXPECT_EQ(4, Game::keyConfigStep);
        EXPECT_EQ("0 0 1 2 3 5 6", gametest::ReadText("config.ini"));
        EXPECT_EQ(0, Game::padIndex);
        EXPECT_EQ(4, Game::moveButton);
        EXPECT_EQ(5, Game::rollButton);
        EXPECT_EQ(6, Game::jumpButton);
        EXPECT_EQ(3, Game::chargeButton);  // not assigned yet

        // The next visit shows the rows assigned and the cursor on charge;
        // button 6, still down from the last frame, is no new press.
        MenuHost::Hold({});
        CallRecorder recorder;
        EXPECT_EQ(Game::SceneKeyConfig, Frame(host));
        EXPECT_EQ(4, Game::keyConfigStep);
        const std::vector<Event> draws = recorder.Draws();
        EXPECT_EQ(284, CursorRow(draws));
        EXPECT_EQ("0", DigitsAt(draws, 100));
        EXPECT_EQ("4", DigitsAt(draws, 146));
        EXPECT_EQ("5", DigitsAt(draws, 192));
        EXPECT_EQ("6", DigitsAt(draws, 238));
        EXPECT_EQ("", DigitsAt(draws, 284));
        gametest::ExpectListedDraws(recorder);
    });
}

// A write that fails at any step leaves the old file as it was and says so;
// the screen still ends its sequence and returns to the title.
TEST_F(KeyConfigScreen, ConfigThatCannotBeWrittenKeepsTheOldFile) {
    for (const char* failing : {"write", "sync", "close", "check", "rename"}) {
        SCOPED_TRACE(failing);
        gametest::WriteText("config.ini", "0 0 1 2 3 5 6");
        IN_FRESH_PROCESS({
            static const char* failingStep;
            failingStep = failing;
            Game::writeFault = [](const char* step) { return std::strcmp(step, failingStep) == 0; };
            const int pad = headless::AttachPad(FullPad());
            MenuHost host;
            ASSERT_TRUE(host.Start());
            Game::keyConfigStep = 7;
            Game::padIndex = pad;
            Game::jumpButton = 9;
            MenuHost::HoldPad(pad, headless::IdleReading(pad));
            Frame(host);
            MenuHost::HoldPad(pad, Pressing(pad, {1}));
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(Game::SceneTitle, Frame(host));
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(0, Game::keyConfigStep);
            EXPECT_EQ("0 0 1 2 3 5 6", gametest::ReadText("config.ini"));
            EXPECT_NE(std::string::npos, said.find("config.ini could not be written")) << said;
        });
    }
}

// The numbers drawn by step: one or two digits by each row's own value,
// held at 99 where a value (only a hand-made state gives one) is larger.
TEST_F(KeyConfigScreen, RowsAndDigitsByStep) {
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        struct Case {
            int step;
            int values[7];  // pad, move, roll, jump, charge, cancel, pause
            const char* rows[7];
        };
        const Case cases[] = {
            {0, {12, 1, 1, 1, 1, 1, 1}, {"", "", "", "", "", "", ""}},
            {1, {12, 1, 1, 1, 1, 1, 1}, {"12", "", "", "", "", "", ""}},
            {3, {5, 10, 11, 1, 1, 1, 1}, {"5", "10", "11", "", "", "", ""}},
            {5, {0, 0, 15, 12, 3, 1, 1}, {"0", "0", "15", "12", "3", "", ""}},
            {7, {150, 7, 6, 5, 4, 3, -2}, {"99", "7", "6", "5", "4", "3", "0"}},
        };
        const float rowY[7] = {100, 146, 192, 238, 284, 330, 376};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.step);
            int* variables[7] = {&Game::padIndex,   &Game::moveButton,   &Game::rollButton, &Game::jumpButton,
                                 &Game::chargeButton, &Game::cancelButton, &Game::pauseButton};
            for (int i = 0; i < 7; ++i) *variables[i] = c.values[i];
            Game::keyConfigStep = c.step;
            CallRecorder recorder;
            Frame(host);
            const std::vector<Event> draws = recorder.Draws();
            ASSERT_FALSE(draws.empty());
            EXPECT_EQ(0, draws[0].src[0]);  // the background first
            EXPECT_EQ(c.step == 7 ? -1 : 100 + 46 * c.step, CursorRow(draws));
            for (int row = 0; row < 7; ++row) {
                EXPECT_EQ(c.rows[row], DigitsAt(draws, rowY[row])) << row;
                const float x = row == 0 ? 583 : 490;
                std::vector<float> xs = DigitXs(draws, rowY[row]);
                for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(x + 30 * (float)i, xs[i]) << row;
            }
            bool label = false;
            for (const Event& e : draws) label = label || (e.src[1] == 65 && e.dst[0] == 490 && e.dst[1] == 100);
            EXPECT_EQ(c.step >= 1, label);
            gametest::ExpectListedDraws(recorder);
        }
    });
}

// The shared digit drawing: as many digits as the value has, padded to the
// least and held at the most that fit.
TEST(MenuDigits, DigitsPaddedAndHeldInsideTheirRoom) {
    struct Case {
        int value, minDigits, maxDigits;
        const char* drawn;
    };
    const Case cases[] = {{0, 1, 2, "0"},       {7, 1, 2, "7"},          {10, 1, 2, "10"},
                          {99, 1, 2, "99"},     {100, 1, 2, "99"},       {-5, 1, 2, "0"},
                          {5, 2, 2, "05"},      {5, 3, 2, "05"},         {1234, 1, 3, "999"},
                          {2147483647, 1, 9, "999999999"}, {-2147483647 - 1, 1, 4, "0"},
                          {305, 1, 4, "305"}};
    const Game::DigitRow row = {Game::TextureSlot::KeyConfigScreen, 640, 97, 30, 32};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CallRecorder recorder;
        const int count = Game::DrawNumber(row, c.value, c.minDigits, c.maxDigits, 100, 50);
        EXPECT_EQ(c.drawn, DigitsAt(recorder.Draws(), 50));
        EXPECT_EQ((int)std::strlen(c.drawn), count);
        std::vector<float> xs = DigitXs(recorder.Draws(), 50);
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(100 + 30 * (float)i, xs[i]);
        gametest::ExpectListedDraws(recorder);
    }
}

// The caption's counter runs 1 to 61; the caption shows at steps 0 and 7
// while it is below 30: 29 frames of the 61.
TEST_F(KeyConfigScreen, CaptionBlinksInACycleOf61Frames) {
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        int frame = 0;
        for (int step : {0, 7, 3}) {
            SCOPED_TRACE(step);
            int shown = 0;
            for (int i = 0; i < 61; ++i) {
                Game::keyConfigStep = step;
                CallRecorder recorder;
                Frame(host);
                EXPECT_EQ(frame++ % 61 + 1, Game::keyConfigBlink);
                bool caption = false;
                for (const Event& e : recorder.Draws()) caption = caption || (e.src[0] == 640 && e.src[1] == 0);
                EXPECT_EQ(step != 3 && Game::keyConfigBlink < 30, caption) << Game::keyConfigBlink;
                shown += caption;
            }
            EXPECT_EQ(step == 3 ? 0 : 29, shown);
        }
    });
}

TEST_F(KeyConfigScreen, MatchesTheReviewedScreenshot) {
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        Game::padIndex = 0;
        Game::moveButton = 1;
        Game::rollButton = 12;
        Game::keyConfigStep = 3;
        Frame(host);
        ASSERT_NE(nullptr, headless::LastFrame());
        gametest::ExpectScreenshot(*headless::LastFrame(), "keyconfig");
    });
}

}  // namespace
