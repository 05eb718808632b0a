/*
 * Scales a sound so that its loudest sample lands on the given peak, then lays it out in memory as
 * a 16-bit PCM WAV file, the 44-byte header first and the samples after it.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace db {

namespace {

// Low byte first whatever the host's byte order, as RIFF needs.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Sound& snd, float peak) {
    if (snd.channels != 1 && snd.channels != 2) throw std::runtime_error("sounds are mono or stereo");
    float top = 0;
    for (float v : snd.s) top = std::max(top, std::fabs(v));
    // Silence gets gain 0, which avoids a division by zero.
    float gain = top > 0 ? peak / top : 0.0f;
    uint32_t dataBytes = static_cast<uint32_t>(snd.s.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, static_cast<uint32_t>(snd.channels), 2);
    Put(out, kRate, 4);
    Put(out, static_cast<uint32_t>(kRate * snd.channels * 2), 4);
    Put(out, static_cast<uint32_t>(snd.channels * 2), 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, dataBytes, 4);
    for (float v : snd.s) {
        // With top 0.25 and peak 0.5 the gain is 2, so -0.25 becomes -0.5 and is stored as -16384.
        // The clamp matters once peak exceeds 1.
        long q = std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f);
        Put(out, static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xFFFF, 2);
    }
    return out;
}

}  // namespace db
