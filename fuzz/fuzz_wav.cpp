// fuzz-links: ov_platform ov_host_headless
// The wave-file reader: any bytes are parsed and, when they pass, decoded
// into the mixer's format; the result must agree with what was parsed.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::wav::Format f;
    bool parsed = platform::wav::Parse(data, size, &f);
    if (parsed) {
        if (f.channels < 1 || f.channels > 2 || (f.bits != 8 && f.bits != 16) || f.rate == 0) std::abort();
        size_t bytes = f.frames * (size_t)f.channels * (size_t)f.bits / 8;
        if (f.data < data || f.data + bytes > data + size) std::abort();
    }
    platform::mixer::Pcm pcm;
    bool decoded = platform::wav::Decode(data, size, &pcm);
    if (decoded && !parsed) std::abort();
    if (decoded) {
        uint64_t expected = f.frames == 0 ? 0 : ((uint64_t)f.frames * 44100 + f.rate - 1) / f.rate;
        if (pcm.Frames() != expected || pcm.Frames() > platform::wav::kMaxFrames) std::abort();
    }
    return 0;
}
