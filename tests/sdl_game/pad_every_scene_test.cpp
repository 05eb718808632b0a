// The whole game on the SDL host, played by an SDL virtual joystick (and
// the keyboard beside it) through every scene: the framework's real frame
// loop with the game's own hooks, on SDL's dummy video and audio drivers.
//
// The framework takes the executable's folder as the game folder, so each
// run is a child process started from a link of this program inside a
// scratch folder that holds the built data and the run's config.ini. The
// link step wraps Game::RunFrame, so the test sees every frame the real
// loop runs: after each one it looks at the game's state and sets the pad
// (or keys) that the next frame reads.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Ov.h"
#include "game/Game.h"
#include "game/SaveFiles.h"
#include "game/menus/MenuState.h"
#include "game/menus/StageSelect.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"

extern char** environ;

// The real frame, and the wrapper the link step puts in its place.
extern "C" void __real__ZN4Game8RunFrameEv();
extern "C" void __wrap__ZN4Game8RunFrameEv();

namespace {

namespace fs = std::filesystem;

constexpr const char* ChildVariable = "OV_SDL_GAME_CHILD";
constexpr int PadButtons = 16;
constexpr int WaitLimit = 900;       // frames a step may wait for its state
constexpr int RunLimit = 6000;       // frames a whole run may take
constexpr int ChildSeconds = 240;    // a run that hangs is ended

// ---------------------------------------------------------------- the pad and keys

SDL_Joystick* pad = nullptr;
int padDevice = -1;

// What the next frame reads: both sticks' X and Y, the buttons held, and
// keys held (SDL scan codes).
struct Input {
    int x = 0, y = 0;  // -1, 0 or 1
    std::vector<int> buttons;
    std::vector<SDL_Scancode> keys;
};

Input Axis(int x, int y) {
    Input in;
    in.x = x;
    in.y = y;
    return in;
}
Input Button(int b) {
    Input in;
    in.buttons = {b};
    return in;
}
Input AllButtons() {
    Input in;
    for (int b = 0; b < PadButtons; ++b) in.buttons.push_back(b);
    return in;
}
Input Key(SDL_Scancode sc) {
    Input in;
    in.keys = {sc};
    return in;
}

Sint16 AxisValue(int direction) { return direction < 0 ? -32768 : direction > 0 ? 32767 : 0; }

// The keyboard state SDL keeps is the one the host reads; its dummy video
// driver has no keyboard of its own, so the test writes the keys there.
void SetKeys(const std::vector<SDL_Scancode>& keys) {
    int count = 0;
    Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(&count));
    for (int sc = 0; sc < count; ++sc) state[sc] = 0;
    for (SDL_Scancode sc : keys) state[sc] = 1;
}

void Apply(const Input& in) {
    SDL_JoystickSetVirtualAxis(pad, 0, AxisValue(in.x));
    SDL_JoystickSetVirtualAxis(pad, 1, AxisValue(in.y));
    for (int b = 0; b < PadButtons; ++b) SDL_JoystickSetVirtualButton(pad, b, 0);
    for (int b : in.buttons) SDL_JoystickSetVirtualButton(pad, b, 1);
    SetKeys(in.keys);
}

// ---------------------------------------------------------------- the script

// One step: wait until the game is ready for it, give the input for hold
// frames, then wait until the expected state shows. A step that checks
// that nothing happens looks once, settle frames after the input.
struct Step {
    std::string what;
    std::function<bool()> ready;
    Input input;
    std::function<bool()> expect;
    int hold = 1;
    int settle = 0;  // 0: wait for expect; else look once after this many frames
};

std::vector<Step> script;
size_t current = 0;
enum Phase { Waiting, Holding, Looking } phase = Waiting;
int phaseFrames = 0;
int frames = 0;

void Finish() {
    Apply(Input());
    Ov::Quit();
}

void Advance() {
    ++current;
    phase = Waiting;
    phaseFrames = 0;
    if (current == script.size()) Finish();
}

// After each frame: the step's state machine.
void AfterFrame() {
    ++frames;
    if (current >= script.size()) return;
    if (frames > RunLimit) {
        ADD_FAILURE() << "the run took too long, at: " << script[current].what;
        current = script.size();
        Finish();
        return;
    }
    Step& s = script[current];
    ++phaseFrames;
    switch (phase) {
        case Waiting:
            if (s.ready()) {
                Apply(s.input);
                phase = Holding;
                phaseFrames = 0;
            } else if (phaseFrames > WaitLimit) {
                ADD_FAILURE() << "never ready for: " << s.what;
                current = script.size();
                Finish();
            }
            return;
        case Holding:
            // The frame just run read the input.
            if (phaseFrames < s.hold) return;
            Apply(Input());
            phase = Looking;
            phaseFrames = 0;
            if (s.settle == 0 && s.expect()) Advance();
            return;
        case Looking:
            if (s.settle > 0) {
                if (phaseFrames < s.settle) return;
                EXPECT_TRUE(s.expect()) << s.what;
                Advance();
            } else if (s.expect()) {
                Advance();
            } else if (phaseFrames > WaitLimit) {
                ADD_FAILURE() << "never happened: " << s.what;
                current = script.size();
                Finish();
            }
            return;
    }
}

// ---------------------------------------------------------------- the game's state

bool In(int scene) { return Game::currentScene == scene && Game::nextScene == scene; }
bool Loading() { return Game::currentScene == Game::SceneTitle && Game::nextScene == Game::SceneStageSelect; }
bool OnTitle(int cursor) { return In(Game::SceneTitle) && Game::titleCursor == cursor; }
bool SelectAtRest() { return In(Game::SceneStageSelect) && Game::pageScroll == 0; }
bool OnCell(int cell) { return SelectAtRest() && Game::selectCursor == cell; }
bool Playing() { return In(Game::ScenePlay) && Stage::stageSetUp; }
// The command entry is open and empty: the player stands and no sequence runs.
bool EntryOpen() { return Playing() && playState.barSlide >= 11 && playState.commands[0] == Stage::CommandNone; }
bool MenuOn(int entry) { return Playing() && playState.paused == 1 && Stage::pauseCursor == entry; }
bool FileExists(const char* name) { return fs::exists(name); }
std::string FileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- the runs

// The child's side: the pad attached before start-up, the game run by the
// framework with the script, and the pad taken away again.
void RunGame(std::vector<Step> steps) {
    script = std::move(steps);
    alarm(ChildSeconds);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
    padDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, PadButtons, 0);
    ASSERT_GE(padDevice, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(padDevice);
    ASSERT_NE(nullptr, pad) << SDL_GetError();
    Apply(Input());
    SDL_JoystickUpdate();

    EXPECT_EQ(0, Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT));
    EXPECT_EQ(script.size(), current) << "the run ended before its script";
}

// The parent's side: a scratch folder beside this program (a hard link needs
// the same file system) with the built data, the given config.ini and a
// link of this program, which runs the same test as the child.
void RunInGameFolder(const std::string& configIni) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path dir = self.parent_path() / ("sdl-game-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* entry : {"bin", "mains", "data1.dat"}) fs::create_symlink(fs::path(OV_DATA_DIR) / entry, dir / entry);
    std::ofstream(dir / "config.ini", std::ios::binary) << configIni;
    const fs::path program = dir / "sdl_game_tests";
    std::error_code linked;
    fs::create_hard_link(self, program, linked);
    if (linked) fs::copy_file(self, program);

    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> env = {std::string(ChildVariable) + "=1", "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + dir.string()};
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("SDL_", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(v);
    }
    std::vector<char*> envp, argv = {const_cast<char*>(program.c_str()), filter.data()};
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(0, posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()));
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game run failed (status " << status << ")";
    fs::remove_all(dir);
}

bool IsChild() { return std::getenv(ChildVariable) != nullptr; }

// The configuration every run but the last uses: pad 0, and buttons away
// from the defaults, so the game must have read them.
// Pad, jump, move, roll, charge, cancel, pause.
constexpr const char* PlayConfig = "0 7 4 8 9 10 11";
constexpr int Jump = 7, Move = 4, Pause = 11;

// Title → loader → stage select → 1-1 → a move and a jump command → the
// pause menu walked by the Y axis → give up → stage select → title → key
// configuration, the pad chosen and its six buttons assigned → title, where
// the new move button starts the game.
TEST(PadEveryScene, PadAloneWalksEveryScene) {
    if (!IsChild()) return RunInGameFolder(PlayConfig);
    using namespace Game;
    RunGame({
        {"title: X right to key configuration", [] { return OnTitle(0); }, Axis(1, 0), [] { return OnTitle(1); }},
        {"title: X left back to start", [] { return OnTitle(1); }, Axis(-1, 0), [] { return OnTitle(0); }},
        {"title: the configured move button starts", [] { return OnTitle(0); }, Button(Move), Loading},
        {"stage select after the loader", [] { return true; }, Input(), SelectAtRest},
        {"stage select: X right", [] { return OnCell(1); }, Axis(1, 0), [] { return OnCell(2); }},
        {"stage select: Y down", [] { return OnCell(2); }, Axis(0, 1), [] { return OnCell(5); }},
        {"stage select: Y up", [] { return OnCell(5); }, Axis(0, -1), [] { return OnCell(2); }},
        {"stage select: the keyboard's Left beside the pad", [] { return OnCell(2); }, Key(SDL_SCANCODE_LEFT),
         [] { return OnCell(1); }},
        {"stage select: the move button enters 1-1", [] { return OnCell(1); }, Button(Move),
         [] { return Playing() && Game::world == 1 && Game::stage == 1; }},
        {"play: the move button enters a move command", EntryOpen, Button(Move),
         [] { return playState.commands[0] == Stage::CommandMove; }},
        {"play: the jump button enters a jump command", [] { return Playing(); }, Button(Jump),
         [] { return playState.commands[1] == Stage::CommandJump; }},
        {"play: the pause button opens the menu", [] { return Playing() && playState.beatTimer == 0 &&
                                                           playState.commands[0] == Stage::CommandNone &&
                                                           playState.goalCounter == 0 && playState.deathCounter == 0; },
         Button(Pause), [] { return MenuOn(1); }},
        {"pause: Y up wraps to give up", [] { return MenuOn(1); }, Axis(0, -1), [] { return MenuOn(3); }},
        {"pause: Y down wraps to resume", [] { return MenuOn(3); }, Axis(0, 1), [] { return MenuOn(1); }},
        {"pause: Y down to retry", [] { return MenuOn(1); }, Axis(0, 1), [] { return MenuOn(2); }},
        {"pause: Y down to give up", [] { return MenuOn(2); }, Axis(0, 1), [] { return MenuOn(3); }},
        {"pause: the move button gives up; the save is written", [] { return MenuOn(3); }, Button(Move),
         [] { return In(SceneStageSelect) && FileExists("save.dat"); }},
        {"stage select: the pause button goes back to the title", SelectAtRest, Button(Pause),
         [] { return In(SceneTitle); }},
        {"title: X right to key configuration", [] { return OnTitle(0); }, Axis(1, 0), [] { return OnTitle(1); }},
        {"title: the move button opens key configuration", [] { return OnTitle(1); }, Button(Move),
         [] { return In(SceneKeyConfig) && keyConfigStep == 0; }},
        {"key configuration: an axis chooses the pad", [] { return In(SceneKeyConfig); }, Axis(0, 1),
         [] { return keyConfigStep == 1 && padIndex == 0; }},
        {"key configuration: move", [] { return keyConfigStep == 1; }, Button(12), [] { return keyConfigStep == 2; }},
        {"key configuration: roll", [] { return keyConfigStep == 2; }, Button(13), [] { return keyConfigStep == 3; }},
        {"key configuration: jump", [] { return keyConfigStep == 3; }, Button(14), [] { return keyConfigStep == 4; }},
        {"key configuration: charge", [] { return keyConfigStep == 4; }, Button(15), [] { return keyConfigStep == 5; }},
        {"key configuration: cancel", [] { return keyConfigStep == 5; }, Button(0), [] { return keyConfigStep == 6; }},
        {"key configuration: pause", [] { return keyConfigStep == 6; }, Button(3), [] { return keyConfigStep == 7; }},
        {"key configuration: the last press writes config.ini", [] { return keyConfigStep == 7; }, Button(5),
         [] { return In(SceneTitle) && FileText("config.ini") == "0 14 12 13 15 0 3"; }},
        {"title: X left to start", [] { return OnTitle(1); }, Axis(-1, 0), [] { return OnTitle(0); }},
        {"title: the old move button no longer starts", [] { return OnTitle(0); }, Button(Move),
         [] { return OnTitle(0); }, 1, 10},
        {"title: the newly assigned move button starts", [] { return OnTitle(0); }, Button(12), Loading},
    });
}

// Button numbers outside the pad's 16 buttons in config.ini: every button
// held reads as none of them in the title, stage select and stage play,
// while the pad's axes and the keyboard still act.
TEST(PadEveryScene, ButtonNumbersOutsideThePadNeverReadAsDown) {
    if (!IsChild()) return RunInGameFolder("0 16 -1 99 2147483647 -2147483648 40");
    using namespace Game;
    RunGame({
        {"title: every button chooses nothing", [] { return OnTitle(0); }, AllButtons(),
         [] { return OnTitle(0); }, 5, 10},
        {"title: the axis still moves the cursor", [] { return OnTitle(0); }, Axis(1, 0), [] { return OnTitle(1); }},
        {"title: back to start", [] { return OnTitle(1); }, Axis(-1, 0), [] { return OnTitle(0); }},
        {"title: Enter starts", [] { return OnTitle(0); }, Key(SDL_SCANCODE_RETURN), Loading},
        {"stage select: every button neither chooses nor leaves", SelectAtRest, AllButtons(),
         [] { return OnCell(1); }, 5, 10},
        {"stage select: Enter enters 1-1", [] { return OnCell(1); }, Key(SDL_SCANCODE_RETURN), Playing},
        {"play: every button enters no command and no pause", EntryOpen, AllButtons(),
         [] { return EntryOpen() && playState.paused == 0; }, 5, 10},
        {"play: the keyboard's Right enters a move command", EntryOpen, Key(SDL_SCANCODE_RIGHT),
         [] { return playState.commands[0] == Stage::CommandMove; }},
    });
}

}  // namespace

extern "C" void __wrap__ZN4Game8RunFrameEv() {
    __real__ZN4Game8RunFrameEv();
    if (IsChild()) AfterFrame();
}
