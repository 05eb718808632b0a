// The wave-file reader.
#include "platform/audio/wav.h"

#include <bit>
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

namespace {

// One sample of the file as the mixer's signed 16-bit value; a mono file
// gives its one channel to both.
template <int Bits, int Channels>
inline int32_t SampleAt(const uint8_t* data, size_t frame, int channel) {
    const int c = Channels == 1 ? 0 : channel;
    const uint8_t* p = data + (frame * Channels + (size_t)c) * (Bits / 8);
    if constexpr (Bits == 8)
        return ((int32_t)p[0] - 128) * 256;
    else
        return (int16_t)U16(p);
}

// At the mixer's own rate every output frame is the file's frame of the same
// number: a straight conversion.
template <int Bits, int Channels>
void Convert(const uint8_t* data, size_t frames, int16_t* out) {
    if constexpr (Bits == 16 && Channels == 2 && std::endian::native == std::endian::little) {
        std::memcpy(out, data, frames * 4);
    } else {
        for (size_t j = 0; j < frames; ++j)
            for (int c = 0; c < mixer::kChannels; ++c) out[j * mixer::kChannels + (size_t)c] = (int16_t)SampleAt<Bits, Channels>(data, j, c);
    }
}

// Output frame j lies at file position j x rate / kRate: frame idx and the
// fraction frac / kRate towards the next one (the last frame has no next and
// repeats itself). The position steps by rate / kRate per output frame, so
// idx and frac are carried along instead of divided out every frame.
template <int Bits, int Channels>
void Resample(const uint8_t* data, size_t n, uint32_t rate, uint64_t frames, int16_t* out) {
    const uint64_t wholeStep = rate / (uint32_t)mixer::kRate;
    const int64_t fracStep = (int64_t)(rate % (uint32_t)mixer::kRate);
    size_t idx = 0;
    int64_t frac = 0;
    for (uint64_t j = 0; j < frames; ++j) {
        const size_t nextIdx = idx + 1 < n ? idx + 1 : idx;
        for (int c = 0; c < mixer::kChannels; ++c) {
            const int32_t a = SampleAt<Bits, Channels>(data, idx, c);
            int32_t v = a;
            if (frac) v = a + (int32_t)(((int64_t)SampleAt<Bits, Channels>(data, nextIdx, c) - a) * frac / mixer::kRate);
            out[j * mixer::kChannels + (uint64_t)c] = (int16_t)v;
        }
        idx += wholeStep;
        frac += fracStep;
        if (frac >= mixer::kRate) {
            frac -= mixer::kRate;
            ++idx;
        }
    }
}

template <int Bits, int Channels>
void Fill(const Format& f, uint64_t frames, int16_t* out) {
    if (f.rate == (uint32_t)mixer::kRate)
        Convert<Bits, Channels>(f.data, f.frames, out);
    else
        Resample<Bits, Channels>(f.data, f.frames, f.rate, frames, out);
}

}  // namespace

bool Decode(const uint8_t* bytes, size_t size, mixer::Pcm* out) {
    Format f;
    if (!Parse(bytes, size, &f) || !out) return false;
    const size_t n = f.frames;
    const uint64_t frames = n == 0 ? 0 : ((uint64_t)n * mixer::kRate + f.rate - 1) / f.rate;
    if (frames > kMaxFrames) return false;
    out->samples.resize((size_t)frames * mixer::kChannels);
    int16_t* o = out->samples.data();
    if (frames == 0) return true;
    if (f.bits == 8)
        f.channels == 1 ? Fill<8, 1>(f, frames, o) : Fill<8, 2>(f, frames, o);
    else
        f.channels == 1 ? Fill<16, 1>(f, frames, o) : Fill<16, 2>(f, frames, o);
    return true;
}

}  // namespace platform::wav
