// Wave files: RIFF WAVE with PCM samples of 8 or 16 bits, mono or stereo,
// at any rate, decoded into the mixer's 44,100 Hz 16-bit stereo. Every
// chunk is checked against the bytes that are really there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/mixer.h"

namespace platform::wav {

struct Format {
    int channels = 0;       // 1 or 2
    uint32_t rate = 0;      // frames per second
    int bits = 0;           // 8 (unsigned) or 16 (signed)
    size_t frames = 0;      // whole frames in the data chunk
    const uint8_t* data = nullptr;
};

// The longest sound decoded: ten minutes at the mixer's rate.
constexpr size_t kMaxFrames = (size_t)mixer::kRate * 600;

// Reads the format and finds the samples; false for anything but a wave file
// this platform plays. A data chunk that claims more bytes than the file
// holds is cut to what is there.
bool Parse(const uint8_t* bytes, size_t size, Format* format);

// Parse, then convert to the mixer's format (linear interpolation between
// neighbouring frames when the rate differs). False also when the result
// would be longer than kMaxFrames.
bool Decode(const uint8_t* bytes, size_t size, mixer::Pcm* out);

// True when the bytes start like a wave file.
bool Looks(const uint8_t* bytes, size_t size);

}  // namespace platform::wav
