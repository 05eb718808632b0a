// Sound output: 16-bit PCM WAV files at 44,100 Hz, the effect synthesiser
// and the music renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db {

constexpr int kRate = 44100;

// Interleaved float samples, -1..1.
struct Sound {
    int channels = 1;
    std::vector<float> s;
    size_t Frames() const { return s.size() / static_cast<size_t>(channels); }
};

// Scales the sound so that its peak is `peak` of full scale (a silent sound
// stays silent) and writes it as a canonical 44-byte-header PCM WAV file.
std::vector<uint8_t> EncodeWav(const Sound& snd, float peak);

// Known effect voices, each a short synthesised sound (mono).
std::vector<std::string> EffectVoices();
Sound SynthEffect(const std::string& voice);

enum class MusicMode { Loop, Once, Both };

// Renders a score file (assets/music/*.txt) with the General MIDI sound
// font: stereo. Loop music is exactly one period long, taken from the
// second pass through the score so that the notes ringing over from the
// end are already in its start; once music ends when its last notes have
// died away; "both" music is exactly its bars long and must end quietly.
Sound RenderScore(const std::string& scoreText, MusicMode mode, const std::string& soundFont);

}  // namespace db
