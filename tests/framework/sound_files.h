// Small wave and MIDI files made by the tests themselves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundfiles {

inline void Put16(std::string& s, uint16_t v) {
    s += (char)(v & 0xFF);
    s += (char)(v >> 8);
}
inline void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += (char)((v >> (8 * i)) & 0xFF);
}

// A PCM wave file; sample(frame, channel) gives each sample (for 8 bits,
// the unsigned byte).
inline std::string Wav(uint32_t rate, int channels, int bits, size_t frames,
                       const std::function<int(size_t, int)>& sample) {
    std::string data;
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            int v = sample(f, c);
            if (bits == 8)
                data += (char)(uint8_t)v;
            else
                Put16(data, (uint16_t)(int16_t)v);
        }
    std::string s = "RIFF";
    Put32(s, (uint32_t)(4 + 8 + 16 + 8 + data.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, (uint16_t)channels);
    Put32(s, rate);
    Put32(s, rate * (uint32_t)channels * (uint32_t)bits / 8);
    Put16(s, (uint16_t)(channels * bits / 8));
    Put16(s, (uint16_t)bits);
    s += "data";
    Put32(s, (uint32_t)data.size());
    return s + data;
}

// A 16-bit stereo wave at 44,100 Hz holding one value throughout.
inline std::string Constant(size_t frames, int value) {
    return Wav(44100, 2, 16, frames, [value](size_t, int) { return value; });
}

inline void PutVlq(std::string& s, uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = (char)(v & 0x7F);
    while (v >>= 7) bytes[n++] = (char)(0x80 | (v & 0x7F));
    while (n) s += bytes[--n];
}

// A one-track MIDI file at 480 ticks a quarter and 120 beats a minute
// (a quarter is half a second): each note is {key, start tick, length}.
struct Note {
    int key;
    uint32_t start, length;
};
inline std::string Midi(const std::vector<Note>& notes, int program = 0) {
    struct Ev {
        uint32_t tick;
        std::string bytes;
    };
    std::vector<Ev> evs;
    evs.push_back({0, std::string("\xC0", 1) + (char)program});
    for (const Note& n : notes) {
        evs.push_back({n.start, std::string("\x90", 1) + (char)n.key + (char)100});
        evs.push_back({n.start + n.length, std::string("\x80", 1) + (char)n.key + (char)0});
    }
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.tick < b.tick; });
    std::string track;
    uint32_t last = 0;
    for (const Ev& e : evs) {
        PutVlq(track, e.tick - last);
        track += e.bytes;
        last = e.tick;
    }
    PutVlq(track, 0);
    track += std::string("\xFF\x2F\x00", 3);
    std::string s = "MThd";
    s += std::string("\0\0\0\6\0\0\0\1\x01\xE0", 10);
    s += "MTrk";
    s += (char)(track.size() >> 24);
    s += (char)(track.size() >> 16);
    s += (char)(track.size() >> 8);
    s += (char)track.size();
    return s + track;
}

}  // namespace soundfiles
