// Window classes, the one top-level window, the message queue and message
// boxes. The behaviour the framework relies on is kept here, independent of
// the host: WM_CREATE arrives during CreateWindowEx, SendMessage calls the
// window procedure at once, DefWindowProc turns WM_CLOSE into DestroyWindow
// and WM_DESTROY, the close box and Alt+F4 become WM_CLOSE through
// WM_SYSCOMMAND, Alt-held keys arrive as system keys, PostQuitMessage makes
// PeekMessage return WM_QUIT once, and focus changes arrive as WM_ACTIVATEAPP.
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/host/host.h"
#include "platform/win32/win32.h"
#include "platform/win32/internal.h"

struct OvWindowObject {
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    RECT rect{};  // outer rectangle in screen pixels
    bool alive = false;
    bool destroying = false;
    bool shown = false;
};

namespace {

struct WindowManager {
    std::map<std::string, WNDCLASSA> classes;
    std::map<std::string, std::string> classNames;  // keeps the class name texts alive
    OvWindowObject* window = nullptr;                // the live top-level window
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    int cursorCount = 0;
    bool appActive = false;
    unsigned deactivations = 0;
};

WindowManager& wm() {
    static WindowManager m;
    return m;
}

// The frame the window system draws around a window of this style, added to
// the client area. Each metric is counted once, as the framework's placement
// rule counts it, so the client area is exactly what was asked for.
void FrameSize(DWORD style, int* dx, int* dy) {
    *dx = 0;
    *dy = 0;
    if (style & WS_CAPTION) {
        *dx = GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME);
        *dy = GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYDLGFRAME) +
              GetSystemMetrics(SM_CYCAPTION);
    }
}

// The client rectangle in screen pixels: the frame's caption and top edge lie
// above it, its side edge to the left.
void ClientOf(const OvWindowObject* w, int* x, int* y, int* cw, int* ch) {
    int dx, dy;
    FrameSize(w->style, &dx, &dy);
    int left = 0, top = 0;
    if (w->style & WS_CAPTION) {
        left = dx / 2;
        top = dy - left;
    }
    *x = w->rect.left + left;
    *y = w->rect.top + top;
    *cw = (w->rect.right - w->rect.left) - dx;
    *ch = (w->rect.bottom - w->rect.top) - dy;
    if (*cw < 0) *cw = 0;
    if (*ch < 0) *ch = 0;
}

LPARAM KeyLParam(const host::Event& e, bool up) {
    uint32_t l = 1;  // repeat count
    l |= (uint32_t)(e.scanCode & 0xFF) << 16;
    if (e.extended) l |= 1u << 24;
    if (e.altDown) l |= 1u << 29;
    if (e.repeat || up) l |= 1u << 30;
    if (up) l |= 1u << 31;
    return (LPARAM)l;
}

void Post(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowManager& m = wm();
    if (!m.window) return;
    MSG msg{};
    msg.hwnd = m.window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    m.queue.push_back(msg);
}

void SetActiveApp(bool active) {
    WindowManager& m = wm();
    if (m.appActive == active) return;
    m.appActive = active;
    if (!active) ++m.deactivations;
    Post(WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void OnHostEvent(const host::Event& e, void*) {
    switch (e.type) {
        case host::EventType::Close:
            // The caption's close box: a system command, which DefWindowProc
            // turns into WM_CLOSE.
            Post(WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case host::EventType::FocusGained:
            SetActiveApp(true);
            break;
        case host::EventType::FocusLost:
            SetActiveApp(false);
            break;
        case host::EventType::KeyDown:
        case host::EventType::KeyUp: {
            bool down = e.type == host::EventType::KeyDown;
            // Keys pressed while Alt is held, and F10, are system keys; so is
            // the Alt key itself.
            bool sys = e.altDown || e.virtualKey == VK_MENU || e.virtualKey == VK_F10;
            UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            Post(msg, (WPARAM)e.virtualKey, KeyLParam(e, !down));
            break;
        }
        case host::EventType::MouseButtonDown:
        case host::EventType::MouseButtonUp: {
            bool down = e.type == host::EventType::MouseButtonDown;
            static const UINT downMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
            static const UINT upMsg[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
            if (e.button >= 0 && e.button < 3)
                Post(down ? downMsg[e.button] : upMsg[e.button], 0,
                     (LPARAM)(((uint32_t)(e.y & 0xFFFF) << 16) | (uint32_t)(e.x & 0xFFFF)));
            break;
        }
        case host::EventType::MouseMove:
            Post(WM_MOUSEMOVE, 0, (LPARAM)(((uint32_t)(e.y & 0xFFFF) << 16) | (uint32_t)(e.x & 0xFFFF)));
            break;
    }
}

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd || !hwnd->proc) return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

}  // namespace

namespace platform {

void ResetWindowManager() {
    WindowManager& m = wm();
    if (m.window) {
        host::DestroyWindow();
        delete m.window;
    }
    platform::ReleaseClass();
    m.~WindowManager();
    new (&m) WindowManager();
}

bool AppActive() { return wm().appActive; }
unsigned Deactivations() { return wm().deactivations; }

bool ClientRectOnScreen(HWND hwnd, int* x, int* y, int* width, int* height) {
    if (!IsWindow(hwnd)) return false;
    ClientOf(hwnd, x, y, width, height);
    return true;
}

HWND MainWindow() { return wm().window; }

}  // namespace platform

unsigned short RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName) return 0;
    WindowManager& m = wm();
    m.classes[wc->lpszClassName] = *wc;
    return 1;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, LPVOID) {
    WindowManager& m = wm();
    if (!className) return nullptr;
    auto it = m.classes.find(className);
    if (it == m.classes.end()) return nullptr;
    if (m.window) return nullptr;  // one top-level window per program
    if (host::Fault("CreateWindowEx")) return nullptr;

    auto* w = new OvWindowObject();
    w->className = className;
    w->title = windowName ? windowName : "";
    w->proc = it->second.lpfnWndProc;
    w->style = style;
    w->rect = RECT{x, y, x + width, y + height};
    int cx, cy, cw, ch;
    ClientOf(w, &cx, &cy, &cw, &ch);
    if (!host::CreateWindow(w->title.c_str(), cx, cy, cw, ch)) {
        delete w;
        return nullptr;
    }
    w->alive = true;
    m.window = w;
    platform::ClaimClass(className);
    if (CallProc(w, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    return w;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowManager& m = wm();
    if (!hwnd || hwnd != m.window || !hwnd->alive || hwnd->destroying) return FALSE;
    hwnd->destroying = true;
    CallProc(hwnd, WM_DESTROY, 0, 0);
    hwnd->alive = false;
    host::DestroyWindow();
    platform::ReleaseClass();
    // Messages still queued for it are dropped, as for any destroyed window.
    std::deque<MSG> kept;
    for (const MSG& msg : m.queue)
        if (msg.hwnd != hwnd) kept.push_back(msg);
    m.queue.swap(kept);
    // The handle stays valid as a value (the framework keeps it); the object is
    // kept until the next window replaces it so late calls find it dead.
    m.window = nullptr;
    static OvWindowObject* graveyard = nullptr;
    delete graveyard;
    graveyard = hwnd;
    if (m.appActive) ++m.deactivations;
    m.appActive = false;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && hwnd == wm().window && hwnd->alive; }

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    if (!IsWindow(hwnd)) return FALSE;
    bool wasShown = hwnd->shown;
    bool show = cmdShow != SW_HIDE;
    hwnd->shown = show;
    host::ShowWindow(show);
    // A window shown by the program that owns the foreground becomes the
    // active window at once: WM_ACTIVATEAPP is sent during this call. Without
    // a window manager nothing else would ever activate it.
    if (show && !wm().appActive) {
        wm().appActive = true;
        CallProc(hwnd, WM_ACTIVATEAPP, 1, 0);
    }
    return wasShown ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    CallProc(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(hwnd)) return FALSE;
    RECT r = hwnd->rect;
    if (!(flags & SWP_NOMOVE)) {
        int w = r.right - r.left, h = r.bottom - r.top;
        r.left = x;
        r.top = y;
        r.right = x + w;
        r.bottom = y + h;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    hwnd->rect = r;
    int wx, wy, ww, wh;
    ClientOf(hwnd, &wx, &wy, &ww, &wh);
    host::PlaceWindow(wx, wy, ww, wh);
    CallProc(hwnd, WM_MOVE, 0, 0);
    CallProc(hwnd, WM_SIZE, 0, (LPARAM)(((uint32_t)wh << 16) | (uint32_t)ww));
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!IsWindow(hwnd) || !rect) return FALSE;
    *rect = hwnd->rect;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!IsWindow(hwnd) || !rect) return FALSE;
    int x, y, w, h;
    ClientOf(hwnd, &x, &y, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
    if (!rect) return FALSE;
    int dx, dy;
    FrameSize(style, &dx, &dy);
    int left = (style & WS_CAPTION) ? dx / 2 : 0;
    int top = (style & WS_CAPTION) ? dy - left : 0;
    rect->left -= left;
    rect->top -= top;
    rect->right += dx - left;
    rect->bottom += left;
    return TRUE;
}

HICON LoadIconA(HINSTANCE, LPCSTR) { return nullptr; }  // the executables carry no icon resource
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) { return (HCURSOR)name; }
HGDIOBJ GetStockObject(int object) { return (HGDIOBJ)(intptr_t)(object + 1); }

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeMsg) {
    WindowManager& m = wm();
    host::PumpEvents(OnHostEvent, nullptr);
    if (!m.queue.empty()) {
        *msg = m.queue.front();
        if (removeMsg & PM_REMOVE) m.queue.pop_front();
        return TRUE;
    }
    if (m.quitPosted) {
        MSG q{};
        q.message = WM_QUIT;
        q.wParam = (WPARAM)m.quitCode;
        q.time = timeGetTime();
        *msg = q;
        if (removeMsg & PM_REMOVE) m.quitPosted = false;
        return TRUE;
    }
    host::TurnEnded();
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // the program reads no character messages

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !IsWindow(msg->hwnd)) return 0;
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 asks to close the window.
            if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SETTEXT:
            if (IsWindow(hwnd)) {
                hwnd->title = lParam ? (const char*)lParam : "";
                host::SetTitle(hwnd->title.c_str());
            }
            return TRUE;
        default:
            return 0;
    }
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return 0;
    return CallProc(hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd)) return FALSE;
    Post(message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    wm().quitPosted = true;
    wm().quitCode = exitCode;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)text);
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    if (!IsWindow(hwnd) || !text || maxCount <= 0) return 0;
    size_t n = hwnd->title.size();
    if (n > (size_t)maxCount - 1) n = (size_t)maxCount - 1;
    std::memcpy(text, hwnd->title.data(), n);
    text[n] = 0;
    return (int)n;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    WindowManager& m = wm();
    if (m.window && m.window->alive && (!className || m.window->className == className) &&
        (!windowName || m.window->title == windowName))
        return m.window;
    // A window of another program: each program that creates a window of a
    // class holds that class's lock for its life.
    if (className && platform::ClassHeldElsewhere(className)) return platform::ForeignWindow();
    return nullptr;
}

int ShowCursor(BOOL show) {
    WindowManager& m = wm();
    m.cursorCount += show ? 1 : -1;
    host::ShowCursor(m.cursorCount >= 0);
    return m.cursorCount;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    return host::MessageBox(text ? text : "", caption ? caption : "Error", type);
}

HWND GetForegroundWindow() { return wm().appActive ? wm().window : nullptr; }

// The screen is the host's desktop; the frame metrics are this platform's
// fixed window frame.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return host::Desktop().width;
        case SM_CYSCREEN: return host::Desktop().height;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXEDGE: case SM_CYEDGE: return 2;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
        case SM_CYCAPTION: return 19;
        default: return 0;
    }
}
