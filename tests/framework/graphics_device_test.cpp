// The framework's Direct3D module: device creation with its fallback and
// boot-log lines, present parameters, scene nesting, lost-device recovery,
// screen-mode changes and shut-down.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/OvDirect3D.h"
#include "framework/OvFont.h"
#include "framework/OvSprite.h"
#include "framework/OvTexture.h"
#include "tests/framework/graphics_support.h"
#include "tests/framework/test_hooks.h"

namespace {

using gfxtest::RunFramework;
using gfxtest::RunOptions;

// Reads the boot log from the folder that RunFramework returned. Carriage returns are dropped so
// that the expected texts can be written with plain \n.
std::string BootLog(const std::string& dir) {
    std::string text = gfxtest::ReadText(dir + "/BootLog.txt");
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Counts whole lines that are equal, not lines that begin alike: "SetRenderState CULLMODE 1" does
// not count the same state set to another value.
int Count(const std::vector<std::string>& lines, const std::string& line) {
    return (int)std::count(lines.begin(), lines.end(), line);
}

// Each row refuses the first `refused` creation attempts.
TEST(Direct3D, CreationFallsBackThroughFiveAttempts) {
    // names[i] belongs to attempt i + 1, so names[refused] is the attempt that succeeds. With
    // refused = 2, attempts 1 and 2 fail and the third, "[ MIXED TnL ]", makes the device.
    const char* names[] = {"[ HARDWARE TnL PURE ]", "[ HARDWARE TnL ]", "[ MIXED TnL ]", "[ SOFTWARE TnL ]",
                           "[ REFERENCE RASTERIZE ]"};
    for (int refused = 0; refused <= 5; ++refused) {
        bool started = false;
        RunOptions o;
        o.bootLog = true;
        // The body starts DirectX itself, so that it can see the result of InitializeDirectX.
        o.startDirectX = false;
        // Each attempt has its own numbered fault site, and the faults must be set before the body
        // makes the first attempt.
        o.init = [refused] {
            for (int i = 1; i <= refused; ++i) headless::FailAt("CreateDevice." + std::to_string(i));
        };
        std::string dir = RunFramework(
            [&] {
                started = Ov::InitializeDirectX();
                // Called after a failed start as well: the row with five refusals expects the
                // Direct3D object to be released although there is no device.
                Ov::FinalizeDirectX();
            },
            o);
        std::string log = BootLog(dir);
        std::string head = "*** Initialize Direct3D\nCreate Direct3D Object... Success [DirectX 8.1]\n";
        if (refused < 5) {
            EXPECT_TRUE(started);
            // The success line must follow the head directly, so refused attempts may leave no
            // line of their own in the log.
            EXPECT_NE(std::string::npos,
                      log.find(head + "Create Direct3D Device... Success " + names[refused] + "\n\n"))
                << log;
            EXPECT_NE(std::string::npos, log.find("*** Finalize Direct3D\nRelease Direct3D Device... Success\n"
                                                  "Release Direct3D Object... Success\n"));
        } else {
            EXPECT_FALSE(started);
            EXPECT_NE(std::string::npos, log.find(head + "Create Direct3D Device... Failed [ NULL ]\n")) << log;
            EXPECT_NE(std::string::npos,
                      log.find("*** Finalize Direct3D\nRelease Direct3D Object... Success\n"));
            EXPECT_EQ(std::string::npos, log.find("Release Direct3D Device"));
        }
        // Attempts stop at the first success. With refused = 2, sites 1 to 3 are reached once and
        // sites 4 and 5 not at all; with refused = 5 all five are reached once.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(i <= refused + 1 && i <= 5 ? 1 : 0, headless::FaultChecks("CreateDevice." + std::to_string(i)))
                << "attempt " << i << " with " << refused << " refused";
    }
}

TEST(Direct3D, StartUpFailureLines) {
    struct Case {
        const char* site;
        const char* text;
    };
    const Case cases[] = {
        {"Direct3DCreate8", "Create Direct3D Object... Failed [NULL]\n** Finalize DirectX"},
        // No line end after this one: the next boot-log text follows on the line.
        {"GetAdapterDisplayMode", "Set Present Parameter... Failed** Finalize DirectX"},
    };
    for (const Case& c : cases) {
        // Starts as true, so the check below passes only if InitializeDirectX ran and returned
        // false.
        bool started = true;
        RunOptions o;
        o.bootLog = true;
        o.startDirectX = false;
        // Capturing the row by reference is enough, since RunFramework has returned before the
        // loop moves on.
        o.init = [&c] { headless::FailAt(c.site); };
        std::string dir = RunFramework(
            [&] {
                started = Ov::InitializeDirectX();
                Ov::FinalizeDirectX();
            },
            o);
        EXPECT_FALSE(started) << c.site;
        EXPECT_NE(std::string::npos, BootLog(dir).find(c.text)) << BootLog(dir);
    }
}

TEST(Direct3D, PresentParametersFollowTheMode) {
    RunFramework([] {
        EXPECT_TRUE(OvDirect3D::Present());
        const headless::Frame* f = headless::LastFrame();
        // ASSERT_NE returns from the lambda only; that is enough to keep the lines below from
        // using a null frame.
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(640, f->width);  // the client area
        EXPECT_EQ(480, f->height);
        EXPECT_FALSE(f->fullScreen);
    });
    // The second run asks for a size other than the 640x480 seen above, so the frame must have
    // taken it from the options.
    RunOptions full;
    full.windowed = false;
    full.width = 320;
    full.height = 240;
    RunFramework(
        [] {
            EXPECT_TRUE(OvDirect3D::Present());
            const headless::Frame* f = headless::LastFrame();
            ASSERT_NE(nullptr, f);
            EXPECT_EQ(320, f->width);
            EXPECT_EQ(240, f->height);
            EXPECT_TRUE(f->fullScreen);
        },
        full);
}

TEST(Direct3D, ScenesNest) {
    RunFramework([] {
        headless::RecordDeviceCalls(true);
        EXPECT_TRUE(OvDirect3D::BeginScene());
        // False here does not mean that no level was added: the depth rises to 2, and this begin
        // needs its own EndScene. A begin that the device refuses also returns false but adds no
        // level.
        EXPECT_FALSE(OvDirect3D::BeginScene());  // nested: the device is not asked
        EXPECT_EQ(2, OvDirect3D::GetSceneDepth());
        OvDirect3D::EndScene();
        // The inner end only takes the depth from 2 to 1; the device hears of the one that reaches
        // 0.
        EXPECT_EQ(0, Count(headless::DeviceCalls(), "EndScene"));
        OvDirect3D::EndScene();
        OvDirect3D::EndScene();  // one too many: nothing happens
        EXPECT_EQ(0, OvDirect3D::GetSceneDepth());
        EXPECT_EQ(1, Count(headless::DeviceCalls(), "BeginScene"));
        EXPECT_EQ(1, Count(headless::DeviceCalls(), "EndScene"));
    });
}

// A begin the device refuses leaves no level behind: the next frame's
// begin asks the device again and succeeds.
TEST(Direct3D, RefusedBeginSceneLeavesNoLevel) {
    RunFramework([] {
        // FaultChecks tells how often the site has been passed, so adding 1 picks the very next
        // BeginScene. The one after it is not affected.
        headless::FailAt("BeginScene", headless::FaultChecks("BeginScene") + 1);
        EXPECT_FALSE(OvDirect3D::BeginScene());
        EXPECT_EQ(0, OvDirect3D::GetSceneDepth());
        EXPECT_TRUE(OvDirect3D::BeginScene());
        OvDirect3D::EndScene();
        EXPECT_EQ(0, OvDirect3D::GetSceneDepth());
    });
}

TEST(Direct3D, ClearWithAndWithoutRectangle) {
    RunFramework([] {
        EXPECT_TRUE(OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0, nullptr));
        // The corners are x1, y1, x2, y2, with the right and bottom edges left out: the rectangle
        // covers columns 10 to 29 and rows 20 to 39. The pixels checked below lie just inside and
        // just outside the left and right edges.
        D3DRECT r{10, 20, 30, 40};
        EXPECT_TRUE(OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0, &r));
        OvDirect3D::Present();
        const headless::Frame* f = headless::LastFrame();
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(0xFF0000FFu, f->At(9, 20));
        EXPECT_EQ(0xFFFF0000u, f->At(10, 20));
        EXPECT_EQ(0xFFFF0000u, f->At(29, 39));
        EXPECT_EQ(0xFF0000FFu, f->At(30, 39));
    });
}

TEST(Direct3D, DriverErrorMakesPresentFalse) {
    RunFramework([] {
        // Only the next Present fails, so the second call shows that one driver error does not
        // stop later frames.
        headless::FailAt("Present", headless::FaultChecks("Present") + 1);
        EXPECT_FALSE(OvDirect3D::Present());
        EXPECT_TRUE(OvDirect3D::Present());
    });
}

// The game asks for a larger screen than the window's client area gives:
// the viewport is cut to the back buffer instead of being refused.
TEST(Direct3D, ViewportNeverExceedsTheBackBuffer) {
    RunFramework([] {
        Ov::SetScreen(800, 600, true);
        EXPECT_TRUE(OvDirect3D::SetViewport());
        D3DVIEWPORT8 vp{};
        OvDirect3D::GetDevice()->GetViewport(&vp);
        EXPECT_EQ(640u, vp.Width);
        EXPECT_EQ(480u, vp.Height);
        // Puts back the size that the window really has before the run ends.
        Ov::SetScreen(640, 480, true);
    });
}

// One frame of the game's loop with a half-transparent white quad over the
// blue clear.
void Frame() {
    Ov::ProcessMessages(true);
    OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0, nullptr);
    // When the scene does not begin, the drawing is skipped but Present is still called, because
    // that is where a lost device is noticed and recovered.
    if (OvDirect3D::BeginScene()) {
        // The last two numbers are width and height: the quad covers 10 to 19 both ways, so (15,
        // 15) is inside it and (25, 25) shows the clear colour.
        OvRect src(0, 0, 1, 1), dst(10, 10, 10, 10);
        OvSprite::Draw(0, &src, &dst, 0x80FFFFFFu);
        OvDirect3D::EndScene();
    }
    OvDirect3D::Present();
}

// Compares only the last entries, so sleeps made earlier in the frame do not matter. The size is
// checked first to keep the iterator from going before the start, and the cast keeps the
// subtraction signed.
bool EndsWith(const std::vector<uint32_t>& v, const std::vector<uint32_t>& tail) {
    return v.size() >= tail.size() && std::equal(tail.begin(), tail.end(), v.end() - (long)tail.size());
}

TEST(Direct3D, LostDeviceIsRecoveredWithItsStates) {
    RunFramework([] {
        // A single white texel leaves the quad's colour to the draw colour alone.
        auto png = gfxtest::MakePng(1, 1, {0xFFFFFFFFu});
        ASSERT_TRUE(OvTexture::CreateFromMemory(0, png.data(), (unsigned)png.size(), 0));
        // One font exists, so the lost and reset notices below are expected exactly once.
        OvFont::Create(0, nullptr);
        // White at alpha 0x80 over blue: red and green become 255 * 128 / 255 = 128 = 0x80, and
        // blue stays at 0xFF because both layers have it in full.
        const uint32_t blended = 0xFF8080FFu;

        Frame();
        ASSERT_EQ(1, headless::FramesPresented());
        EXPECT_EQ(blended, headless::LastFrame()->At(15, 15));

        // Lost, and the display stays away: each frame waits 1 + 0.1 seconds.
        headless::LoseDevice();
        headless::HoldDeviceLost(true);
        headless::ClearSleeps();
        Frame();
        EXPECT_TRUE(EndsWith(headless::Sleeps(), {1000, 100}));
        Frame();
        EXPECT_TRUE(EndsWith(headless::Sleeps(), {1000, 100}));
        EXPECT_EQ(1, headless::FramesPresented());

        // Back: the next present waits a second, then resets the device and
        // puts the states, the blend mode and the fonts back.
        headless::HoldDeviceLost(false);
        headless::RecordDeviceCalls(true);
        headless::ClearSleeps();
        // This frame brings the device back but is not shown itself; the presented count reaches 2
        // only with the next Frame.
        Frame();
        EXPECT_TRUE(EndsWith(headless::Sleeps(), {1000}));
        const auto& calls = headless::DeviceCalls();
        EXPECT_EQ(1, Count(calls, "Reset"));
        EXPECT_EQ(1, Count(calls, "Font.OnLostDevice"));
        EXPECT_EQ(1, Count(calls, "Font.OnResetDevice"));
        EXPECT_EQ(1, Count(calls, "SetRenderState CULLMODE 1"));

        Frame();
        ASSERT_EQ(2, headless::FramesPresented());
        // The same blended colour as before the loss shows that the blend states really work again
        // and were not merely set.
        EXPECT_EQ(blended, headless::LastFrame()->At(15, 15));
        EXPECT_EQ(0xFF0000FFu, headless::LastFrame()->At(25, 25));
    });
}

// Switching to another application in full screen: no frame runs while
// the game is inactive; after reactivation the first present waits a
// second, resets the device and the next frame is drawn as before.
TEST(Direct3D, FullScreenDeviceLostToAnotherApplication) {
    RunOptions full;
    full.windowed = false;
    RunFramework(
        [] {
            auto png = gfxtest::MakePng(1, 1, {0xFFFFFFFFu});
            ASSERT_TRUE(OvTexture::CreateFromMemory(0, png.data(), (unsigned)png.size(), 0));
            // Differs from Frame in that it gives up when ProcessMessages returns false, so the
            // assertions on its result also show that the pump did not ask to quit.
            auto frame = [] {
                if (!Ov::ProcessMessages(false)) return false;
                OvDirect3D::Clear(D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0, nullptr);
                if (OvDirect3D::BeginScene()) {
                    OvRect src(0, 0, 1, 1), dst(10, 10, 10, 10);
                    OvSprite::Draw(0, &src, &dst, 0x80FFFFFFu);
                    OvDirect3D::EndScene();
                }
                OvDirect3D::Present();
                return true;
            };
            ASSERT_TRUE(frame());
            ASSERT_EQ(1, headless::FramesPresented());
            // The events are placed relative to the current turn: focus goes at once and comes
            // back five turns later, both while the next frame() is inside the message pump.
            int now = headless::Turn();
            headless::ScheduleEvent(now, headless::SimpleEvent(host::EventType::FocusLost));
            headless::ScheduleEvent(now + 5, headless::SimpleEvent(host::EventType::FocusGained));
            headless::ClearSleeps();
            ASSERT_TRUE(frame());  // waits in the pump, then the lost present
            const auto& sleeps = headless::Sleeps();
            // The 50 ms sleeps are the pump waiting while the game is inactive. At least four must
            // fit between the two events.
            EXPECT_GE(std::count(sleeps.begin(), sleeps.end(), 50u), 4);
            // The wait of one second comes last with no 100 after it, so the device came back at
            // the first try.
            EXPECT_TRUE(EndsWith(sleeps, {1000}));
            EXPECT_EQ(1, headless::FramesPresented());
            ASSERT_TRUE(frame());
            ASSERT_EQ(2, headless::FramesPresented());
            EXPECT_TRUE(headless::LastFrame()->fullScreen);
            EXPECT_EQ(0xFF8080FFu, headless::LastFrame()->At(15, 15));
        },
        full);
}

// The calls of a switch to full screen and back, with the window's
// placement (WM_SIZE) among them.
TEST(Direct3D, ScreenModeChangeOrder) {
    RunFramework([] {
        OvFont::Create(0, nullptr);
        // Notes WM_SIZE in the same list as the device calls, so that one comparison checks the
        // order of both kinds.
        testhooks::messageHook = [](UINT m, WPARAM, LPARAM) {
            if (m == WM_SIZE) headless::NoteDeviceCall("WM_SIZE");
            return true;
        };
        // The part that both directions share. The lists are compared whole, so a missing, extra
        // or reordered call fails the test, and the blend states that appear twice must really be
        // set twice.
        const std::vector<std::string> rebuild = {
            "Reset",
            "SetViewport 0 0 640 480",
            "SetTextureStageState 0 COLOROP 4",
            "SetTextureStageState 0 COLORARG1 2",
            "SetTextureStageState 0 COLORARG2 0",
            "SetTextureStageState 0 ALPHAOP 4",
            "SetTextureStageState 0 ALPHAARG1 2",
            "SetTextureStageState 0 ALPHAARG2 0",
            "SetRenderState ZENABLE 1",
            "SetRenderState ZWRITEENABLE 1",
            "SetTransform PROJECTION",
            "SetTransform VIEW",
            "SetRenderState CULLMODE 1",
            "SetRenderState ALPHABLENDENABLE 0",
            "SetRenderState LIGHTING 0",
            "SetRenderState ALPHABLENDENABLE 1",
            "SetRenderState SRCBLEND 5",
            "SetRenderState DESTBLEND 6",
            "SetRenderState ALPHABLENDENABLE 1",
            "SetRenderState SRCBLEND 5",
            "SetRenderState DESTBLEND 6",
            "Clear 3 0",
        };
        // Going to full screen, the window is resized before the fonts let go of the device; going
        // back, it is resized only after the fonts have been restored. In both directions the
        // fonts are told before the Reset and again after the rebuild.
        std::vector<std::string> toFull = {"WM_SIZE", "Font.OnLostDevice"};
        toFull.insert(toFull.end(), rebuild.begin(), rebuild.end());
        toFull.push_back("Font.OnResetDevice");
        std::vector<std::string> toWindow = {"Font.OnLostDevice"};
        toWindow.insert(toWindow.end(), rebuild.begin(), rebuild.end());
        toWindow.push_back("Font.OnResetDevice");
        toWindow.push_back("WM_SIZE");

        headless::RecordDeviceCalls(true);
        Ov::ToggleScreenMode();
        EXPECT_EQ(toFull, headless::DeviceCalls());
        EXPECT_TRUE(headless::VideoFullScreen());
        EXPECT_TRUE(OvDirect3D::Present());
        EXPECT_TRUE(headless::LastFrame()->fullScreen);
        EXPECT_EQ(640, headless::LastFrame()->width);

        // Drops the calls of the first switch and of the Present after it, so that the next
        // comparison sees the way back alone.
        headless::DeviceCalls().clear();
        Ov::ToggleScreenMode();
        EXPECT_EQ(toWindow, headless::DeviceCalls());
        EXPECT_FALSE(headless::VideoFullScreen());
        EXPECT_TRUE(OvDirect3D::Present());
        EXPECT_FALSE(headless::LastFrame()->fullScreen);
        // The hook is global and would otherwise go on noting messages in later tests.
        testhooks::messageHook = nullptr;
    });
}

// Full screen and back on a desktop much larger than the window: in window
// mode the back buffer is the window's client area again (not the size of
// the window that covered the screen), and it stays so round after round.
TEST(Direct3D, WindowModeBackBufferAfterFullScreenIsTheClientArea) {
    RunOptions o;
    // With a desktop of 1920x1080, a back buffer sized after the window that covered the screen
    // could not be mistaken for the 640x480 client area.
    o.init = [] { headless::SetDesktop(1920, 1080); };
    RunFramework(
        [] {
            // The second round starts from the state that the first left behind, so a size that
            // drifts with each switch is caught.
            for (int round = 0; round < 2; ++round) {
                Ov::ToggleScreenMode();
                ASSERT_TRUE(OvDirect3D::Present());
                EXPECT_TRUE(headless::LastFrame()->fullScreen);
                Ov::ToggleScreenMode();
                ASSERT_TRUE(OvDirect3D::Present());
                const headless::Frame* f = headless::LastFrame();
                EXPECT_FALSE(f->fullScreen);
                RECT client{};
                GetClientRect(Ov::GetWindow(), &client);
                EXPECT_EQ(640, client.right - client.left);
                EXPECT_EQ(480, client.bottom - client.top);
                EXPECT_EQ(640, f->width) << "round " << round;
                EXPECT_EQ(480, f->height) << "round " << round;
            }
        },
        o);
}

// The display refuses full screen: the switch goes back to window mode, the
// window returns to its place and the device keeps presenting.
TEST(Direct3D, RefusedScreenModeReturnsToTheModeThatWorked) {
    RunFramework([] {
        headless::RefuseVideoMode(true, true);
        // A copy, taken before the switch, to compare with the window's place afterwards.
        const headless::WindowState before = headless::Window();
        Ov::ToggleScreenMode();
        bool windowed = false;
        Ov::GetScreen(nullptr, nullptr, &windowed);
        EXPECT_TRUE(windowed);
        EXPECT_FALSE(headless::VideoFullScreen());
        EXPECT_EQ(before.x, headless::Window().x);
        EXPECT_EQ(before.width, headless::Window().width);
        // D3D_OK means that the device is neither lost nor waiting for a reset.
        EXPECT_EQ(D3D_OK, OvDirect3D::GetDevice()->TestCooperativeLevel());
        int presented = headless::FramesPresented();
        EXPECT_TRUE(OvDirect3D::Present());
        EXPECT_EQ(presented + 1, headless::FramesPresented());
        EXPECT_EQ(640, headless::LastFrame()->width);
    });
}

// Shut-down releases the device first; the textures and fonts made on it
// are released after it, safely.
TEST(Direct3D, DeviceIsReleasedBeforeTexturesAndFonts) {
    // Makes its objects and turns recording on as the last step, so the list holds the calls of
    // the shut-down that follows the body.
    RunFramework([] {
        auto png = gfxtest::MakePng(2, 2, gfxtest::DistinctTexels(2, 2));
        ASSERT_TRUE(OvTexture::CreateFromMemory(3, png.data(), (unsigned)png.size(), 0));
        OvFont::Create(0, nullptr);
        OvFont::Create(5, nullptr);
        headless::RecordDeviceCalls(true);
    });
    const auto& calls = headless::DeviceCalls();
    // Finds the first release of each kind. If the first font release comes after the device's, so
    // does the second.
    auto device = std::find(calls.begin(), calls.end(), "Device.Release");
    auto font = std::find(calls.begin(), calls.end(), "Font.Release");
    ASSERT_NE(calls.end(), device);
    ASSERT_NE(calls.end(), font);
    EXPECT_LT(device - calls.begin(), font - calls.begin());
    EXPECT_EQ(2, Count(calls, "Font.Release"));
    // The module must also forget its device pointer, so that later code gets null and not a
    // released device.
    EXPECT_EQ(nullptr, OvDirect3D::GetDevice());
}

}  // namespace
