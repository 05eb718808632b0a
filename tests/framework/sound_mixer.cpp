// The mixer's sum of voices as 16-bit samples: held at the ends of the
// range where voices together exceed it, and the same on every sample of a
// block, whatever its length.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

namespace mixer = platform::mixer;

TEST(Mixer, SumsBeyondTheRangeAreHeldAtItsEndsOnEverySampleOfABlock) {
    // Left and right of each frame: loud against loud, a quiet pair that
    // stays inside, and loud negative against loud negative.
    const std::vector<int16_t> pattern = {30000, -30000, 100, -100, -20000, 20000, 16384, 16383};
    auto pcm = std::make_shared<mixer::Pcm>();
    for (int i = 0; i < 8; ++i) pcm->samples.insert(pcm->samples.end(), pattern.begin(), pattern.end());
    for (size_t frames : {1, 3, 4, 5, 13}) {
        SCOPED_TRACE(frames);
        mixer::Reset();
        for (int v = 0; v < 2; ++v) {
            mixer::VoiceStart start;
            start.owner = mixer::NewOwner();
            start.pcm = pcm;
            start.frames = pcm->Frames();
            ASSERT_TRUE(mixer::Play(start));
        }
        std::vector<int16_t> out(frames * mixer::kChannels, 7);
        mixer::Mix(out.data(), frames);
        for (size_t i = 0; i < out.size(); ++i) {
            const int sum = 2 * pattern[i % pattern.size()];
            const int expected = sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum;
            ASSERT_EQ(expected, out[i]) << "sample " << i;
        }
    }
    mixer::Reset();
}
