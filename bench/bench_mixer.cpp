// The mixer's cost: 16 voices (looping music and effects on their own
// buses, at different volumes) mixed in blocks of one video frame, 735
// frames at 44,100 Hz, for ten minutes of audio. Prints the time per block
// and the share of one core that mixing in real time takes.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/Ov.h"
#include "platform/audio/mixer.h"

// The program is linked with the framework, whose run is not used here.
namespace Ov {
bool Init() { return true; }
void Main() {}
bool MessageHook(UINT, WPARAM, LPARAM) { return true; }
}  // namespace Ov

int main() {
    namespace mx = platform::mixer;
    constexpr int kVoices = 16;
    constexpr size_t kBlock = 735;
    constexpr size_t kBlocks = 60 * 60 * 10;  // ten minutes of frames

    std::vector<mx::BusRef> buses;
    for (int v = 0; v < kVoices; ++v) {
        auto pcm = std::make_shared<mx::Pcm>();
        size_t frames = 20000 + (size_t)v * 3001;  // loops of different lengths
        pcm->samples.resize(frames * mx::kChannels);
        for (size_t i = 0; i < pcm->samples.size(); ++i)
            pcm->samples[i] = (int16_t)(6000 * std::sin((double)i * (0.01 + v * 0.003)));
        mx::BusRef bus = mx::NewBus();
        mx::SetBusVolume(bus, -v * 150);
        buses.push_back(bus);
        mx::VoiceStart s;
        s.owner = mx::NewOwner();
        s.pcm = pcm;
        s.frames = frames;
        s.repeats = mx::kRepeatForever;
        s.bus = bus;
        s.primary = v == 0;  // one primary, the rest secondary
        mx::Play(s);
    }

    std::vector<int16_t> out(kBlock * mx::kChannels);
    long long checksum = 0;
    auto start = std::chrono::steady_clock::now();
    for (size_t b = 0; b < kBlocks; ++b) {
        mx::Mix(out.data(), kBlock);
        checksum += out[b % out.size()];
    }
    auto end = std::chrono::steady_clock::now();

    double seconds = std::chrono::duration<double>(end - start).count();
    double audio = (double)(kBlocks * kBlock) / mx::kRate;
    std::printf("mixer: %d voices, %zu blocks of %zu frames (%.0f s of audio)\n", kVoices, kBlocks, kBlock, audio);
    std::printf("mixer: %.2f us per block, %.3f%% of one core in real time (goal: at most 1%%)\n",
                seconds * 1e6 / (double)kBlocks, 100.0 * seconds / audio);
    std::printf("mixer: checksum %lld, %zu voices still playing\n", checksum, mx::VoiceCount());
    return 0;
}
