// What the software Direct3D device asks of the machine: a display mode,
// showing a finished frame, and whether the display was taken away from a
// full-screen device. Implemented by host/sdl/video.cpp and
// host/headless/video.cpp. Nothing above platform/ includes this file.
#pragma once

#include <cstdint>

namespace host {

// Puts the main window in full screen (scaled, keeping the aspect) or back
// in window mode, for a back buffer of the given size. False when the
// display cannot take the mode.
bool VideoSetMode(bool fullScreen, int width, int height);

// Shows one frame: width x height pixels 0xXXRRGGBB, rows top-down. In
// window mode the frame is shown at its own size at the client area's
// top-left corner; in full screen it is scaled to the screen with its aspect
// kept and black bars beside it.
void VideoPresent(const uint32_t* pixels, int width, int height, bool fullScreen);

// Whether the display was taken from the device since the last call, and
// whether it is still away, for reasons other than the application's
// activation, which the platform core follows itself (the test host scripts
// these; the SDL host has none).
struct VideoLoss {
    bool happened;
    bool ongoing;
};
VideoLoss VideoCheckLoss(bool fullScreen);

// The device that presented is gone: free what showing its frames needed.
void VideoRelease();

}  // namespace host
