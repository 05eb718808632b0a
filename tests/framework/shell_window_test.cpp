// The main window and the message pump on the headless host: placement,
// activation, the FPS title, Alt+Enter, and the close sequence.
#include <vector>

#include "tests/framework/shell_fixture.h"

namespace {

// Runs the shell with a Main that calls the given body once the window exists.
class WindowTest : public ShellTest {
protected:
    void RunWithMain(std::function<void()> body) {
        testhooks::main = std::move(body);
        RunShell();
    }

    // Every message the window procedure sees, through the hook.
    void RecordMessages() {
        testhooks::messageHook = [this](UINT m, WPARAM w, LPARAM) {
            messages.push_back({m, w});
            return true;
        };
    }

    struct Seen {
        UINT message;
        WPARAM wParam;
    };
    std::vector<Seen> messages;

    int Count(UINT message, WPARAM wParam = (WPARAM)-1) const {
        int n = 0;
        for (const Seen& s : messages)
            if (s.message == message && (wParam == (WPARAM)-1 || s.wParam == wParam)) ++n;
        return n;
    }
};

TEST_F(WindowTest, PlacementFromMetrics) {
    struct Case {
        int desktopW, desktopH;
        bool windowed;
        int x, y, w, h;  // client area on the screen
    };
    // Window mode: the outer window is 640 + 1 + 2 + 3 wide and
    // 480 + 1 + 2 + 3 + 19 high, centred by integer halves; the client area
    // inside it is exactly 640 x 480.
    const Case cases[] = {
        {1024, 768, true, 512 - 323 + 3, 384 - 252 + 22, 640, 480},
        {1025, 769, true, 512 - 323 + 3, 384 - 252 + 22, 640, 480},
        {640, 480, true, 320 - 323 + 3, 240 - 252 + 22, 640, 480},
        {1280, 1024, false, 0, 0, 1280, 1024},
    };
    for (const Case& c : cases) {
        headless::Reset();
        headless::SetLockDirectory(dir);
        headless::SetExecutablePath(dir + "/Ov_Game");
        headless::SetDesktop(c.desktopW, c.desktopH);
        testhooks::ResetHooks();
        Ov::SetScreen(640, 480, c.windowed);
        headless::WindowState seen;
        RunWithMain([&] { seen = headless::Window(); });
        EXPECT_TRUE(seen.exists);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(c.x, seen.x) << c.desktopW;
        EXPECT_EQ(c.y, seen.y) << c.desktopW;
        EXPECT_EQ(c.w, seen.width);
        EXPECT_EQ(c.h, seen.height);
    }
    Ov::SetScreen(640, 480, true);
}

TEST_F(WindowTest, CreationActivatesAndShowsCursorSetting) {
    for (bool cursor : {true, false}) {
        headless::Reset();
        headless::SetLockDirectory(dir);
        headless::SetExecutablePath(dir + "/Ov_Game");
        testhooks::ResetHooks();
        Ov::SetShowCursor(cursor);
        RecordMessages();
        messages.clear();
        bool activeInMain = false, cursorInMain = true;
        RunWithMain([&] {
            activeInMain = Ov::IsActive();
            cursorInMain = headless::Window().cursorShown;
            PostMessageA(Ov::GetWindow(), WM_CLOSE, 0, 0);
            while (Ov::ProcessMessages(false)) {
            }
        });
        EXPECT_TRUE(activeInMain);
        EXPECT_EQ(cursor, cursorInMain);
        EXPECT_EQ(1, Count(WM_CREATE));
        EXPECT_EQ(2, Count(WM_DESTROY));  // once from WM_CLOSE, once from the destruction
        EXPECT_TRUE(headless::Window().cursorShown);  // shown again when the window goes
    }
    Ov::SetShowCursor(true);
}

TEST_F(WindowTest, InactiveApplicationWaitsInThePump) {
    RunWithMain([&] {
        headless::ClearSleeps();
        int turn = headless::Turn();
        // Deactivated now; activated again four pump turns later.
        headless::ScheduleEvent(turn, headless::SimpleEvent(host::EventType::FocusLost));
        headless::ScheduleEvent(turn + 4, headless::SimpleEvent(host::EventType::FocusGained));
        Ov::SetFrameRate(0);
        EXPECT_TRUE(Ov::ProcessMessages(false));
        EXPECT_TRUE(Ov::IsActive());
        // Turns 0 to 3 found the queue empty while inactive: four 50 ms
        // sleeps, then the frame timer's yield.
        std::vector<uint32_t> expected = {50, 50, 50, 50, 0};
        EXPECT_EQ(expected, headless::Sleeps());

        // With force the pump returns while inactive, running the frame.
        headless::ClearSleeps();
        headless::ScheduleEvent(headless::Turn(), headless::SimpleEvent(host::EventType::FocusLost));
        EXPECT_TRUE(Ov::ProcessMessages(true));
        EXPECT_FALSE(Ov::IsActive());
        EXPECT_EQ(std::vector<uint32_t>{0}, headless::Sleeps());
        Ov::SetFrameRate(60);
    });
}

TEST_F(WindowTest, FpsTitleOnlyInWindowMode) {
    Ov::SetAppName("ぽてぽてかぶら");
    RunWithMain([&] {
        Ov::SetFrameRate(0);
        EXPECT_TRUE(Ov::ProcessMessages(false));
        EXPECT_EQ("ぽてぽてかぶら FPS[ 0 ]", headless::Window().title);
        Ov::SetScreen(640, 480, false);
        headless::Titles().clear();
        EXPECT_TRUE(Ov::ProcessMessages(false));
        EXPECT_TRUE(headless::Titles().empty());
        Ov::SetScreen(640, 480, true);
        Ov::SetShowFps(false);
        EXPECT_TRUE(Ov::ProcessMessages(false));
        EXPECT_TRUE(headless::Titles().empty());
        Ov::SetFrameRate(60);
    });
}

// Alt+Enter through a hook like the game's: only the release of Enter with
// Alt held switches the mode, once.
TEST_F(WindowTest, AltEnterTogglesOnce) {
    int toggles = 0;
    testhooks::messageHook = [&](UINT m, WPARAM w, LPARAM) {
        if (m == WM_SYSKEYUP && w == VK_RETURN) {
            ++toggles;
            Ov::ToggleScreenMode();
        }
        return true;
    };
    headless::SetDesktop(1024, 768);
    RunWithMain([&] {
        Ov::SetFrameRate(0);
        int t = headless::Turn();
        headless::ScheduleEvent(t, headless::KeyEvent(true, VK_MENU));
        headless::ScheduleEvent(t, headless::KeyEvent(true, VK_RETURN, true));
        headless::ScheduleEvent(t, headless::KeyEvent(false, VK_RETURN, true));
        headless::ScheduleEvent(t, headless::KeyEvent(false, VK_MENU));
        EXPECT_TRUE(Ov::ProcessMessages(false));
        bool windowed = true;
        Ov::GetScreen(nullptr, nullptr, &windowed);
        EXPECT_EQ(1, toggles);
        EXPECT_FALSE(windowed);
        // The window covers the screen; it keeps the style it was made with.
        RECT r{};
        GetWindowRect(Ov::GetWindow(), &r);
        EXPECT_EQ(0, r.left);
        EXPECT_EQ(0, r.top);
        EXPECT_EQ(1024, r.right);
        EXPECT_EQ(768, r.bottom);

        // Enter without Alt, and another key released with Alt: nothing.
        t = headless::Turn();
        headless::ScheduleEvent(t, headless::KeyEvent(true, VK_RETURN));
        headless::ScheduleEvent(t, headless::KeyEvent(false, VK_RETURN));
        headless::ScheduleEvent(t, headless::KeyEvent(false, 'A', true));
        EXPECT_TRUE(Ov::ProcessMessages(false));
        EXPECT_EQ(1, toggles);

        // Back to window mode, centred again.
        t = headless::Turn();
        headless::ScheduleEvent(t, headless::KeyEvent(false, VK_RETURN, true));
        EXPECT_TRUE(Ov::ProcessMessages(false));
        Ov::GetScreen(nullptr, nullptr, &windowed);
        EXPECT_TRUE(windowed);
        EXPECT_EQ(640, headless::Window().width);
        EXPECT_EQ(512 - 323 + 3, headless::Window().x);
        Ov::SetFrameRate(60);
    });
}

TEST_F(WindowTest, CloseBoxEndsTheLoopAltF4DoesNot) {
    RecordMessages();
    int frames = 0;
    RunWithMain([&] {
        Ov::SetFrameRate(0);
        int t = headless::Turn();
        headless::ScheduleEvent(t, headless::KeyEvent(true, VK_MENU));
        headless::ScheduleEvent(t, headless::KeyEvent(true, VK_F4, true));
        headless::ScheduleEvent(t + 3, headless::SimpleEvent(host::EventType::Close));
        while (Ov::ProcessMessages(false)) ++frames;
        Ov::SetFrameRate(60);
    });
    EXPECT_EQ(3, frames);  // Alt+F4 did nothing; the close box ended the fourth turn
    EXPECT_EQ(1, Count(WM_SYSKEYDOWN, VK_F4));
    EXPECT_EQ(1, Count(WM_SYSCOMMAND, SC_CLOSE));
    EXPECT_EQ(1, Count(WM_CLOSE));
    EXPECT_EQ(2, Count(WM_DESTROY));
    EXPECT_FALSE(headless::Window().exists);
}

TEST_F(WindowTest, QuitEndsTheNextTurnNotThisFrame) {
    RunWithMain([&] {
        Ov::SetFrameRate(0);
        Ov::Quit();
        EXPECT_TRUE(IsWindow(Ov::GetWindow()));  // posted, not yet handled
        EXPECT_FALSE(Ov::ProcessMessages(false));
        EXPECT_FALSE(IsWindow(Ov::GetWindow()));
        EXPECT_NE(nullptr, Ov::GetWindow());  // the handle is kept
        Ov::SetFrameRate(60);
    });
}

TEST_F(WindowTest, NoWindowWhenCreationFails) {
    headless::FailAt("CreateWindowEx");
    bool made = true;
    HWND window = reinterpret_cast<HWND>(1);
    RunWithMain([&] {
        made = headless::Window().exists;
        window = Ov::GetWindow();
    });
    EXPECT_FALSE(made);
    EXPECT_EQ(nullptr, window);
}

}  // namespace
