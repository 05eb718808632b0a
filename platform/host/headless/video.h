// Test control of the headless host's display: the presented frames, the
// display mode, a scripted lost device, the device's call journal and the
// rasterizer's fast path. headless::Reset puts all of it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace headless {

// ---------------------------------------------------------------- frames
struct Frame {
    int width = 0, height = 0;
    bool fullScreen = false;
    int number = 0;                // 1 for the first frame presented
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB, rows top-down
    uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};
// The last frames presented, oldest first (at most KeepFrames of them).
const std::deque<Frame>& Frames();
const Frame* LastFrame();  // null before the first Present
int FramesPresented();
void KeepFrames(size_t count);  // 8 unless set
bool WriteFramePng(const Frame& frame, const std::string& path);

// ---------------------------------------------------------------- display mode
bool VideoFullScreen();
int VideoModeChanges();  // calls that switched between window and full screen
// Fails the next mode changes: the display refuses full screen (or window mode).
void RefuseVideoMode(bool fullScreen, bool refuse);

// ---------------------------------------------------------------- lost device
// The display is taken from the device (it becomes lost at its
// next Present or TestCooperativeLevel)...
void LoseDevice();
// ...and stays away while held, so a reset must wait.
void HoldDeviceLost(bool held);

// ---------------------------------------------------------------- call journal
void RecordDeviceCalls(bool on);
std::vector<std::string>& DeviceCalls();
// Writes a line of the test's own into the journal, between device calls.
void NoteDeviceCall(const std::string& line);

// ---------------------------------------------------------------- rasterizer
void UseQuadFastPath(bool on);
// Off: the device checks every clear and draw but writes no pixel.
void DrawPixels(bool on);
uint64_t FastQuadsDrawn();
uint64_t TrianglesDrawn();

}  // namespace headless
