// The game-over screen, the epilogue and the ending: their music, pictures
// and confirm presses frame by frame, and in whole runs of the program the
// save file the dispatcher writes when the epilogue or the ending ends (and
// not after a game over).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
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
namespace Tex = Game::TextureSlot;

class ClosingScreens : public gametest::MenuScreenTest {};

int endingLives = 37;
int RunEnding() { return Game::Ending(&endingLives); }

// The texture slots drawn by the recorded frames, in order.
std::vector<int> SlotsDrawn(const CallRecorder& recorder) {
    std::vector<int> slots;
    for (const Event& e : recorder.Draws()) slots.push_back(e.slot);
    return slots;
}

// Game over and ending: the music once per visit, the picture while the
// screen stays, a confirm key held on entry ignored, Escape ignored, and a
// confirm press leaving without drawing or stopping the music.
TEST_F(ClosingScreens, GameOverAndEndingOneConfirmEach) {
    struct Case {
        const char* name;
        std::function<int()> scene;
        int stays, picture;
        uint8_t* musicStarted;
    };
    const Case cases[] = {{"game over", Game::GameOver, Game::SceneGameOver, Tex::GameOverPicture,
                           &Game::gameOverMusicStarted},
                          {"ending", RunEnding, Game::SceneEnding, Tex::EndingPicture, &Game::endingMusicStarted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IN_FRESH_PROCESS({
            MenuHost host;
            ASSERT_TRUE(host.Start());
            for (int visit = 0; visit < 2; ++visit) {
                SCOPED_TRACE(visit);
                CallRecorder recorder;
                MenuHost::Hold({DIK_RETURN});  // still down from the screen before
                EXPECT_EQ(c.stays, host.Frame(c.scene));
                EXPECT_EQ(1, *c.musicStarted);
                MenuHost::Hold({DIK_ESCAPE});
                EXPECT_EQ(c.stays, host.Frame(c.scene));
                MenuHost::Hold({});
                EXPECT_EQ(c.stays, host.Frame(c.scene));
                EXPECT_EQ(37, endingLives);
                EXPECT_EQ(std::vector<int>(3, c.picture), SlotsDrawn(recorder));
                EXPECT_EQ(std::vector<int>{Slot::ClosingMusic}, recorder.Played());
                for (const Event& e : recorder.Events())
                    if (e.kind == OvRecord::Kind::Play) {
                        EXPECT_TRUE(e.secondary && !e.loop);
                    }
                gametest::ExpectListedDraws(recorder);
                recorder.Clear();
                MenuHost::Hold({DIK_O});
                EXPECT_EQ(Game::SceneTitle, host.Frame(c.scene));
                EXPECT_TRUE(recorder.Events().empty()) << "nothing drawn, played or stopped";
                EXPECT_EQ(0, *c.musicStarted);
                if (c.stays == Game::SceneEnding) {
                    EXPECT_EQ(1000, endingLives);
                    endingLives = 37;
                }
            }
        });
    }
}

// Each press turns a page and draws it in the same frame; holding turns
// one page only; Escape turns too; the fourth press stops the clear music
// and leaves, and the next visit starts at page 1 again.
TEST_F(ClosingScreens, EpilogueTurnsFourPages) {
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            struct Step {
                std::vector<int> keys;
                int page;
            };
            const Step steps[] = {{{DIK_SPACE}, 1}, {{}, 1},          {{DIK_RETURN}, 2}, {{DIK_RETURN}, 2},
                                  {{DIK_RETURN, DIK_Z}, 2}, {{}, 2},  {{DIK_ESCAPE}, 3}, {{}, 3},
                                  {{DIK_Z}, 4},     {{}, 4}};
            for (const Step& s : steps) {
                CallRecorder recorder;
                MenuHost::Hold(s.keys);
                EXPECT_EQ(Game::SceneEpilogue, host.Frame(Game::Epilogue));
                EXPECT_EQ(s.page, Game::epiloguePage);
                EXPECT_EQ(std::vector<int>{Tex::EpiloguePicture + s.page - 1}, SlotsDrawn(recorder));
                EXPECT_TRUE(recorder.Played().empty());
                gametest::ExpectListedDraws(recorder);
            }
            CallRecorder recorder;
            MenuHost::Hold({DIK_ESCAPE});
            EXPECT_EQ(Game::SceneTitle, host.Frame(Game::Epilogue));
            EXPECT_TRUE(recorder.Draws().empty());
            EXPECT_EQ(std::vector<int>{Slot::ClearMusic}, recorder.Stopped());
            EXPECT_EQ(1, Game::epiloguePage);
        }
    });
}

// A configured pad's move button confirms beside the keys; a button number
// outside the pad's 16 never does.
TEST_F(ClosingScreens, PadMoveButtonConfirms) {
    struct Case {
        int moveButton;
        bool confirms;
    };
    for (const Case& c : {Case{3, true}, Case{16, false}, Case{-1, false}, Case{1 << 30, false}}) {
        SCOPED_TRACE(c.moveButton);
        IN_FRESH_PROCESS({
            const int pad = headless::AttachPad(headless::GamePad());
            MenuHost host;
            ASSERT_TRUE(host.Start());
            Game::padIndex = 0;
            Game::moveButton = c.moveButton;
            host::PadReading all = headless::IdleReading(pad);
            for (int b = 0; b < 12; ++b) all.button[b] = 0x80;
            const std::function<int()> scenes[] = {Game::GameOver, RunEnding};
            for (const std::function<int()>& scene : scenes) {
                MenuHost::HoldPad(pad, headless::IdleReading(pad));
                const int stays = host.Frame(scene);
                MenuHost::HoldPad(pad, all);
                EXPECT_EQ(c.confirms ? Game::SceneTitle : stays, host.Frame(scene));
            }
            MenuHost::HoldPad(pad, headless::IdleReading(pad));
            host.Frame(Game::Epilogue);
            MenuHost::HoldPad(pad, all);
            host.Frame(Game::Epilogue);
            EXPECT_EQ(c.confirms ? 2 : 1, Game::epiloguePage);
        });
    }
}

// Whole runs: stage play's result leads to each screen at frame 5; Return
// presses at frames 10, 14, 18 and 22, as many as the screen takes. The save file is written in the
// first title frame after the epilogue and the ending, with the ending's
// 1000 lives, and never after the game over.
class ClosingRun : public ClosingScreens {
protected:
    void SetUp() override {
        ClosingScreens::SetUp();
        gametest::BuildGameFolder(dir);
        gametest::UseGameFolder(dir);
        headless::KeepFrames(40);
    }
};

TEST_F(ClosingRun, SaveWrittenAfterTheEpilogueAndTheEndingOnly) {
    struct Case {
        const char* name;
        int scene;
        int presses;
        int titleFrom;        // the first frame of the title after it
        int writtenIn;        // -1: never
        const char* written;  // the start of save.dat
    };
    const Case cases[] = {{"game over", Game::SceneGameOver, 1, 11, -1, ""},
                          {"epilogue", Game::SceneEpilogue, 4, 23, 23, "100 0 0\n0 0 0 "},
                          {"ending", Game::SceneEnding, 1, 11, 11, "1000 0 0\n0 0 0 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IN_FRESH_PROCESS({
            for (int i = 0; i < c.presses; ++i) {
                const int frame = 10 + 4 * i;
                headless::SetKeys(frame, {DIK_RETURN});
                headless::SetKeys(frame + 1, {});
            }
            headless::ScheduleEvent(30, headless::SimpleEvent(host::EventType::Close));
            std::vector<int> writtenIn, scenes(32, -1), fades(32, 1);
            std::string content;
            headless::OnTurn([&](int turn) {
                if (turn >= 1 && turn < 32) {
                    scenes[(size_t)turn] = Game::currentScene;
                    fades[(size_t)turn] = Game::titleFadeVolume;
                }
                if (gametest::Exists("save.dat")) {
                    writtenIn.push_back(turn);
                    content = gametest::ReadText("save.dat");
                    std::filesystem::remove("save.dat");
                }
                if (turn + 1 == 5) {
                    Game::currentScene = Game::ScenePlay;
                    Game::nextScene = c.scene;
                }
            });
            EXPECT_EQ(0, Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT));
            EXPECT_EQ(c.writtenIn < 0 ? std::vector<int>{} : std::vector<int>{c.writtenIn}, writtenIn);
            EXPECT_EQ(0u, content.find(c.written)) << content;
            for (int frame = 5; frame < 30; ++frame)
                EXPECT_EQ(frame < c.titleFrom ? c.scene : Game::SceneTitle, scenes[(size_t)frame]) << frame;
            // The title fades the music that runs on into it, going on from
            // where its 4 frames before left the fade.
            EXPECT_EQ(-40 * 5, fades[(size_t)c.titleFrom]);
            EXPECT_EQ(-40 * 8, fades[(size_t)c.titleFrom + 3]);
        });
    }
}

TEST_F(ClosingScreens, MatchTheReviewedScreenshots) {
    IN_FRESH_PROCESS({
        MenuHost host;
        ASSERT_TRUE(host.Start());
        host.Frame(Game::GameOver);
        gametest::ExpectScreenshot(*headless::LastFrame(), "gameover");
        // The last page, reached by three presses.
        host.Frame(Game::Epilogue);
        for (int press = 0; press < 3; ++press) host.Press({DIK_RETURN}, Game::Epilogue);
        ASSERT_EQ(4, Game::epiloguePage);
        gametest::ExpectScreenshot(*headless::LastFrame(), "epilogue");
        host.Frame(RunEnding);
        gametest::ExpectScreenshot(*headless::LastFrame(), "ending");
    });
}

}  // namespace
