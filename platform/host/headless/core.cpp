// The headless host: a virtual clock, fixed machine answers, scripted events,
// recorded message boxes and sleeps, and fault injection. Tests drive it
// through platform/host/headless/headless.h.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/host/posix.h"
#include "platform/win32/win32.h"
#include "platform/win32/internal.h"

namespace {

// Answers the host interface from one in-memory State that tests set and read through the headless
// functions. Time moves forward only when the clock is read, a sleep is requested or a test
// advances it. TurnEnded raises the turn counter and runs the turn hooks; the next PumpEvents then
// hands the events now due to the sink. Planned faults are matched against a running count of
// checks per site. Paths, pages and lock files go through the posix helpers.
struct Fault {
    int nth, count;
};

struct State {
    headless::ClockConfig clock;
    int64_t ticks = 0;
    uint32_t msBase = 0;
    int64_t msTicksBase = 0;  // tick count at which msBase was read
    std::vector<uint32_t> sleeps;

    std::string exePath;
    host::LocalTime time{2008, 7, 5, 4, 9, 5, 30, 0};
    host::OsVersion os{true, VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2"};
    host::Memory memory{512ull * 1024 * 1024, 256ull * 1024 * 1024};
    int desktopW = 1024, desktopH = 768;
    std::string lockDir;
    bool consoleOpen = false;
    int consoleOpens = 0;

    headless::WindowState window;
    std::vector<std::string> titles;

    int turn = 0;
    // Events of the same turn keep the order in which they were scheduled, which std::multimap
    // guarantees for equal keys.
    std::multimap<int, host::Event> events;
    std::function<void(int)> onTurn;
    // Starts at -1 so that turn 0 also counts as not yet delivered.
    int turnDelivered = -1;

    std::vector<headless::MessageBoxRecord> boxes;
    int boxAnswer = IDOK;
    std::vector<std::function<void()>> boxActions;

    std::map<std::string, std::vector<Fault>> faults;
    std::map<std::string, int> checks;
};

State& st() {
    static State s;
    return s;
}

// Each read moves the clock by readStep, so with a positive step a loop that polls for time to
// pass can end without sleeping.
int64_t ReadTicks() {
    State& s = st();
    s.ticks += s.clock.readStep;
    return s.ticks;
}

}  // namespace

namespace headless {

namespace {
// The function-local static is built on the first call, so other files can register hooks from
// their static initialisers in any order.
std::vector<void (*)()>& ResetHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void AddResetHook(void (*hook)()) { ResetHooks().push_back(hook); }

namespace {
std::vector<void (*)()>& TurnHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void AddTurnHook(void (*hook)()) { TurnHooks().push_back(hook); }

// Hooks run last, once the state is fresh. Their lists live outside State, so registrations
// survive the reset.
void Reset() {
    platform::ResetWindowManager();
    platform::ResetSystem();
    st() = State();
    for (auto* hook : ResetHooks()) hook();
}

void ConfigureClock(const ClockConfig& config) {
    st().clock = config;
    st().msBase = config.millisecondStart;
    st().msTicksBase = st().ticks;
}
int64_t Ticks() { return st().ticks; }
void AdvanceTicks(int64_t t) { st().ticks += t; }
void SetMilliseconds(uint32_t ms) {
    st().msBase = ms;
    st().msTicksBase = st().ticks;
}
const std::vector<uint32_t>& Sleeps() { return st().sleeps; }
void ClearSleeps() { st().sleeps.clear(); }

void SetExecutablePath(const std::string& path) { st().exePath = path; }
void SetLocalTime(const host::LocalTime& time) { st().time = time; }
void SetOperatingSystem(const host::OsVersion& os) { st().os = os; }
void SetMemory(const host::Memory& memory) { st().memory = memory; }
void SetDesktop(int width, int height) {
    st().desktopW = width;
    st().desktopH = height;
}
void SetLockDirectory(const std::string& dir) { st().lockDir = dir; }
bool ConsoleOpen() { return st().consoleOpen; }
int ConsoleOpens() { return st().consoleOpens; }

const WindowState& Window() { return st().window; }
std::vector<std::string>& Titles() { return st().titles; }

int Turn() { return st().turn; }
void ScheduleEvent(int turn, const host::Event& event) { st().events.emplace(turn, event); }
void OnTurn(std::function<void(int)> callback) { st().onTurn = std::move(callback); }

host::Event KeyEvent(bool down, int virtualKey, bool altDown) {
    host::Event e{};
    e.type = down ? host::EventType::KeyDown : host::EventType::KeyUp;
    e.virtualKey = virtualKey;
    e.altDown = altDown;
    return e;
}

host::Event SimpleEvent(host::EventType type) {
    host::Event e{};
    e.type = type;
    return e;
}

const std::vector<MessageBoxRecord>& MessageBoxes() { return st().boxes; }
void SetMessageBoxAnswer(int answer) { st().boxAnswer = answer; }
void OnMessageBox(std::function<void()> action) { st().boxActions.push_back(std::move(action)); }

// nth counts from 1 and includes checks made before this call: FailAt(site, 3, 2) fails the third
// and fourth check since the last Reset.
void FailAt(const std::string& site, int nth, int count) { st().faults[site].push_back(Fault{nth, count}); }
int FaultChecks(const std::string& site) {
    auto it = st().checks.find(site);
    return it == st().checks.end() ? 0 : it->second;
}

}  // namespace headless

namespace host {

bool Fault(const char* site) {
    State& s = st();
    // Counted before looking for faults, so FaultChecks also reports sites that have none planned.
    int n = ++s.checks[site];
    auto it = s.faults.find(site);
    if (it == s.faults.end()) return false;
    for (const ::Fault& f : it->second)
        if (n >= f.nth && n < f.nth + f.count) return true;
    return false;
}

bool HasPerformanceCounter() { return st().clock.hasPerformanceCounter; }
int64_t PerformanceFrequency() { return st().clock.frequency; }
int64_t PerformanceCounter() { return ReadTicks(); }

uint32_t Milliseconds() {
    State& s = st();
    int64_t t = ReadTicks();
    int64_t freq = s.clock.frequency > 0 ? s.clock.frequency : 1000;
    // At 1,000,000 ticks a second, 2500 ticks past the base give 2 ms. The remainder is not lost,
    // as the next call computes from the base again.
    int64_t ms = (t - s.msTicksBase) * 1000 / freq;
    // Wraps at 32 bits like the Windows tick count: a base of 0xFFFFFFFF plus 2 ms gives 1.
    return (uint32_t)(s.msBase + (uint64_t)ms);
}

void SleepMilliseconds(uint32_t ms) {
    State& s = st();
    s.sleeps.push_back(ms);
    int64_t freq = s.clock.frequency > 0 ? s.clock.frequency : 1000;
    s.ticks += (int64_t)ms * freq / 1000;
}

std::string ExecutablePath() {
    State& s = st();
    if (!s.exePath.empty()) return s.exePath;
    return posix::SelfExecutablePath();
}

bool ChangeDirectory(const char* path) {
    if (Fault("SetCurrentDirectory")) return false;
    return chdir(path) == 0;
}

std::string CurrentDirectory() { return posix::WorkingDirectory(); }

LocalTime Now() { return st().time; }
OsVersion OperatingSystem() { return st().os; }
Memory MemoryStatus() { return st().memory; }

void* AllocatePages(size_t size) { return posix::AllocatePages(size); }
void FreePages(void* pages, size_t size) { posix::FreePages(pages, size); }

void OpenConsole() {
    st().consoleOpen = true;
    ++st().consoleOpens;
}
void CloseConsole() { st().consoleOpen = false; }

namespace {
std::string LockPath(const std::string& name) {
    std::string dir = st().lockDir;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the lock file would land in the root
        // directory.
        dir = tmp && *tmp ? tmp : "/tmp";
    }
    return dir + "/" + posix::LockFileName("ov-headless-", name);
}
}  // namespace

LockResult AcquireNamedLock(const std::string& name, int* handle) {
    return posix::AcquireFileLock(LockPath(name), handle);
}

void ReleaseNamedLock(int handle) { posix::ReleaseFileLock(handle); }

bool NamedLockHeldElsewhere(const std::string& name) { return posix::FileLockHeld(LockPath(name)); }

DisplayMode Desktop() { return DisplayMode{st().desktopW, st().desktopH}; }

bool CreateWindow(const char* title, int x, int y, int width, int height) {
    headless::WindowState& w = st().window;
    w.exists = true;
    w.shown = false;
    w.title = title;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    ++w.created;
    return true;
}

void DestroyWindow() {
    st().window.exists = false;
    st().window.shown = false;
}

void ShowWindow(bool show) { st().window.shown = show; }

void PlaceWindow(int x, int y, int width, int height) {
    headless::WindowState& w = st().window;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
}

void SetTitle(const char* title) {
    st().window.title = title;
    // Only titles set here are logged; the one given to CreateWindow is not.
    st().titles.push_back(title);
}

void ShowCursor(bool show) { st().window.cursorShown = show; }

int MessageBox(const char* text, const char* caption, unsigned type) {
    State& s = st();
    s.boxes.push_back(headless::MessageBoxRecord{text, caption, type});
    std::printf("[message box] %s: %s\n", caption, text);
    std::fflush(stdout);
    std::vector<std::function<void()>> actions;
    // Taking the list out first makes each action run once and lets an action queue another for
    // the next box without changing the vector being walked.
    actions.swap(s.boxActions);
    for (auto& a : actions) a();
    // Read after the actions, so one of them can still choose the answer.
    return s.boxAnswer;
}

void TurnEnded() {
    ++st().turn;
    for (auto* hook : headless::TurnHooks()) hook();
}

void PumpEvents(void (*sink)(const Event&, void*), void* context) {
    State& s = st();
    if (s.turnDelivered == s.turn) return;
    s.turnDelivered = s.turn;
    // Runs before the due range is taken, so the callback can schedule events for this very turn.
    if (s.onTurn) s.onTurn(s.turn);
    // Takes events up to and including this turn, so those scheduled for a past turn arrive late
    // rather than never.
    auto end = s.events.upper_bound(s.turn);
    std::vector<Event> due;
    for (auto it = s.events.begin(); it != end; ++it) due.push_back(it->second);
    // Erased before the sink runs, because a sink may schedule more or pump again; an event it
    // adds for this turn waits for the next turn's pump.
    s.events.erase(s.events.begin(), end);
    for (const Event& e : due) sink(e, context);
}

}  // namespace host
