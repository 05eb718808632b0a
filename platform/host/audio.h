// The machine's audio output, implemented by host/sdl/audio.cpp and
// host/headless/audio.cpp. Once open it pulls 16-bit stereo frames at
// 44,100 a second from platform::mixer::Mix. Nothing above platform/
// includes this file.
#pragma once

namespace host {

// False only when no output of any kind could be made.
bool OpenAudio();
void CloseAudio();

}  // namespace host
