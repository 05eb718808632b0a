// VoDazadez: the application run, its settings, the main window and the
// message pump, and the DirectX start-up and shut-down.
#pragma once

#include "platform/win32/win32.h"

namespace Ov {

// The framework's version text.
extern const char* const version;

// ---------------------------------------------------------------- settings
void SetAppName(const char* name);
void SetScreen(int width, int height, bool windowed);
void SetFrameRate(int fps);
void SetShowCursor(bool show);
void SetShowFps(bool show);
void SetConsole(bool console);
void SetBootLog(bool bootLog);
void GetScreen(int* width, int* height, bool* windowed);
const char* GetAppName();
HINSTANCE GetInstance();
const char* GetAppDirectory();
bool IsShowCursor();
bool IsShowFps();
bool IsConsole();
bool IsBootLog();
const char* GetBootLogFileName();
HWND GetWindow();

// ---------------------------------------------------------------- run
int Run(HINSTANCE instance, int argc, char** argv, int nCmdShow);
bool InitializeDirectX();
void FinalizeDirectX();
void Quit();

// ---------------------------------------------------------------- window and pump
bool CreateMainWindow(int nCmdShow);
void PlaceWindow();
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void SetActive(bool active);
bool IsActive();
bool ProcessMessages(bool force);
void ToggleScreenMode();
bool IsMultiBoot();
// The outer window rectangle of the current mode, from the system metrics.
RECT WindowRectForMode();

// Used between the framework's own modules.
void SetWindowedFlag(bool windowed);
void ReleaseInstanceLock();

// ---------------------------------------------------------------- the game's hooks
bool Init();
void Main();
bool MessageHook(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Ov
