// Test control of the headless host's audio output. While the output is
// open (a DirectMusic performance or a DirectSound device exists), every
// pump turn pulls one video frame of audio, 735 frames at 44,100 Hz, from
// the mixer into the capture. headless::Reset() empties the capture and
// puts the mixer back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace headless {

constexpr size_t kAudioFramesPerTurn = 735;

bool AudioOutputOpen();
// Pulls one turn's worth now, as the end of a pump turn does.
void PullAudioFrame();
void PullAudio(size_t frames);
// Everything pulled since the last clear, interleaved left and right; at
// most the capture limit of frames is kept (the earliest ones).
const std::vector<int16_t>& AudioCapture();
void ClearAudioCapture();
void SetAudioCaptureLimit(size_t frames);  // 60 seconds unless set
// Frames pulled since the last reset, kept or not.
uint64_t AudioFramesPulled();

}  // namespace headless
