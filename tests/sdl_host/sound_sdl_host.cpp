// The SDL host's audio output: its callback pulls from the mixer, on a real
// device or SDL's dummy one, and with no usable driver at all the program
// still runs and its sounds still end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/audio/mixer.h"

namespace {

namespace mx = platform::mixer;

// Plays a tenth of a second and waits (at most ten seconds) for the output
// to pull it all.
bool PlaysToTheEnd() {
    auto pcm = std::make_shared<mx::Pcm>();
    pcm->samples.assign(4410 * 2, 1000);
    mx::VoiceStart v;
    v.owner = mx::NewOwner();
    v.pcm = pcm;
    v.frames = pcm->Frames();
    if (!mx::Play(v)) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mx::IsPlaying(v.owner) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !mx::IsPlaying(v.owner);
}

TEST(SdlAudio, TheOutputPullsFromTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(mx::OpenOutput());
    EXPECT_TRUE(PlaysToTheEnd());
    mx::CloseOutput();
    EXPECT_FALSE(mx::OutputOpen());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SdlAudio, WithoutAUsableDriverItRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(mx::OpenOutput());
    EXPECT_TRUE(PlaysToTheEnd());
    mx::CloseOutput();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
