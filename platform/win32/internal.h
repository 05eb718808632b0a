// Shared between the platform layer's own files; nothing above platform/
// includes this.
#pragma once

#include "platform/win32/win32.h"

namespace platform {

// Back to the state of a program that has made no window yet (tests).
void ResetWindowManager();
void ResetSystem();
// True between the window's activation and its deactivation.
bool AppActive();
// How often the application has stopped being the active one.
unsigned Deactivations();
// The window's client area in screen pixels.
bool ClientRectOnScreen(HWND hwnd, int* x, int* y, int* width, int* height);
// The live main window, or null.
HWND MainWindow();
// Another program has a window of this class.
bool ClassHeldElsewhere(const char* className);
// A handle that stands for a window of another program.
HWND ForeignWindow();
// Claims the class for this program when its window is created.
void ClaimClass(const char* className);
// Gives the class back when the window is gone.
void ReleaseClass();

// The error GetLastError reports next.
void SetLastErrorCode(DWORD error);
// True for a handle CreateFileA gave; CloseHandle closes those with
// CloseFileHandle.
bool IsFileHandle(HANDLE handle);
BOOL CloseFileHandle(HANDLE file);

}  // namespace platform
