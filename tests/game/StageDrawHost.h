// The framework started on the headless host without the game's frame loop,
// for tests that call stage-play functions frame by frame: the game's
// settings, the main window and the devices, and on request the game's
// textures from the built data folder. Use it inside a fresh process; the
// framework stays started until Stop or the host's end.
#pragma once

#include <string>

#include "platform/host/headless/video.h"

namespace gametest {

class StageDrawHost {
public:
    StageDrawHost() = default;
    StageDrawHost(const StageDrawHost&) = delete;
    StageDrawHost& operator=(const StageDrawHost&) = delete;
    ~StageDrawHost() { Stop(); }

    // False (with a test failure) when a step fails. Pads attached to the
    // headless host before it are found by the input start-up.
    bool Start(bool withTextures);
    // One frame: messages, timer and this turn's input, then the clear to
    // the frame loop's colour and the scene's begin.
    void BeginFrame();
    // The scene's end and the present.
    void EndFrame();
    void Stop();

private:
    bool started = false;
};

// Compares a presented frame with the reviewed screenshot NAME.png of
// tests/game/screens. With OV_UPDATE_SCREENS set in the environment the
// frame is written there instead (review it before keeping it). On a
// mismatch the frame is written to the temporary folder and named in the
// failure.
void ExpectScreenshot(const headless::Frame& frame, const std::string& name);

}  // namespace gametest
