// The headless host's audio output: pulled by pump turn into a capture.
#include <algorithm>

#include "platform/host/headless/headless.h"
#include "platform/host/headless/audio.h"
#include "platform/host/audio.h"
#include "platform/audio/mixer.h"

namespace {

// Collects mixer output in memory. Static initialisation registers a reset hook and a turn hook;
// while output is open, each ended turn mixes a block and appends what fits to the capture. A full
// capture stops growing, but mixing and the pulled count go on.
struct AudioState {
    bool open = false;
    std::vector<int16_t> capture;
    size_t limit = (size_t)platform::mixer::kRate * 60;
    uint64_t pulled = 0;
    std::vector<int16_t> block;
};

AudioState& au() {
    static AudioState s;
    return s;
}

void ResetAudio() {
    platform::mixer::Reset();
    au() = AudioState();
}

void OnTurn() { headless::PullAudioFrame(); }

bool Register() {
    headless::AddResetHook(ResetAudio);
    headless::AddTurnHook(OnTurn);
    return true;
}
const bool registered = Register();

}  // namespace

namespace headless {

bool AudioOutputOpen() { return au().open; }

void PullAudioFrame() { PullAudio(kAudioFramesPerTurn); }

void PullAudio(size_t frames) {
    AudioState& s = au();
    if (!s.open || frames == 0) return;
    s.block.resize(frames * platform::mixer::kChannels);
    platform::mixer::Mix(s.block.data(), frames);
    s.pulled += frames;
    size_t kept = s.capture.size() / platform::mixer::kChannels;
    // Counted in frames, and guarded because the limit may have been lowered below what is kept,
    // where the subtraction would wrap. With 100 kept, a limit of 600 and 735 pulled, 500 frames
    // or 1000 samples are added.
    size_t room = s.limit > kept ? s.limit - kept : 0;
    size_t take = std::min(room, frames) * platform::mixer::kChannels;
    s.capture.insert(s.capture.end(), s.block.begin(), s.block.begin() + (long)take);
}

const std::vector<int16_t>& AudioCapture() { return au().capture; }
void ClearAudioCapture() { au().capture.clear(); }
void SetAudioCaptureLimit(size_t frames) { au().limit = frames; }
uint64_t AudioFramesPulled() { return au().pulled; }

}  // namespace headless

namespace host {

bool OpenAudio() {
    au().open = true;
    return true;
}

void CloseAudio() { au().open = false; }

}  // namespace host
