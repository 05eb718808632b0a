// The main window, its procedure, the once-per-frame message pump, the
// switch between window mode and full screen, and the search for a running
// instance.
#include <cstdio>
#include <cstring>

#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "framework/OvFrameTimer.h"
#include "framework/OvInput.h"

namespace Ov {

namespace {

HWND mainWindow = nullptr;
bool active = false;
MSG message;
char titleBuffer[256];
// Held from the second-instance check to the end of the run, so two programs
// started together cannot both pass the check.
HANDLE instanceLock = nullptr;

DWORD StyleForMode(bool win) { return win ? (WS_CAPTION | WS_SYSMENU) : (WS_POPUP | WS_SYSMENU); }

}  // namespace

HWND GetWindow() { return mainWindow; }
void SetActive(bool a) { active = a; }
bool IsActive() { return active; }

RECT WindowRectForMode() {
    int w, h;
    bool win;
    GetScreen(&w, &h, &win);
    RECT r{};
    if (win) {
        // The frame is added to the client area so that the client area is
        // exactly the set size.
        RECT frame{0, 0, w, h};
        AdjustWindowRect(&frame, StyleForMode(true), FALSE);
        int ow = frame.right - frame.left;
        int oh = frame.bottom - frame.top;
        r.left = GetSystemMetrics(SM_CXSCREEN) / 2 - ow / 2;
        r.top = GetSystemMetrics(SM_CYSCREEN) / 2 - oh / 2;
        r.right = r.left + ow;
        r.bottom = r.top + oh;
    } else {
        r.left = 0;
        r.top = 0;
        r.right = GetSystemMetrics(SM_CXSCREEN);
        r.bottom = GetSystemMetrics(SM_CYSCREEN);
    }
    return r;
}

bool CreateMainWindow(int nCmdShow) {
    WNDCLASSA wc{};
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = WindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = GetInstance();
    wc.hIcon = LoadIconA(GetInstance(), "MAIN");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = "";
    wc.lpszClassName = GetAppName();
    RegisterClassA(&wc);

    bool win;
    GetScreen(nullptr, nullptr, &win);
    RECT r = WindowRectForMode();
    mainWindow = CreateWindowExA(0, GetAppName(), GetAppName(), StyleForMode(win), r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, GetInstance(), nullptr);
    if (!mainWindow) return false;
    ShowWindow(mainWindow, nCmdShow);
    UpdateWindow(mainWindow);
    return true;
}

void PlaceWindow() {
    bool win;
    GetScreen(nullptr, nullptr, &win);
    RECT r = WindowRectForMode();
    SetWindowPos(mainWindow, win ? HWND_NOTOPMOST : HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
}

LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!MessageHook(msg, wParam, lParam)) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_CREATE:
            ShowCursor(IsShowCursor() ? TRUE : FALSE);
            break;
        case WM_DESTROY:
            if (!IsShowCursor()) ShowCursor(TRUE);
            PostQuitMessage(0);
            break;
        case WM_CLOSE:
            SendMessageA(mainWindow, WM_DESTROY, 0, 0);
            break;
        case WM_ACTIVATEAPP:
            SetActive(wParam != 0);
            break;
        case WM_SYSKEYDOWN:
            // No system-key command starts from the keyboard: Alt+F4 and the
            // system menu keys do nothing.
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool ProcessMessages(bool force) {
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                active = true;
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        if (force || active) break;
        SleepEx(50, TRUE);
    }
    frameTimer.Wait();
    OvInput::Update();
    bool win;
    GetScreen(nullptr, nullptr, &win);
    if (IsShowFps() && win) {
        std::memset(titleBuffer, 0, sizeof titleBuffer);
        std::snprintf(titleBuffer, sizeof titleBuffer, "%s FPS[ %d ]", GetAppName(), frameTimer.GetFps());
        SetWindowTextA(mainWindow, titleBuffer);
    }
    return true;
}

void ToggleScreenMode() {
    bool win;
    GetScreen(nullptr, nullptr, &win);
    if (win) {
        SetWindowedFlag(false);
        PlaceWindow();
        OvDirect3D::ChangeScreenMode();
    } else {
        SetWindowedFlag(true);
        OvDirect3D::ChangeScreenMode();
        PlaceWindow();
    }
}

bool IsMultiBoot() {
    if (!instanceLock) {
        // Only a lock that another running program holds is a second
        // instance. When no lock can be made at all (the system has said
        // why), the start goes on without one.
        HANDLE lock = CreateMutexA(nullptr, FALSE, GetAppName());
        if (lock && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(lock);
            return true;
        }
        instanceLock = lock;
    }
    return FindWindowA(GetAppName(), nullptr) != nullptr;
}

void ReleaseInstanceLock() {
    if (instanceLock) CloseHandle(instanceLock);
    instanceLock = nullptr;
}

}  // namespace Ov
