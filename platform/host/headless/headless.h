// Test control of the headless host: the virtual clock, the machine's fixed
// answers, scripted events per pump turn, message-box answers and faults.
// Every setting is usable from static initialisation on (the frame timer is
// a global built before main), and Reset puts everything back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace headless {

void Reset();
// Other parts of the headless host put their own state back with Reset.
void AddResetHook(void (*hook)());
// Other parts of the headless host act at the end of every pump turn.
void AddTurnHook(void (*hook)());

// ---------------------------------------------------------------- clock
// The virtual clock counts performance-counter ticks. Every read advances it
// by readStep ticks, so busy-waits end; every sleep advances it by the slept
// time and is recorded.
struct ClockConfig {
    bool hasPerformanceCounter = true;
    int64_t frequency = 1000000;  // ticks per second
    int64_t readStep = 1;         // ticks added by every counter or millisecond read
    uint32_t millisecondStart = 0;
};
void ConfigureClock(const ClockConfig& config);
int64_t Ticks();                       // the clock now, without advancing it
void AdvanceTicks(int64_t ticks);
void SetMilliseconds(uint32_t ms);      // sets the millisecond clock's reading
const std::vector<uint32_t>& Sleeps();  // every sleep asked for, in order
void ClearSleeps();

// ---------------------------------------------------------------- machine
void SetExecutablePath(const std::string& path);
void SetLocalTime(const host::LocalTime& time);
void SetOperatingSystem(const host::OsVersion& os);
void SetMemory(const host::Memory& memory);
void SetDesktop(int width, int height);
// Where named locks are kept (a folder of this test's own).
void SetLockDirectory(const std::string& dir);
bool ConsoleOpen();
int ConsoleOpens();

// ---------------------------------------------------------------- window
struct WindowState {
    bool exists = false;
    bool shown = false;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
    bool cursorShown = true;
    int created = 0;  // windows created so far
};
const WindowState& Window();
std::vector<std::string>& Titles();  // every title set, in order

// ---------------------------------------------------------------- events
// A pump turn ends each time the message queue is found empty. Events
// scheduled for a turn arrive when that turn begins; the callback runs at the
// start of every turn, before its events, and may schedule more.
int Turn();
void ScheduleEvent(int turn, const host::Event& event);
void OnTurn(std::function<void(int turn)> callback);
// Helpers for the common events.
host::Event KeyEvent(bool down, int virtualKey, bool altDown = false);
host::Event SimpleEvent(host::EventType type);

// ---------------------------------------------------------------- message boxes
struct MessageBoxRecord {
    std::string text, caption;
    unsigned type;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void SetMessageBoxAnswer(int answer);
// Runs inside the next message box, as a user would act while it is open.
void OnMessageBox(std::function<void()> action);

// ---------------------------------------------------------------- faults
// Fails the nth call (1-based) of the named step and the count-1 calls after it.
void FailAt(const std::string& site, int nth = 1, int count = 1);
// How often the named step was asked about.
int FaultChecks(const std::string& site);

}  // namespace headless
