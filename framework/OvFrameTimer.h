// Paces frames to a target rate and counts the frames run per second.
#pragma once

#include <cstdint>

class OvFrameTimer {
public:
    OvFrameTimer();
    ~OvFrameTimer();
    OvFrameTimer(const OvFrameTimer&) = delete;
    OvFrameTimer& operator=(const OvFrameTimer&) = delete;

    void SetFrameRate(int fps);
    void Wait();
    int GetFps() const;
    int64_t GetFrequency() const;
    int64_t GetTime() const;
    bool IsHighResolution() const;

    // Back to the state of construction (tests).
    void Restart();

private:
    uint32_t targetFps;
    int64_t now;
    int64_t prev;
    int32_t frameCount;
    int32_t fps;
    bool useQpc;
    int64_t frequency;
    int64_t elapsed;
    int64_t lastFpsTime;
    mutable uint32_t lastMs;   // the millisecond clock's last 32-bit reading
    mutable int64_t msHigh;    // wraps of the millisecond clock seen so far, times 2^32
};

namespace Ov {
extern OvFrameTimer frameTimer;
}
