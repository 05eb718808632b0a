// The real host: the system clock, an SDL2 window and its events, SDL message
// boxes and a single-instance lock that dies with the process.
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sched.h>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/posix.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/win32/win32.h"

namespace {

// The one top-level window, or null while there is none. CreateWindow and DestroyWindow are what
// change it.
SDL_Window* g_window = nullptr;
// Called in the order they were added, and not removed again, so a listener must stay callable for
// as long as events are pumped.
std::vector<void (*)(const SDL_Event&)> g_listeners;

// The monotonic clock does not jump when the system time is set. Both the performance counter and
// the millisecond clock come from it, so they advance together.
int64_t MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

// The user's runtime folder, else the shared temporary folder; the file name
// carries the user's id either way.
std::string LockPath(const std::string& name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // A variable that is unset, empty or not an absolute path is passed over, since a relative
    // folder would change with the working directory and two instances could miss each other's
    // lock. In the fallback, user 1000 and the name "game" give /tmp/ov-1000-game.lock.
    std::string d = dir && dir[0] == '/' ? dir : "/tmp";
    return d + "/" + posix::LockFileName("ov-", name);
}

// Windows virtual-key code of an SDL key, by the key's position.
int VirtualKeyOf(SDL_Scancode sc) {
    // SDL numbers the letters in sequence, as the virtual-key codes do, so the offset carries
    // over: SDL_SCANCODE_C is 2 past A and gives 'C'.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    // SDL places 0 after 9, whereas the character codes place it before 1, so it cannot be part of
    // the range above.
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    // The keypad digits follow the same pattern, so keypad 5 gives 0x65. Keypad 0 again comes
    // after 9 in SDL and has its own case below.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return VK_BACK;
        case SDL_SCANCODE_TAB: return VK_TAB;
        case SDL_SCANCODE_SPACE: return VK_SPACE;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
        case SDL_SCANCODE_PAUSE: return VK_PAUSE;
        case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
        case SDL_SCANCODE_END: return VK_END;
        case SDL_SCANCODE_HOME: return VK_HOME;
        case SDL_SCANCODE_LEFT: return VK_LEFT;
        case SDL_SCANCODE_UP: return VK_UP;
        case SDL_SCANCODE_RIGHT: return VK_RIGHT;
        case SDL_SCANCODE_DOWN: return VK_DOWN;
        case SDL_SCANCODE_INSERT: return VK_INSERT;
        case SDL_SCANCODE_DELETE: return VK_DELETE;
        case SDL_SCANCODE_KP_0: return 0x60;
        // Punctuation goes by position too, so the code is the same whatever character the user's
        // layout prints on the key.
        case SDL_SCANCODE_MINUS: return 0xBD;
        case SDL_SCANCODE_EQUALS: return 0xBB;
        case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
        case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
        case SDL_SCANCODE_SEMICOLON: return 0xBA;
        case SDL_SCANCODE_APOSTROPHE: return 0xDE;
        case SDL_SCANCODE_GRAVE: return 0xC0;
        case SDL_SCANCODE_BACKSLASH: return 0xDC;
        case SDL_SCANCODE_COMMA: return 0xBC;
        case SDL_SCANCODE_PERIOD: return 0xBE;
        case SDL_SCANCODE_SLASH: return 0xBF;
        // Zero means the key has no code here, and PumpEvents does not deliver such a key.
        default: return 0;
    }
}

// Tells apart keys that share a virtual-key code. Right Ctrl and left Ctrl both give VK_CONTROL,
// and keypad Enter gives VK_RETURN like the main one, but only the right Ctrl and the keypad Enter
// are extended.
bool IsExtended(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_RCTRL: case SDL_SCANCODE_RALT: case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE:
        case SDL_SCANCODE_HOME: case SDL_SCANCODE_END: case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_KP_DIVIDE:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace sdlhost {

// Can be called before every use of SDL. SDL_WasInit returns just those of the requested
// subsystems that are running, so the early return needs all of them to be up.
bool Start(Uint32 subsystems) {
    if (SDL_WasInit(subsystems) == subsystems) return true;
    // SDL reads this hint while it initialises, so it has to be set first. Without it SDL would
    // catch SIGINT and SIGTERM and turn them into quit events, and Ctrl+C would no longer end the
    // process directly.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(subsystems) == 0;
}

SDL_Window* Window() { return g_window; }

void AddEventListener(void (*listener)(const SDL_Event&)) { g_listeners.push_back(listener); }

}  // namespace sdlhost

namespace host {

bool Fault(const char*) { return false; }

bool HasPerformanceCounter() { return true; }
// One tick is a nanosecond, which must match the unit of MonotonicNs.
int64_t PerformanceFrequency() { return 1000000000; }
int64_t PerformanceCounter() { return MonotonicNs(); }
// The cast drops the high bits, so the value wraps to 0 after about 49.7 days. Intervals should be
// computed by unsigned subtraction, which stays correct across one wrap.
uint32_t Milliseconds() { return (uint32_t)(MonotonicNs() / 1000000); }

void SleepMilliseconds(uint32_t ms) {
    // A zero sleep only gives up the rest of the time slice, as Sleep(0) does on Windows.
    if (ms == 0) {
        sched_yield();
        return;
    }
    // nanosleep rejects a nanosecond part of a full second or more, so the time is split: 1500 ms
    // becomes 1 s and 500000000 ns.
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    // A signal can end the sleep early. nanosleep then writes the remaining time back to ts, so
    // the next round sleeps only for what is left.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::string ExecutablePath() { return posix::SelfExecutablePath(); }

bool ChangeDirectory(const char* path) { return chdir(path) == 0; }

std::string CurrentDirectory() { return posix::WorkingDirectory(); }

LocalTime Now() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t;
    localtime_r(&ts.tv_sec, &t);
    // tm counts years from 1900 and months from 0, hence the two offsets. The day of the week is
    // already counted from 0 for Sunday.
    return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_wday, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                     (int)(ts.tv_nsec / 1000000)};
}

// The kernel's version stands in for the system version; the platform is the
// NT family, so the name table finds no name for it.
OsVersion OperatingSystem() {
    utsname u;
    if (uname(&u) != 0) return OsVersion{false, 0, 0, 0, 0, ""};
    unsigned major = 0, minor = 0, patch = 0;
    // Parsing stops at the first part that does not fit, and numbers not found keep their 0. A
    // release of "5.15.0-91-generic" gives 5, 15 and 0, and "6.1-custom" gives 6, 1 and 0.
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
    return OsVersion{true, VER_PLATFORM_WIN32_NT, major, minor, patch, std::string(u.sysname) + " " + u.release};
}

Memory MemoryStatus() {
    struct sysinfo si;
    if (sysinfo(&si) != 0) return Memory{0, 0};
    // The kernel reports memory in units of mem_unit bytes. The cast makes the product 64 bits
    // wide, so large sizes do not overflow where the fields are narrower.
    return Memory{(uint64_t)si.totalram * si.mem_unit, (uint64_t)si.freeram * si.mem_unit};
}

void* AllocatePages(size_t size) { return posix::AllocatePages(size); }
void FreePages(void* pages, size_t size) { posix::FreePages(pages, size); }

// The standard output is the terminal's already.
void OpenConsole() {}
void CloseConsole() {}

LockResult AcquireNamedLock(const std::string& name, int* handle) {
    return posix::AcquireFileLock(LockPath(name), handle);
}

void ReleaseNamedLock(int handle) { posix::ReleaseFileLock(handle); }

bool NamedLockHeldElsewhere(const std::string& name) { return posix::FileLockHeld(LockPath(name)); }

// Reports the first display. If video cannot start or the mode cannot be read, the caller still
// gets a usable 640 by 480.
DisplayMode Desktop() {
    if (!sdlhost::Start(SDL_INIT_VIDEO)) return DisplayMode{640, 480};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return DisplayMode{640, 480};
    return DisplayMode{mode.w, mode.h};
}

// Fails while a window exists, so the old one must be destroyed first. The new window starts
// hidden and appears with ShowWindow(true). Width and height are raised to at least 1.
bool CreateWindow(const char* title, int x, int y, int width, int height) {
    if (!sdlhost::Start(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return false;
    if (g_window) return false;
    g_window = SDL_CreateWindow(title, x, y, width > 0 ? width : 1, height > 0 ? height : 1, SDL_WINDOW_HIDDEN);
    return g_window != nullptr;
}

void DestroyWindow() {
    if (!g_window) return;
    SDL_DestroyWindow(g_window);
    // Clearing the pointer makes a second call do nothing and lets CreateWindow succeed again.
    g_window = nullptr;
}

void ShowWindow(bool show) {
    if (!g_window) return;
    if (show) {
        SDL_ShowWindow(g_window);
        // Showing alone may leave the window behind others, so it is also asked to the front to
        // receive input.
        SDL_RaiseWindow(g_window);
    } else {
        SDL_HideWindow(g_window);
    }
}

void PlaceWindow(int x, int y, int width, int height) {
    if (!g_window) return;
    if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN) return;  // the device owns full screen
    SDL_SetWindowSize(g_window, width > 0 ? width : 1, height > 0 ? height : 1);
    SDL_SetWindowPosition(g_window, x, y);
}

void SetTitle(const char* title) {
    if (g_window) SDL_SetWindowTitle(g_window, title);
}

void ShowCursor(bool show) {
    // Before video is running there is no cursor to change, and the request is dropped rather than
    // remembered.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// The low four bits of type choose the buttons and the next four the icon. MB_YESNO | MB_ICONERROR
// is 0x14: 0x10 selects the error icon and 0x04 the Yes and No buttons. The button ids are the
// Win32 results, so the pressed id can be returned as it is.
int MessageBox(const char* text, const char* caption, unsigned type) {
    SDL_MessageBoxData data{};
    data.flags = (type & 0xF0) == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                 : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                   : SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;
    data.title = caption;
    data.message = text;
    SDL_MessageBoxButtonData buttons[2];
    int count = 1;
    switch (type & 0x0F) {
        case MB_OKCANCEL:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
            count = 2;
            break;
        case MB_YESNO:
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
            buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
            count = 2;
            break;
        default:
            // With a single button, both Return and Escape have to press it.
            buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
                          "OK"};
            break;
    }
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = IDOK;
    // The result is not checked here, because a failed start shows up as a failure of
    // SDL_ShowMessageBox below.
    sdlhost::Start(SDL_INIT_VIDEO);
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No display to show it on: the text still reaches the user.
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    }
    // SDL gives -1 when the box is closed without pressing a button. That counts as the second
    // button, Cancel or No, or as OK when there is only one.
    return pressed < 0 ? (count == 2 ? buttons[1].buttonid : IDOK) : pressed;
}

void TurnEnded() {}

// Drains SDL's queue, calling the sink from inside the loop for each translated event. Before the
// event subsystem has started there is nothing to read.
void PumpEvents(void (*sink)(const Event&, void*), void* context) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Listeners get the raw SDL event first, including kinds that are not translated below.
        for (auto* l : g_listeners) l(ev);
        // A new zeroed event each round keeps fields of an earlier event from leaking into this
        // one.
        Event e{};
        switch (ev.type) {
            case SDL_QUIT:
                e.type = EventType::Close;
                sink(e, context);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                    e.type = EventType::Close;
                    sink(e, context);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    e.type = EventType::FocusGained;
                    sink(e, context);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    e.type = EventType::FocusLost;
                    sink(e, context);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                e.type = ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
                e.virtualKey = VirtualKeyOf(ev.key.keysym.scancode);
                e.scanCode = 0;
                e.extended = IsExtended(ev.key.keysym.scancode);
                // Alt does not count as held for its own key event: pressing Alt and then F4 gives
                // altDown false for Alt and true for F4.
                e.altDown = (ev.key.keysym.mod & KMOD_ALT) != 0 && e.virtualKey != VK_MENU;
                e.repeat = ev.key.repeat != 0;
                if (e.virtualKey) sink(e, context);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp;
                e.button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                e.x = ev.button.x;
                e.y = ev.button.y;
                sink(e, context);
                break;
            case SDL_MOUSEMOTION:
                e.type = EventType::MouseMove;
                e.x = ev.motion.x;
                e.y = ev.motion.y;
                sink(e, context);
                break;
            default:
                break;
        }
    }
}

}  // namespace host
