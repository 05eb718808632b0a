// The SDL host's audio output: an SDL audio device whose callback pulls
// from the mixer. Without a working device it falls back to SDL's dummy
// output, and without that to a thread of its own that pulls at the same
// pace, so voices still end on time and the program runs on, silent.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/host/audio.h"
#include "platform/audio/mixer.h"
#include "platform/host/sdl/sdl_host.h"

namespace {

SDL_AudioDeviceID g_device = 0;
std::thread g_silent;
std::atomic<bool> g_silentRunning{false};

void Callback(void*, Uint8* stream, int len) {
    size_t frames = (size_t)len / (sizeof(int16_t) * platform::mixer::kChannels);
    platform::mixer::Mix(reinterpret_cast<int16_t*>(stream), frames);
}

bool OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = platform::mixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = platform::mixer::kChannels;
    want.samples = 1024;
    want.callback = Callback;
    SDL_AudioSpec have{};
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device == 0) return false;
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void SilentLoop() {
    using clock = std::chrono::steady_clock;
    std::vector<int16_t> block;
    auto last = clock::now();
    double owed = 0;
    while (g_silentRunning.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto now = clock::now();
        owed += std::chrono::duration<double>(now - last).count() * platform::mixer::kRate;
        last = now;
        size_t frames = (size_t)owed;
        owed -= (double)frames;
        block.resize(frames * platform::mixer::kChannels);
        if (frames) platform::mixer::Mix(block.data(), frames);
    }
}

}  // namespace

namespace host {

bool OpenAudio() {
    if (g_device || g_silentRunning.load()) return true;
    if (sdlhost::Start(SDL_INIT_AUDIO) && OpenDevice()) return true;
    // No usable device: SDL's dummy output consumes audio at the real rate.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (sdlhost::Start(SDL_INIT_AUDIO) && OpenDevice()) return true;
    g_silentRunning = true;
    g_silent = std::thread(SilentLoop);
    return true;
}

void CloseAudio() {
    if (g_device) {
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
    }
    if (g_silentRunning.exchange(false) && g_silent.joinable()) g_silent.join();
}

}  // namespace host
