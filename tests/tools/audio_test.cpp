// The sound side of the builder: the WAV writer, the effect voices and the
// score renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "audio.h"
#include "inventory.h"
#include "wav_reader.h"

using namespace db;

namespace {

// The tests that render a score need this sound font on the machine. Without it RenderScore
// throws, as the last test here shows, so they fail instead of being skipped.
const std::string kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Wraps the notes in the smallest full score: a tempo, a bar count and one track. With the
// defaults the score is one bar of four quarter notes at 120 a minute, so 4 x 0.5 = 2 seconds.
std::string OneTrack(const std::string& notes, int bars = 1, int tempo = 120) {
    return "tempo " + std::to_string(tempo) + "\nbars " + std::to_string(bars) + "\ntrack t ch=0 prog=0\n" + notes + "\n";
}

}  // namespace

TEST(WavWriter, WritesCanonicalPcmScaledToThePeak) {
    Sound s;
    s.channels = 2;
    s.s = {0.0f, 1.0f, -0.5f, 0.25f};
    WavData w;
    std::string why;
    // The loudest sample, 1.0, is brought to half of full scale: 0.5 x 32768 = 16384, and -0.5
    // follows in proportion to -8192. The tolerance of 1 leaves room for rounding.
    ASSERT_TRUE(ReadWav(EncodeWav(s, 0.5f), w, why)) << why;
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.Frames(), 2u);
    EXPECT_EQ(w.samples[0], 0);
    EXPECT_NEAR(w.samples[1], 16384, 1);
    EXPECT_NEAR(w.samples[2], -8192, 1);
    // Silence has a peak of zero, so there is nothing to scale by; it must come out as plain
    // zeros.
    Sound silent;
    silent.s.assign(10, 0.0f);
    ASSERT_TRUE(ReadWav(EncodeWav(silent, 0.5f), w, why)) << why;
    EXPECT_TRUE(std::all_of(w.samples.begin(), w.samples.end(), [](int16_t v) { return v == 0; }));
    Sound bad;
    bad.channels = 3;
    EXPECT_THROW(EncodeWav(bad, 0.5f), std::runtime_error);
}

TEST(StrictWavReader, RefusesFilesThatAreNotPlainPcm) {
    Sound s;
    s.s = {0.1f, 0.2f};
    std::vector<uint8_t> good = EncodeWav(s, 0.5f);
    // Each case changes one byte of a fresh copy of a file that is otherwise good, so a refusal
    // can only come from that byte. In the 44-byte header, byte 20 starts the format tag, 22 the
    // channel count, 24 the sample rate and 34 the bits per sample.
    auto patched = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    // One byte less than the sizes in the header announce.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"wrong riff size", truncated}, {"not PCM", patched(20, 3)}, {"three channels", patched(22, 3)},
                          {"22050 Hz", patched(25, 0x56)}, {"8-bit", patched(34, 8)}, {"no WAVE tag", patched(8, 'X')}};
    for (const Case& c : cases) {
        WavData w;
        std::string why;
        EXPECT_FALSE(ReadWav(c.bytes, w, why)) << c.what;
    }
}

TEST(EffectVoices, EveryListedEffectHasAVoiceAndEveryVoiceIsUsed) {
    std::vector<SoundEntry> list = LoadSoundList(std::string(OV_ASSETS_DIR) + "/sounds.txt");
    std::set<std::string> used;
    for (const SoundEntry& s : list)
        if (s.mode == PlayMode::Effect) used.insert(s.voice);
    std::vector<std::string> voices = EffectVoices();
    // Equal sets check both directions: an effect that names an unknown voice and a voice that no
    // effect names both fail. Two effects may share a voice.
    EXPECT_EQ(used, std::set<std::string>(voices.begin(), voices.end()));
    EXPECT_THROW(SynthEffect("no such voice"), std::runtime_error);
}

TEST(EffectVoices, StartAndEndAtSilence) {
    for (const std::string& v : EffectVoices()) {
        Sound s = SynthEffect(v);
        // Also keeps front() and back() below from being called on an empty vector.
        ASSERT_GT(s.s.size(), 100u) << v;
        // A sound that starts or stops away from zero is heard as a click.
        EXPECT_FLOAT_EQ(s.s.front(), 0.0f) << v;
        EXPECT_LT(std::fabs(s.s.back()), 1e-3f) << v;
    }
}

TEST(ScoreRenderer, LoopIsExactlyItsBarsLong) {
    // Two bars of 4/4 at 120 quarter notes a minute: 4 seconds.
    Sound s = RenderScore(OneTrack("o4 l4 c d e f | (g8 a8)4", 2), MusicMode::Loop, kSoundFont);
    EXPECT_EQ(s.channels, 2);
    // The count is exact because a loop that is even slightly long or short would drift from its
    // beat at each repeat.
    EXPECT_EQ(s.Frames(), static_cast<size_t>(4 * kRate));
    float peak = 0;
    for (float v : s.s) peak = std::max(peak, std::fabs(v));
    // A silent buffer of the right length would pass the checks above.
    EXPECT_GT(peak, 0.01f);
}

TEST(ScoreRenderer, OnceRingsOutAndEndsSilent) {
    // The half-note chord fills only half of its bar. Once mode accepts that, while Loop mode
    // refuses a short bar, as the next test shows.
    Sound s = RenderScore(OneTrack("o4 [ceg]2"), MusicMode::Once, kSoundFont);
    EXPECT_GT(s.Frames(), static_cast<size_t>(2 * kRate));  // the bar and some of the ring
    EXPECT_EQ(s.s[s.s.size() - 1], 0.0f);
}

TEST(ScoreRenderer, RefusesBadScores) {
    // OneTrack puts each of these into a single 4/4 bar. The first, for example, holds a whole
    // note and a quarter, five beats where four fit.
    const char* bad[] = {
        "o4 c1 d4",        // longer than its bar
        "o4 c2",           // shorter than its bar, in a loop
        "o4 c7 c1",        // a length that is no note value
        "o4 x4",           // an unknown letter
        "o4 [ce4",         // an unclosed chord
        "o4 (c4 d4",       // an unclosed repeat
        "o11 c1",          // no such octave
    };
    for (const char* notes : bad) EXPECT_THROW(RenderScore(OneTrack(notes), MusicMode::Loop, kSoundFont), std::runtime_error) << notes;
    // The score has no bars line, so there is no length to hold the track to.
    EXPECT_THROW(RenderScore("tempo 120\ntrack t ch=0 prog=0\nc1\n", MusicMode::Loop, kSoundFont), std::runtime_error);
    EXPECT_THROW(RenderScore(OneTrack("c1"), MusicMode::Loop, "/nonexistent.sf2"), std::runtime_error);
}
