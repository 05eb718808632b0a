// The small machine interface under the platform layer. Two hosts implement
// it: host/sdl/ (a real SDL2 window, keyboard, pads and audio device) and
// host/headless/ (a virtual clock, scripted input, captured output and
// fault injection, for tests). An executable links exactly one of them.
//
// The platform layer (win32/, d3d8/, d3dx8/, dinput8/, audio/)
// holds every behaviour the framework relies on and calls only this interface
// for what the machine must do. Nothing above platform/ includes this file.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// ---------------------------------------------------------------- faults
// True when the named step is to fail this time. The SDL host never fails a
// step; the headless host answers from the faults a test has scheduled.
bool Fault(const char* site);

// ---------------------------------------------------------------- clock
bool HasPerformanceCounter();
int64_t PerformanceFrequency();
int64_t PerformanceCounter();
uint32_t Milliseconds();           // a wrapping 32-bit millisecond clock
void SleepMilliseconds(uint32_t ms);  // the headless host only advances its clock

// ---------------------------------------------------------------- system
std::string ExecutablePath();
bool ChangeDirectory(const char* path);
std::string CurrentDirectory();
struct LocalTime {
    int year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
LocalTime Now();
struct OsVersion {
    bool available;
    uint32_t platformId, major, minor, build;
    std::string servicePack;
};
OsVersion OperatingSystem();
struct Memory {
    uint64_t totalPhysical, availablePhysical;
};
Memory MemoryStatus();
// Zero-filled read-write pages; null on failure.
void* AllocatePages(size_t size);
void FreePages(void* pages, size_t size);
// The console: the standard output is already there on this system; the
// headless host records that it was asked for.
void OpenConsole();
void CloseConsole();
// A named lock held by this process until it releases it or ends.
// HeldElsewhere when another process (or this one) holds it already;
// Unavailable when no lock can be made (its folder is missing or closed to
// this user), which says nothing about other processes.
enum class LockResult { Taken, HeldElsewhere, Unavailable };
LockResult AcquireNamedLock(const std::string& name, int* handle);
void ReleaseNamedLock(int handle);
// True when another process holds the named lock.
bool NamedLockHeldElsewhere(const std::string& name);

// ---------------------------------------------------------------- display
struct DisplayMode {
    int width, height;
};
DisplayMode Desktop();

// ---------------------------------------------------------------- window
// One top-level window at a time. Geometry is the client area in screen
// pixels; the window system draws any decoration outside it.
bool CreateWindow(const char* title, int x, int y, int width, int height);
void DestroyWindow();
void ShowWindow(bool show);
void PlaceWindow(int x, int y, int width, int height);
void SetTitle(const char* title);
void ShowCursor(bool show);
// Blocks until the user closes the box; returns IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(const char* text, const char* caption, unsigned type);

// Events the host delivers to the window layer, read by PumpEvents.
enum class EventType { Close, FocusGained, FocusLost, KeyDown, KeyUp, MouseButtonDown, MouseButtonUp, MouseMove };
struct Event {
    EventType type;
    int virtualKey;   // keys: the VK_ code
    int scanCode;     // keys: the keyboard scan code (set 1)
    bool extended;    // keys: an extended key (arrows, right Ctrl, ...)
    bool altDown;     // keys: Alt held while this key changed
    bool repeat;      // keys: an auto-repeat
    int button;       // mouse: 0 left, 1 right, 2 middle
    int x, y;         // mouse: client coordinates
};
// Called each time the message queue is found empty: one turn of the pump.
void TurnEnded();
// Calls sink for every event that arrived since the last call.
void PumpEvents(void (*sink)(const Event&, void*), void* context);

}  // namespace host
