// The input module's start-up and shut-down, the keyboard and the mouse.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/OvInput.h"
#include "platform/host/headless/input.h"
#include "tests/framework/input_sound_harness.h"

namespace {

// The whole boot log of a good start with no joystick attached. Finding none still counts as
// success, with a count of 0.
const char* const kStartUp =
    "*** Initialize DirectInput\n"
    "Memory Alloc... Success\n"
    "Create DirectInput Object... Success\n"
    "Initialize Keyboard... Success\n"
    "Initialize Joystick... Success [ Joystick Detection : 0 ]\n";

TEST(InputStartUp, LogsEveryStepAndShutsDownInOrder) {
    harness::Run run;
    bool started = false;
    run.Start([&] {
        started = OvInput::Initialize();
        OvInput::Finalize();
    });
    EXPECT_TRUE(started);
    // The keyboard device is released before the DirectInput object that created it.
    EXPECT_EQ(std::string(kStartUp) +
                  "*** Finalize DirectInput\n"
                  "Release Keyboard Device... Success\n"
                  "Release DirectInput Object... Success\n",
              run.BootLog());
}

// One step of the start-up made to fail. site is the name of the fault point, and the two texts
// are compared exactly, so a step that runs after the failure shows up as an extra line.
struct StartUpFailure {
    const char* site;
    const char* log;       // the boot log from the start-up's first line
    const char* finalize;  // what the shut-down then releases
};

class InputStartUpFailure : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(InputStartUpFailure, StopsAtTheStepAndReleasesOnlyWhatExists) {
    const StartUpFailure& f = GetParam();
    harness::Run run;
    // Starts as true, so that the false checked below can only have come from Initialize.
    bool started = true;
    run.Start([&] {
        // Only this module's own allocation is failed, whatever ran before.
        std::string site = f.site;
        // Other code allocates before this module does, so a plain 1 could hit the wrong call. If
        // 3 checks have been made, the 4th is the one to fail. At the other sites the first call
        // is the right one.
        headless::FailAt(site, site == "VirtualAlloc" ? headless::FaultChecks(site) + 1 : 1);
        // A failed start leaves what it had created in place, so the caller must still call
        // Finalize. That is where the release lines come from.
        started = OvInput::Initialize();
        OvInput::Finalize();
        // Nothing is left behind: a second shut-down writes only its heading.
        OvInput::Finalize();
    });
    EXPECT_FALSE(started);
    EXPECT_EQ(std::string("*** Initialize DirectInput\n") + f.log + "*** Finalize DirectInput\n" + f.finalize +
                  "*** Finalize DirectInput\n",
              run.BootLog());
}

// Expected when the object exists but the keyboard device does not. The next text is for failures
// after the device was created, where both must go, the device first.
const char* const kObject = "Release DirectInput Object... Success\n";
const char* const kKeyboard = "Release Keyboard Device... Success\nRelease DirectInput Object... Success\n";

INSTANTIATE_TEST_SUITE_P(
    Steps, InputStartUpFailure,
    ::testing::Values(
        StartUpFailure{"VirtualAlloc", "Memory Alloc... Failed [ NULL ]\n", ""},
        StartUpFailure{"CoCreateInstance.DirectInput8",
                       "Memory Alloc... Success\nCreate DirectInput Object... Failed [ Create DirectInput Object ]\n",
                       ""},
        StartUpFailure{"DirectInput8.Initialize",
                       "Memory Alloc... Success\n"
                       "Create DirectInput Object... Failed [ Initialize DirectInput Object ]\n",
                       kObject},
        StartUpFailure{"Keyboard.CreateDevice",
                       "Memory Alloc... Success\nCreate DirectInput Object... Success\n"
                       "Initialize Keyboard... Failed [ Initialize Keyboard Device ]\n",
                       kObject},
        StartUpFailure{"Keyboard.SetDataFormat",
                       "Memory Alloc... Success\nCreate DirectInput Object... Success\n"
                       "Initialize Keyboard... Failed [ Set Data Format ]\n",
                       kKeyboard},
        StartUpFailure{"Keyboard.SetCooperativeLevel",
                       "Memory Alloc... Success\nCreate DirectInput Object... Success\n"
                       "Initialize Keyboard... Failed [ Set Cooperative Level ]\n",
                       kKeyboard},
        StartUpFailure{"Keyboard.SetProperty",
                       "Memory Alloc... Success\nCreate DirectInput Object... Success\n"
                       "Initialize Keyboard... Failed [ Bad Alloc ]\n",
                       kKeyboard},
        StartUpFailure{"DirectInput8.EnumDevices",
                       "Memory Alloc... Success\nCreate DirectInput Object... Success\n"
                       "Initialize Keyboard... Success\nInitialize Joystick... Failed [ Unconnected Joystick ]\n",
                       kKeyboard}),
    [](const ::testing::TestParamInfo<StartUpFailure>& info) {
        std::string name = info.param.site;
        // Test names may hold only letters, digits and underscores, so Keyboard.CreateDevice
        // becomes Keyboard_CreateDevice.
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

TEST(InputStartUp, FailedDirectXStartUpStillShutsInputDown) {
    harness::Run run;
    bool started = true;
    run.Start([&] {
        headless::FailAt("Keyboard.SetDataFormat");
        started = Ov::InitializeDirectX();
        Ov::FinalizeDirectX();
    });
    EXPECT_FALSE(started);
    // Other modules write to this log as well, so the test searches it for lines instead of
    // comparing the whole text.
    std::string log = run.BootLog();
    EXPECT_NE(std::string::npos, log.find("Initialize Keyboard... Failed [ Set Data Format ]\n"));
    // The music start-up must not even write its heading, which shows that InitializeDirectX stops
    // at the failed input step.
    EXPECT_EQ(std::string::npos, log.find("*** Initialize DirectMusic"));
    EXPECT_NE(std::string::npos, log.find("*** Finalize DirectInput\nRelease Keyboard Device... Success\n"
                                          "Release DirectInput Object... Success\n"));
}

// Runs frames of the message pump with the input module started; check is
// called after each frame's update with the frame's number (1, 2, ...).
void RunFrames(harness::Run& run, int frames, const std::function<void(int)>& check,
               const std::function<void()>& before = {}) {
    run.Start([&] {
        // Runs inside the started framework but ahead of the input module, for set-up that needs
        // the window to exist.
        if (before) before();
        ASSERT_TRUE(OvInput::Initialize());
        for (int f = 1; f <= frames; ++f) {
            // ProcessMessages updates the input itself, so there is no call to OvInput::Update
            // here.
            ASSERT_TRUE(Ov::ProcessMessages(false));
            check(f);
        }
        OvInput::Finalize();
    });
}

TEST(Keyboard, HeldKeysReadDownInEveryFrameAndOthersUp) {
    harness::Run run;
    // A key state holds from its frame until the next SetKeys: set at 2 and emptied at 5, the keys
    // read down in frames 2, 3 and 4.
    headless::SetKeys(2, {DIK_Z, DIK_RETURN});
    headless::SetKeys(5, {});
    std::vector<int> z, ret, x;
    RunFrames(run, 6, [&](int) {
        z.push_back(OvInput::IsKeyDown(DIK_Z));
        ret.push_back(OvInput::IsKeyDown(DIK_RETURN));
        x.push_back(OvInput::IsKeyDown(DIK_X));
    });
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 0, 0}), z);
    EXPECT_EQ(z, ret);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0}), x);
}

TEST(Keyboard, CodesOutsideTheTableReadUp) {
    harness::Run run;
    std::vector<int> all;
    // All 256 keys are held, so a code outside the table that reads up does so because of its
    // range and not because the table is empty.
    for (int k = 0; k < 256; ++k) all.push_back(k);
    headless::SetKeys(0, all);
    RunFrames(run, 1, [&](int) {
        EXPECT_TRUE(OvInput::IsKeyDown(0));
        EXPECT_TRUE(OvInput::IsKeyDown(255));
        for (int code : {-1, 256, 1000, INT_MIN, INT_MAX}) EXPECT_FALSE(OvInput::IsKeyDown(code)) << code;
    });
}

TEST(Keyboard, FocusLossReadsKeysUpUntilTheKeyboardIsAcquiredAgain) {
    harness::Run run;
    // The key is held from start to end, so any 0 below comes from the lost focus and not from a
    // release.
    headless::SetKeys(0, {DIK_SPACE});
    // Delivered in the pump of frame 3; the window comes back a turn later.
    headless::ScheduleEvent(2, headless::SimpleEvent(host::EventType::FocusLost));
    headless::ScheduleEvent(3, headless::SimpleEvent(host::EventType::FocusGained));
    std::vector<int> space;
    RunFrames(run, 5, [&](int) { space.push_back(OvInput::IsKeyDown(DIK_SPACE)); });
    // Frame 3 runs after the window is back: its read fails, the keyboard is
    // acquired again and reads from the frame after.
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1, 1}), space);
}

TEST(Keyboard, FailedAcquireAtStartUpIsRepairedByTheFirstUpdate) {
    harness::Run run;
    headless::SetKeys(0, {DIK_UP});
    // Start-up still succeeds without the acquire. The read in frame 1 then fails and the keyboard
    // is acquired again, so the key shows from frame 2.
    headless::FailAt("Keyboard.Acquire");
    std::vector<int> up;
    RunFrames(run, 3, [&](int) { up.push_back(OvInput::IsKeyDown(DIK_UP)); });
    EXPECT_EQ((std::vector<int>{0, 1, 1}), up);
}

TEST(Keyboard, FailedReadIsOneFrameOfKeysUp) {
    harness::Run run;
    headless::SetKeys(0, {DIK_LEFT});
    // There is one read per frame, so the second read is frame 2. It must give 0 rather than
    // repeat the 1 of frame 1, since a failed read clears the keys.
    headless::FailAt("Keyboard.GetDeviceState", 2);
    std::vector<int> left;
    RunFrames(run, 4, [&](int) { left.push_back(OvInput::IsKeyDown(DIK_LEFT)); });
    EXPECT_EQ((std::vector<int>{1, 0, 1, 1}), left);
}

TEST(Keyboard, NoKeyboardDeviceMeansNoKeyDown) {
    harness::Run run;
    headless::SetKeys(0, {DIK_ESCAPE});
    run.Start([&] {
        // Before start-up, after a failed keyboard set-up and after shut-down.
        OvInput::Update();
        EXPECT_FALSE(OvInput::IsKeyDown(DIK_ESCAPE));
        headless::FailAt("Keyboard.CreateDevice");
        EXPECT_FALSE(OvInput::Initialize());
        OvInput::Update();
        EXPECT_FALSE(OvInput::IsKeyDown(DIK_ESCAPE));
        // Clears away the half-finished start, so the next Initialize begins from nothing. The
        // fault was used up by the first attempt.
        OvInput::Finalize();
        ASSERT_TRUE(OvInput::Initialize());
        OvInput::Update();
        // The one place with a working device: it shows that the key really is held, so the other
        // reads are false for want of a keyboard.
        EXPECT_TRUE(OvInput::IsKeyDown(DIK_ESCAPE));
        OvInput::Finalize();
        OvInput::Update();
        EXPECT_FALSE(OvInput::IsKeyDown(DIK_ESCAPE));
    });
}

TEST(Mouse, ButtonTransitionsOverAPressAndRelease) {
    harness::Run run;
    // Left pressed in frames 2 to 4, right in frame 3 only, middle never.
    headless::SetMouse(2, 0, 0, 1);
    // The last argument is a mask of held buttons, 1 for left and 2 for right.
    headless::SetMouse(3, 0, 0, 1 | 2);
    headless::SetMouse(4, 0, 0, 1);
    headless::SetMouse(5, 0, 0, 0);
    // The state is 2 if the button is down now, plus 1 if it was down in the frame before: 0 up, 2
    // just pressed, 3 held, 1 just released. Left is down in frames 2 to 4, which gives 2, 3, 3
    // and then 1 in frame 5.
    const int left[] = {0, 2, 3, 3, 1, 0};
    const int right[] = {0, 0, 2, 1, 0, 0};
    RunFrames(run, 6, [&](int f) {
        OvMouseState m;
        OvInput::GetMouseState(&m);
        EXPECT_EQ(left[f - 1], m.buttonState[0]) << "frame " << f;
        EXPECT_EQ(right[f - 1], m.buttonState[1]) << "frame " << f;
        EXPECT_EQ(0, m.buttonState[2]) << "frame " << f;
        // button holds the plain state, down or not, so it is 1 exactly for the states 2 and 3.
        EXPECT_EQ(left[f - 1] >= 2 ? 1 : 0, m.button[0]) << "frame " << f;
        EXPECT_EQ(right[f - 1] >= 2 ? 1 : 0, m.button[1]) << "frame " << f;
        EXPECT_EQ(0, m.reserved);
    });
}

TEST(Mouse, PositionIsInClientPixelsAndNotClamped) {
    harness::Run run;
    struct Case {
        int dx, dy;
    };
    // Offsets from the client area's corner, one per frame. Negative ones lie to the left of it or
    // above it and must come back with their sign.
    const Case cases[] = {{10, 20}, {-5, 7}, {0, -1}, {700, 500}};
    RunFrames(
        run, 4,
        [&](int f) {
            OvMouseState m;
            OvInput::GetMouseState(&m);
            EXPECT_EQ(cases[f - 1].dx, m.x) << "frame " << f;
            EXPECT_EQ(cases[f - 1].dy, m.y) << "frame " << f;
        },
        [&] {
            // The client area's origin on the screen is where the host put it.
            const headless::WindowState& w = headless::Window();
            // The headless mouse takes screen positions, so the origin is added here and the
            // module must take it off again. With the origin at (100, 50), the offset (-5, 7) is
            // set as (95, 57) and read as (-5, 7). Frames count from 1, hence i + 1.
            for (int i = 0; i < 4; ++i) headless::SetMouse(i + 1, w.x + cases[i].dx, w.y + cases[i].dy, 0);
        });
}

}  // namespace
