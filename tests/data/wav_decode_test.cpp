// The wave decoder against a plain reference: every output frame computed on
// its own from its position in the file (frame j at j x rate / 44,100, the
// division done afresh each time), the way the decoder first worked. The
// decoder converts files at the mixer's rate straight through and carries
// the position along otherwise; both must give the same samples, bit for
// bit, for the built sounds and for every format a file may have.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/wav.h"
#include "tests/framework/sound_files.h"

namespace {

namespace mixer = platform::mixer;
namespace wav = platform::wav;

uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// The reference: one division per output frame, the sample read through
// the channel modulo the file's channel count.
bool ReferenceDecode(const uint8_t* bytes, size_t size, std::vector<int16_t>* out) {
    wav::Format f;
    if (!wav::Parse(bytes, size, &f)) return false;
    const size_t n = f.frames;
    const uint64_t frames = n == 0 ? 0 : ((uint64_t)n * mixer::kRate + f.rate - 1) / f.rate;
    if (frames > wav::kMaxFrames) return false;
    const int bytesPerSample = f.bits / 8;
    auto sample = [&](size_t frame, int channel) -> int32_t {
        const uint8_t* p = f.data + (frame * (size_t)f.channels + (size_t)(channel % f.channels)) * (size_t)bytesPerSample;
        if (f.bits == 8) return ((int32_t)p[0] - 128) * 256;
        return (int16_t)U16(p);
    };
    out->assign((size_t)frames * mixer::kChannels, 0);
    for (uint64_t j = 0; j < frames; ++j) {
        uint64_t num = j * f.rate;
        size_t idx = (size_t)(num / mixer::kRate);
        int64_t frac = (int64_t)(num % mixer::kRate);
        size_t nextIdx = idx + 1 < n ? idx + 1 : idx;
        for (int c = 0; c < mixer::kChannels; ++c) {
            int32_t a = sample(idx, c);
            int32_t v = a;
            if (frac) v = a + (int32_t)(((int64_t)sample(nextIdx, c) - a) * frac / mixer::kRate);
            (*out)[j * mixer::kChannels + (uint64_t)c] = (int16_t)v;
        }
    }
    return true;
}

// Decodes with both and compares; the Pcm starts out holding other samples,
// so a decoder that leaves anything of them behind shows.
void ExpectSameAsReference(const std::string& file, const std::string& what) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.data());
    std::vector<int16_t> expected;
    const bool referenceOk = ReferenceDecode(bytes, file.size(), &expected);
    mixer::Pcm pcm;
    pcm.samples.assign(expected.size() + 64, 12345);
    const bool ok = wav::Decode(bytes, file.size(), &pcm);
    ASSERT_EQ(referenceOk, ok) << what;
    if (!ok) return;
    ASSERT_EQ(expected.size(), pcm.samples.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(expected[i], pcm.samples[i]) << what << ": sample " << i << " (frame " << i / 2 << ")";
}

// Loud, changing samples (full range, both signs) from a fixed generator.
int Noise(size_t frame, int channel, int bits) {
    uint32_t x = (uint32_t)frame * 2654435761u + (uint32_t)channel * 40503u + 17u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return bits == 8 ? (int)(x & 0xFF) : (int)(int16_t)(x & 0xFFFF);
}

TEST(WavDecode, BuiltSoundsMatchTheReference) {
    const std::string dir = OV_DATA_DIR;
    // Effects (mono) and music (stereo), loops and pieces that end.
    const char* files[] = {"bin/se/item.wav",   "bin/se/cursol.wav",  "bin/se/fanfare.wav",
                           "bin/bgm/bgm04.wav", "bin/bgm/bgm05.wav", "bin/bgm/stage_clear_01.wav"};
    for (const char* name : files) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(file.size(), 44u) << name;
        ExpectSameAsReference(file, name);
    }
}

TEST(WavDecode, EveryFormatAndRateMatchesTheReference) {
    // Rates below, at and above the mixer's, whole and odd ratios, and the
    // extremes of one frame a second and far above.
    const uint32_t rates[] = {1, 100, 8000, 11025, 22050, 32000, 44099, 44100, 44101, 48000, 88200, 96000, 200000};
    const size_t lengths[] = {0, 1, 2, 3, 997};
    for (uint32_t rate : rates)
        for (int channels : {1, 2})
            for (int bits : {8, 16})
                for (size_t frames : lengths) {
                    const std::string file = soundfiles::Wav(rate, channels, bits, frames,
                                                             [bits](size_t f, int c) { return Noise(f, c, bits); });
                    ExpectSameAsReference(file, std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels, " +
                                                    std::to_string(bits) + " bits, " + std::to_string(frames) + " frames");
                }
}

TEST(WavDecode, CutAndPaddedDataMatchesTheReference) {
    const std::string whole = soundfiles::Wav(22050, 2, 16, 300, [](size_t f, int c) { return Noise(f, c, 16); });
    // A data chunk cut inside a frame, and one cut inside a sample.
    ExpectSameAsReference(whole.substr(0, whole.size() - 3), "cut inside a frame");
    ExpectSameAsReference(whole.substr(0, whole.size() - 1), "cut inside a sample");
    // An odd-length 8-bit mono chunk with its pad byte and a chunk after it.
    std::string odd = soundfiles::Wav(48000, 1, 8, 301, [](size_t f, int c) { return Noise(f, c, 8); });
    odd += '\0';
    odd += "LIST";
    soundfiles::Put32(odd, 2);
    odd += "ab";
    ExpectSameAsReference(odd, "odd chunk with a pad byte");
}

TEST(WavDecode, ExtensibleFormatAt48kMatchesTheReference) {
    // The same samples announced through the extensible format tag.
    std::string plain = soundfiles::Wav(48000, 2, 16, 500, [](size_t f, int c) { return Noise(f, c, 16); });
    std::string ext = plain.substr(0, 12);
    ext += "fmt ";
    soundfiles::Put32(ext, 40);
    soundfiles::Put16(ext, 0xFFFE);
    ext += plain.substr(22, 14);  // channels, rate, byte rate, block align, bits
    soundfiles::Put16(ext, 22);   // extension size
    soundfiles::Put16(ext, 16);   // valid bits
    soundfiles::Put32(ext, 3);    // channel mask
    soundfiles::Put16(ext, 1);    // sub-format: PCM
    ext += std::string(14, '\0');
    ext += plain.substr(36);  // the data chunk
    wav::Format f;
    ASSERT_TRUE(wav::Parse(reinterpret_cast<const uint8_t*>(ext.data()), ext.size(), &f));
    EXPECT_EQ(48000u, f.rate);
    EXPECT_EQ(500u, f.frames);
    ExpectSameAsReference(ext, "extensible");
}

}  // namespace
