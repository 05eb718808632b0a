// The title: the cursor walked over the three entries with its sound and
// blink, the entries' results, quitting by the entry or Escape, the fade of
// the closing music, and a configured pad beside the keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Ov.h"
#include "game/Game.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/menus/MenuState.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "platform/host/headless/video.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/GameFolder.h"
#include "tests/game/GameTestUtil.h"
#include "tests/game/MenuHost.h"

namespace {

using gametest::MenuHost;
using OvRecord::Event;
using testsupport::CallRecorder;
namespace Slot = Game::MusicSlot;

class TitleScreen : public gametest::MenuScreenTest {};

// The cursor draws of the recorded frames: slot 0, 40 x 40.
std::vector<Event> CursorDraws(const CallRecorder& recorder) {
    // The width and height alone pick out the cursor, since it shares its texture slot with other
    // sprites. The source position is left out of the test so that both pictures of the blink are
    // found.
    std::vector<Event> out;
    for (const Event& e : recorder.Draws())
        if (e.slot == Game::TextureSlot::SpriteSheet && e.src[2] == 40 && e.src[3] == 40) out.push_back(e);
    return out;
}

TEST_F(TitleScreen, CursorWalksAndWrapsWithItsSound) {
    // The moves form one walk from entry 0, each starting where the last one ended, so a row can't
    // be added or moved without working out those after it. L goes from 2 round to 0, and LEFT
    // from 0 round to 2. The last row starts at 2 with both keys down: right wraps to 0, where
    // left would have given 1.
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        struct Move {
            std::vector<int> keys;
            int cursor;
        };
        // Every key of the two groups; right wins when both are pressed.
        const Move moves[] = {{{DIK_RIGHT}, 1}, {{DIK_D}, 2},         {{DIK_L}, 0},
                              {{DIK_LEFT}, 2},  {{DIK_A}, 1},         {{DIK_J}, 0},
                              {{DIK_J}, 2},     {{DIK_LEFT, DIK_RIGHT}, 0}};
        for (const Move& m : moves) {
            // A new recorder for each move keeps the sounds and draws of one press apart from
            // those of the press before.
            CallRecorder recorder;
            std::vector<int> results = host.Press(m.keys, Game::Title);
            // One result comes back per frame, and a press runs two frames. The single sound
            // expected below therefore also shows that the second frame does not move the cursor
            // again.
            EXPECT_EQ((std::vector<int>{Game::SceneTitle, Game::SceneTitle}), results);
            EXPECT_EQ(m.cursor, Game::titleCursor);
            EXPECT_EQ(std::vector<int>{Slot::Cursor}, recorder.Played()) << "one sound per press";
            for (const Event& e : recorder.Events())
                if (e.kind == OvRecord::Kind::Play) {
                    // The cursor sound has to play once through; a looping one would go on after
                    // the press.
                    EXPECT_TRUE(e.secondary && !e.loop);
                }
            // Picture first, then the cursor over the entry.
            std::vector<Event> draws = recorder.Draws();
            // Two frames of picture and cursor make four draws. The count is asserted because the
            // lines below index into the list.
            ASSERT_EQ(4u, draws.size());
            EXPECT_EQ(Game::TextureSlot::TitlePicture, draws[0].slot);
            // The entries stand 210 pixels apart from x 40, so the cursor on entry 2 is drawn at 2
            // * 210 + 40 = 460.
            EXPECT_EQ(m.cursor * 210 + 40, draws[1].dst[0]);
            EXPECT_EQ(362, draws[1].dst[1]);
            gametest::ExpectListedDraws(recorder);
        }
    });
}

TEST_F(TitleScreen, CursorBlinksFiveFramesInSixtyAndTheMusicFades) {
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        CallRecorder recorder;
        for (int frame = 1; frame <= 250; ++frame) {
            ASSERT_EQ(Game::SceneTitle, host.Frame(Game::Title));
            // The counter steps before it is read here: 1 after the first frame, 59 after the 59th
            // and back to 0 after the 60th.
            EXPECT_EQ(frame % 60, Game::titleBlinkCounter) << frame;
            // Each frame takes 40 off the volume: -9560 after frame 239, -9600 after frame 240,
            // and it stays there for the last ten frames.
            EXPECT_EQ(frame < 240 ? -40 * frame : -9600, Game::titleFadeVolume) << frame;
        }
        std::vector<Event> cursor = CursorDraws(recorder);
        ASSERT_EQ(250u, cursor.size());
        for (int frame = 1; frame <= 250; ++frame) {
            // The second picture, at source row 41, shows while the counter is 55 to 59, so on
            // frames 55 to 59, 115 to 119 and so on. Running 250 frames covers four such blinks.
            // Frames count from 1 and the list from 0, hence the minus one below.
            const bool second = frame % 60 >= 55;
            EXPECT_EQ(second ? 41 : 0, cursor[(size_t)frame - 1].src[1]) << frame;
        }
        gametest::ExpectListedDraws(recorder);
    });
}

// Start and key configuration leave at once, drawing nothing, with the
// closing music stopped, the fade back at full and the confirm and Escape
// set held; quit asks the window to close and the title goes on.
TEST_F(TitleScreen, EntriesOnConfirm) {
    // The cursor is set directly, so each case tests its entry alone, and each case confirms with
    // a different key.
    struct Case {
        int cursor;
        int key;
        int result;
    };
    const Case cases[] = {{0, DIK_RETURN, Game::SceneStageSelect},
                          {1, DIK_Z, Game::SceneKeyConfig},
                          {2, DIK_SPACE, Game::SceneTitle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        // Thirty frames bring the fade to 30 * -40 = -1200 first. Without them, a fade put back to
        // 0 on leaving would look the same as one that had never begun.
        IN_FRESH_PROCESS({
            MenuHost host;
            ASSERT_TRUE(host.Start());
            for (int i = 0; i < 30; ++i) host.Frame(Game::Title);
            ASSERT_EQ(-1200, Game::titleFadeVolume);
            Game::titleCursor = c.cursor;
            CallRecorder recorder;
            MenuHost::Hold({c.key});
            EXPECT_EQ(c.result, host.Frame(Game::Title));
            EXPECT_EQ(c.cursor, Game::titleCursor);
            if (c.result == Game::SceneTitle) {
                // Quitting does not cut the frame short: picture and cursor are still drawn and
                // the fade takes its next step, from -1200 to -1240.
                EXPECT_EQ(2u, recorder.Draws().size());
                EXPECT_TRUE(recorder.Stopped().empty());
                EXPECT_EQ(-1240, Game::titleFadeVolume);
                // The close request ends the pump at its next turn.
                EXPECT_FALSE(Ov::ProcessMessages(false));
            } else {
                EXPECT_TRUE(recorder.Draws().empty());
                EXPECT_EQ(std::vector<int>{Slot::ClosingMusic}, recorder.Stopped());
                EXPECT_EQ(0, Game::titleFadeVolume);
                // With now and before both 1, a key still down on the return counts as held and
                // not as a new press. Escape is marked too, although only the confirm key was
                // down.
                EXPECT_EQ(1, Game::titleConfirm.now);
                EXPECT_EQ(1, Game::titleConfirm.before);
                EXPECT_EQ(1, Game::titleEscape.now);
                EXPECT_EQ(1, Game::titleEscape.before);
                // Coming back with the key still down does nothing.
                EXPECT_EQ(Game::SceneTitle, host.Frame(Game::Title));
            }
        });
    }
}

TEST_F(TitleScreen, EscapeQuitsOnAPressEvenWithAMove) {
    // The frame without keys lets Escape go from up to down. Quitting shows only in the message
    // pump, which returns false, while the scene result remains the title.
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        host.Frame(Game::Title);
        MenuHost::Hold({DIK_ESCAPE, DIK_RIGHT});
        EXPECT_EQ(Game::SceneTitle, host.Frame(Game::Title));
        EXPECT_EQ(1, Game::titleCursor);  // the move acted too
        EXPECT_FALSE(Ov::ProcessMessages(false));
    });
}

TEST_F(TitleScreen, EscapeHeldSinceLeavingDoesNotQuit) {
    // Escape goes down between leaving and coming back. As leaving marked it held, the first frame
    // back must not quit, and the pump still returns true. Only after a frame with all keys up
    // does the next Escape count as a press.
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        MenuHost::Hold({DIK_RETURN});
        ASSERT_EQ(Game::SceneStageSelect, host.Frame(Game::Title));
        MenuHost::Hold({DIK_RETURN, DIK_ESCAPE});
        EXPECT_EQ(Game::SceneTitle, host.Frame(Game::Title));
        EXPECT_TRUE(Ov::ProcessMessages(false));
        MenuHost::Hold({});
        host.Frame(Game::Title);
        MenuHost::Hold({DIK_ESCAPE});
        host.Frame(Game::Title);
        EXPECT_FALSE(Ov::ProcessMessages(false));
    });
}

// The configured pad's X axis walks the cursor and its move button starts;
// a move button outside the pad's 16 never reads as down.
TEST_F(TitleScreen, PadDrivesTheTitle) {
    struct Case {
        int moveButton;
        bool starts;
    };
    // Buttons 1 and 11 are within the twelve pressed below, and 16 is the first index past the
    // pad's last. The values near plus and minus a billion would reach far outside the button
    // array if they were used without a range check.
    const Case cases[] = {{1, true}, {11, true}, {16, false}, {-1, false}, {1 << 30, false}, {-(1 << 30), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveButton);
        // The axis readings are the two ends of the range. In the button reading, buttons 0 to 11
        // are down except the one after the move button: for 11 that is (11 + 1) % 12 = 0. For a
        // move button outside the pad all twelve are down, and still none may start the game.
        IN_FRESH_PROCESS({
            const int pad = headless::AttachPad(headless::GamePad());
            MenuHost host;
            ASSERT_TRUE(host.Start());
            Game::padIndex = 0;
            Game::moveButton = c.moveButton;
            const host::PadReading idle = headless::IdleReading(pad);
            host::PadReading right = idle, left = idle, buttons = idle;
            right.axis[0] = 65535;
            left.axis[0] = 0;
            for (int b = 0; b < 12; ++b) buttons.button[b] = 0x80;
            if (c.moveButton >= 0 && c.moveButton < 12) buttons.button[(c.moveButton + 1) % 12] = 0;

            const struct {
                // An idle reading stands between the pushes so that each push is a new one, and
                // the cursor must stay put while idle. The walk ends on entry 0, because the
                // button frame after it expects that entry's result, the stage select.
                const host::PadReading* reading;
                int cursor;
            } steps[] = {{&right, 1}, {&idle, 1}, {&right, 2}, {&idle, 2},
                         {&left, 1},  {&idle, 1}, {&left, 0},  {&idle, 0}};
            for (const auto& s : steps) {
                MenuHost::HoldPad(pad, *s.reading);
                EXPECT_EQ(Game::SceneTitle, host.Frame(Game::Title));
                EXPECT_EQ(s.cursor, Game::titleCursor);
            }
            MenuHost::HoldPad(pad, buttons);
            EXPECT_EQ(c.starts ? Game::SceneStageSelect : Game::SceneTitle, host.Frame(Game::Title));
        });
    }
}

TEST_F(TitleScreen, MatchesTheReviewedScreenshot) {
    // The picture is taken with the cursor on the middle entry, after one press to the right. The
    // null check is an assertion because the frame is dereferenced next.
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        host.Press({DIK_RIGHT}, Game::Title);
        ASSERT_NE(nullptr, headless::LastFrame());
        gametest::ExpectScreenshot(*headless::LastFrame(), "title");
    });
}

}  // namespace
