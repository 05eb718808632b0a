// A strict reader for the game's sound files: a RIFF/WAVE file with one
// "fmt " chunk describing 16-bit PCM at 44,100 Hz, mono or stereo, and one
// "data" chunk. Anything else is refused with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ReadWav walks the chunks of a file held in memory, checks each against the buffer's size and
// fills a WavData. WavU32 and WavU16 check no bounds, so ReadWav tests the length before it calls
// them. Format fields are stored before they are judged, so a refused file can leave the output
// partly filled; use it after a true return.
struct WavData {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Little-endian: 44 AC 00 00 gives 0x44 + 0xAC * 256 = 44100. The top byte is widened to unsigned
// first, since a shift by 24 could reach an int's sign bit.
inline uint32_t WavU32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t WavU16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

inline bool ReadWav(const std::vector<uint8_t>& b, WavData& out, std::string& why) {
    auto tag = [&](size_t at, const char* t) { return at + 4 <= b.size() && std::string(b.begin() + at, b.begin() + at + 4) == t; };
    if (b.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) return why = "not a RIFF/WAVE file", false;
    // The RIFF size leaves out its own first 8 bytes, so a 48-byte file must say 40; extra bytes
    // at the end are refused too.
    if (WavU32(b, 4) != b.size() - 8) return why = "RIFF size does not match the file", false;
    bool haveFmt = false, haveData = false;
    size_t at = 12;
    while (at < b.size()) {
        if (at + 8 > b.size()) return why = "truncated chunk header", false;
        uint32_t size = WavU32(b, at + 4);
        size_t body = at + 8;
        if (body + size > b.size()) return why = "chunk runs past the end", false;
        if (tag(at, "fmt ")) {
            if (haveFmt) return why = "two fmt chunks", false;
            // Exactly 16 bytes also keeps the field reads below, up to body + 15, inside the
            // chunk.
            if (size != 16) return why = "fmt chunk is not plain PCM", false;
            uint16_t format = WavU16(b, body);
            out.channels = WavU16(b, body + 2);
            out.rate = static_cast<int>(WavU32(b, body + 4));
            uint32_t byteRate = WavU32(b, body + 8);
            uint16_t align = WavU16(b, body + 12);
            out.bits = WavU16(b, body + 14);
            if (format != 1) return why = "not PCM", false;
            if (out.channels != 1 && out.channels != 2) return why = "not mono or stereo", false;
            if (out.rate != 44100) return why = "not 44,100 Hz", false;
            if (out.bits != 16) return why = "not 16-bit", false;
            // Two bytes per sample: stereo needs align 4 and byte rate 44100 * 4 = 176400.
            if (align != out.channels * 2 || byteRate != static_cast<uint32_t>(out.rate) * align)
                return why = "inconsistent block align or byte rate", false;
            haveFmt = true;
        } else if (tag(at, "data")) {
            // The frame check below divides by the channel count, which is known once fmt is read.
            if (!haveFmt) return why = "data before fmt", false;
            if (haveData) return why = "two data chunks", false;
            if (size % static_cast<uint32_t>(out.channels * 2) != 0) return why = "data is not whole frames", false;
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = static_cast<int16_t>(WavU16(b, body + 2 * i));
            haveData = true;
        } else {
            return why = "unexpected chunk", false;
        }
        at = body + size + (size & 1);
    }
    if (!haveData) return why = "no data chunk", false;
    // A data chunk of size 0 passes the whole-frames check and is refused here.
    if (out.samples.empty()) return why = "no samples", false;
    return true;
}
