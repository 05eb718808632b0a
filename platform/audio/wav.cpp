// The wave-file reader.
#include "platform/audio/wav.h"

#include <cstring>

namespace platform::wav {

namespace {

uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

bool Looks(const uint8_t* bytes, size_t size) {
    return bytes && size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

bool Parse(const uint8_t* bytes, size_t size, Format* format) {
    if (!Looks(bytes, size) || !format) return false;
    // The RIFF size is often wrong either way; the file's own end bounds
    // the chunks instead.
    const size_t end = size;
    bool haveFormat = false, haveData = false;
    Format f;
    size_t dataBytes = 0;
    size_t pos = 12;
    while (pos + 8 <= end && !(haveFormat && haveData)) {
        const uint8_t* chunk = bytes + pos;
        uint32_t length = U32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = end - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (length < 16 || length > avail) return false;
            uint16_t tag = U16(chunk + 8);
            if (tag == kExtensible) {
                // The sub-format's first two bytes hold the real tag.
                if (length < 40) return false;
                tag = U16(chunk + 8 + 24);
            }
            if (tag != kPcm) return false;
            f.channels = U16(chunk + 10);
            f.rate = U32(chunk + 12);
            uint16_t align = U16(chunk + 20);
            f.bits = U16(chunk + 22);
            if (f.channels < 1 || f.channels > 2 || (f.bits != 8 && f.bits != 16) || f.rate == 0) return false;
            if (align != f.channels * f.bits / 8) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            f.data = bytes + body;
            dataBytes = length > avail ? avail : length;
            haveData = true;
        }
        if (length > avail) break;
        // Chunks are padded to an even length.
        size_t next = body + length + (length & 1);
        if (next <= pos) break;
        pos = next;
    }
    if (!haveFormat || !haveData) return false;
    f.frames = dataBytes / ((size_t)f.channels * (size_t)f.bits / 8);
    *format = f;
    return true;
}

bool Decode(const uint8_t* bytes, size_t size, mixer::Pcm* out) {
    Format f;
    if (!Parse(bytes, size, &f) || !out) return false;
    const size_t n = f.frames;
    const uint64_t frames = n == 0 ? 0 : ((uint64_t)n * mixer::kRate + f.rate - 1) / f.rate;
    if (frames > kMaxFrames) return false;
    const int bytesPerSample = f.bits / 8;
    auto sample = [&](size_t frame, int channel) -> int32_t {
        const uint8_t* p = f.data + (frame * (size_t)f.channels + (size_t)(channel % f.channels)) * (size_t)bytesPerSample;
        if (f.bits == 8) return ((int32_t)p[0] - 128) * 256;
        return (int16_t)U16(p);
    };
    out->samples.assign((size_t)frames * mixer::kChannels, 0);
    int16_t* o = out->samples.data();
    for (uint64_t j = 0; j < frames; ++j) {
        uint64_t num = j * f.rate;
        size_t idx = (size_t)(num / mixer::kRate);
        int64_t frac = (int64_t)(num % mixer::kRate);
        size_t nextIdx = idx + 1 < n ? idx + 1 : idx;
        for (int c = 0; c < mixer::kChannels; ++c) {
            int32_t a = sample(idx, c);
            int32_t v = a;
            if (frac) v = a + (int32_t)(((int64_t)sample(nextIdx, c) - a) * frac / mixer::kRate);
            o[j * mixer::kChannels + (uint64_t)c] = (int16_t)v;
        }
    }
    return true;
}

}  // namespace platform::wav
