// Frame pacing: a coarse sleep that stops a millisecond short of the
// deadline, then a busy-wait on the clock to the exact tick.
#include "framework/OvFrameTimer.h"

#include "platform/win32/win32.h"

namespace Ov {
OvFrameTimer frameTimer;
}

OvFrameTimer::OvFrameTimer() {
    timeBeginPeriod(1);
    Restart();
}

OvFrameTimer::~OvFrameTimer() { timeEndPeriod(1); }

void OvFrameTimer::Restart() {
    targetFps = 60;
    now = prev = 0;
    frameCount = fps = 0;
    elapsed = lastFpsTime = 0;
    lastMs = 0;
    msHigh = 0;
    LARGE_INTEGER f;
    if (QueryPerformanceFrequency(&f)) {
        frequency = f.QuadPart;
        useQpc = true;
    } else {
        frequency = 1000;
        useQpc = false;
        lastMs = timeGetTime();
    }
    lastFpsTime = GetTime();
}

void OvFrameTimer::SetFrameRate(int rate) { targetFps = (uint32_t)rate; }

int OvFrameTimer::GetFps() const { return fps; }
int64_t OvFrameTimer::GetFrequency() const { return frequency; }
bool OvFrameTimer::IsHighResolution() const { return useQpc; }

// The millisecond clock is 32 bits wide and wraps after about 49.7 days; its
// wraps are counted so the time only ever goes forward.
int64_t OvFrameTimer::GetTime() const {
    if (useQpc) {
        LARGE_INTEGER c;
        QueryPerformanceCounter(&c);
        return c.QuadPart;
    }
    uint32_t ms = timeGetTime();
    if (ms < lastMs) msHigh += int64_t(1) << 32;
    lastMs = ms;
    return msHigh + ms;
}

void OvFrameTimer::Wait() {
    now = GetTime();
    elapsed = now - prev;
    if (targetFps == 0) {
        SleepEx(0, TRUE);
    } else {
        int64_t ticksPerFrame = frequency / targetFps;
        now = GetTime();
        elapsed = now - prev;
        int64_t sleepMs = (ticksPerFrame - elapsed) * 1000 / frequency;
        // Never more than one frame's time, whatever the clock did.
        int64_t periodMs = ticksPerFrame * 1000 / frequency;
        if (sleepMs > periodMs) sleepMs = periodMs;
        if (sleepMs > 1) SleepEx((DWORD)(sleepMs - 1), TRUE);
        do {
            now = GetTime();
            elapsed = now - prev;
        } while (elapsed < ticksPerFrame && elapsed >= 0);
    }
    prev = now;
    frameCount += 1;
    if (now - lastFpsTime >= frequency) {
        lastFpsTime = now;
        fps = frameCount;
        frameCount = 0;
    }
}
