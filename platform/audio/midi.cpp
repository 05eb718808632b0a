// The MIDI-file reader and the FluidSynth renderer.
#include "platform/audio/midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace platform::midi {

namespace {

// Reads big-endian, the byte order of MIDI files, without checking bounds: the caller makes sure
// that four bytes are there.
uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }

// Ticks of one track never exceed this, so sums of a whole file stay small.
constexpr uint64_t kMaxTick = (uint64_t)1 << 40;

// The key (tick, track, seq) puts the events of all tracks in one order. The tick counts from the
// start of the file, and seq restarts at 0 in each track.
struct RawEvent {
    uint64_t tick;
    uint32_t track;
    uint32_t seq;
    bool tempo;        // a tempo change (value in `tempoUs`)
    uint32_t tempoUs;  // microseconds per quarter note
    uint8_t status, data1, data2;
};

// A variable-length quantity of at most four bytes.
bool ReadVlq(const uint8_t* p, size_t end, size_t* pos, uint32_t* value) {
    // Each byte gives seven bits, high bits first, and a set top bit means another byte follows:
    // 0x81 0x48 is 1 * 128 + 72 = 200.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (*pos >= end) return false;
        uint8_t b = p[(*pos)++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    // A fourth byte that still asks for more is malformed. The position has moved by then, so
    // callers give up on the track.
    return false;
}

// Reads one track; returns its end tick. Events go to out until the cap.
uint64_t ReadTrack(const uint8_t* p, size_t begin, size_t end, uint32_t track, uint64_t start,
                   std::vector<RawEvent>& out) {
    size_t pos = begin;
    uint64_t tick = start;
    uint8_t running = 0;
    uint32_t seq = 0;
    // Malformed or truncated data ends the loop, not the parse: events read so far stay in out,
    // and the tick reached becomes the track's end.
    while (pos < end) {
        uint32_t delta;
        if (!ReadVlq(p, end, &pos, &delta)) break;
        tick += delta;
        if (tick - start > kMaxTick || pos >= end) break;
        uint8_t status = p[pos];
        // A byte below 0x80 is already the first data byte of an event that reuses the last
        // channel status, so pos stays on it.
        if (status & 0x80) {
            ++pos;
        } else {
            if (!running) break;
            status = running;
        }
        if (status == 0xFF) {
            running = 0;
            if (pos >= end) break;
            uint8_t type = p[pos++];
            uint32_t length;
            // Comparing with end - pos cannot overflow, as pos + length might, and it keeps the
            // reads and the skip below inside the track.
            if (!ReadVlq(p, end, &pos, &length) || length > end - pos) break;
            // The delta before the end mark is already in tick, so silence written after the last
            // note counts towards the length.
            if (type == 0x2F) {
                pos = end;
                break;
            }
            // Three bytes, high first: 07 A1 20 is 500000 microseconds, or 120 quarter notes a
            // minute. A tempo of zero is dropped, since time would stand still under it.
            if (type == 0x51 && length >= 3 && out.size() < kMaxEvents) {
                uint32_t us = (uint32_t)p[pos] << 16 | (uint32_t)p[pos + 1] << 8 | p[pos + 2];
                if (us > 0) out.push_back(RawEvent{tick, track, seq++, true, us, 0, 0, 0});
            }
            pos += length;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            running = 0;
            uint32_t length;
            if (!ReadVlq(p, end, &pos, &length) || length > end - pos) break;
            pos += length;
            continue;
        }
        if (status >= 0xF0) break;  // no other system message belongs in a file
        running = status;
        // Program change and channel pressure carry one data byte, other channel messages two. A
        // wrong count would put every later delta out of step.
        const int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (end - pos < (size_t)count) break;
        uint8_t d1 = p[pos] & 0x7F;
        uint8_t d2 = count == 2 ? (uint8_t)(p[pos + 1] & 0x7F) : 0;
        pos += (size_t)count;
        // Past the cap events are dropped but reading goes on, so the end tick still covers the
        // whole track.
        if (out.size() < kMaxEvents) out.push_back(RawEvent{tick, track, seq++, false, 0, status, d1, d2});
    }
    return tick;
}

std::mutex settingLock;
std::string soundFontSetting;

}  // namespace

// 14 bytes are the tag, the length and the three 16-bit fields, which Parse reads relying on this
// check.
bool Looks(const uint8_t* bytes, size_t size) { return bytes && size >= 14 && std::memcmp(bytes, "MThd", 4) == 0; }

bool Parse(const uint8_t* bytes, size_t size, Song* song) {
    if (!Looks(bytes, size) || !song) return false;
    uint32_t headerLength = U32(bytes + 4);
    // A longer header is accepted and its extra bytes are skipped. The subtraction cannot wrap,
    // because size is at least 14 here.
    if (headerLength < 6 || headerLength > size - 8) return false;
    const uint16_t format = U16(bytes + 8);
    const uint16_t tracks = U16(bytes + 10);
    const uint16_t division = U16(bytes + 12);
    if (format > 2 || division == 0) return false;
    // Ticks to frames: frames = ticks * num / den, with the tempo in num for
    // metrical time.
    bool smpte = (division & 0x8000) != 0;
    uint64_t smpteNum = 0, smpteDen = 0;
    if (smpte) {
        // The high byte is the negated frame rate: for division 0xE728 it is -25, so 25 frames of
        // 40 ticks make 1000 ticks a second.
        int fps = -(int8_t)(division >> 8);
        int perFrame = division & 0xFF;
        if (perFrame == 0 || (fps != 24 && fps != 25 && fps != 29 && fps != 30)) return false;
        // 29 stands for 29.97 frames a second.
        smpteNum = fps == 29 ? (uint64_t)mixer::kRate * 1001 : (uint64_t)mixer::kRate;
        smpteDen = fps == 29 ? (uint64_t)30000 * (uint64_t)perFrame : (uint64_t)fps * (uint64_t)perFrame;
    }

    std::vector<RawEvent> raw;
    std::vector<uint64_t> trackEnds;
    size_t pos = 8 + (size_t)headerLength;
    uint64_t start = 0;
    uint32_t track = 0;
    while (pos + 8 <= size && track < tracks) {
        uint32_t length = U32(bytes + pos + 4);
        size_t body = pos + 8;
        // A chunk that claims more bytes than the file has is cut at the file's end, so a
        // truncated last track still plays as far as it goes.
        size_t end = length > size - body ? size : body + length;
        if (std::memcmp(bytes + pos, "MTrk", 4) == 0) {
            uint64_t last = ReadTrack(bytes, body, end, track, start, raw);
            trackEnds.push_back(last);
            // The tracks of a format 2 file are songs played one after another.
            if (format == 2) start = last;
            // Only track chunks count towards the header's number; chunks with another tag are
            // stepped over.
            ++track;
        }
        if (end >= size) break;
        pos = end;
    }

    std::stable_sort(raw.begin(), raw.end(), [](const RawEvent& a, const RawEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.track != b.track) return a.track < b.track;
        return a.seq < b.seq;
    });

    // One pass over the merged events keeps the time of the last tempo
    // change; every time is exact in 128-bit arithmetic.
    unsigned __int128 baseNum = 0;  // tick-microseconds before lastTick
    uint64_t lastTick = 0;
    uint32_t tempo = 500000;
    // The tick must not lie before lastTick, or the unsigned subtraction wraps. With division 480
    // and tempo 500000, tick 960 gives 960 * 500000 * 44100 / 480000000 = 44100 frames, one
    // second.
    auto frameOf = [&](uint64_t tick) -> uint64_t {
        if (smpte) return (uint64_t)((unsigned __int128)tick * smpteNum / smpteDen);
        unsigned __int128 num = baseNum + (unsigned __int128)(tick - lastTick) * tempo;
        unsigned __int128 f = num * (unsigned)mixer::kRate / ((unsigned __int128)division * 1000000u);
        return f > kMaxFrames ? kMaxFrames + 1 : (uint64_t)f;
    };
    song->events.clear();
    for (const RawEvent& e : raw) {
        if (e.tempo) {
            if (!smpte) {
                // Time up to the change is banked at the old tempo. With division 480, a change
                // from 500000 to 250000 at tick 480 banks 240000000; tick 960 adds 120000000,
                // which gives 33075 frames.
                baseNum += (unsigned __int128)(e.tick - lastTick) * tempo;
                lastTick = e.tick;
                tempo = e.tempoUs;
            }
            continue;
        }
        uint64_t f = frameOf(e.tick);
        // Events are in time order, so all later ones lie beyond the limit too.
        if (f > kMaxFrames) break;
        song->events.push_back(Event{f, e.status, e.data1, e.data2});
    }
    uint64_t length = 0;
    // A track may end before the last tempo change in another track; raising its end to lastTick
    // keeps frameOf's precondition.
    for (uint64_t end : trackEnds) length = std::max(length, std::min<uint64_t>(frameOf(std::max(end, lastTick)), kMaxFrames));
    if (!song->events.empty()) length = std::max(length, song->events.back().frame);
    song->frames = length;
    return true;
}

// Takes effect at the next Render, which asks for the path each time. An empty path hands the
// choice back to the environment variable, then the default.
void SetSoundFont(const std::string& path) {
    std::lock_guard<std::mutex> g(settingLock);
    soundFontSetting = path;
}

std::string SoundFont() {
    std::lock_guard<std::mutex> g(settingLock);
    if (!soundFontSetting.empty()) return soundFontSetting;
    const char* env = std::getenv("OV_SOUNDFONT");
    if (env && *env) return env;
    return kDefaultSoundFont;
}

namespace {

// A synthesizer of its own for every song: one that has played before
// keeps traces of it in its voices, so only a new one renders the same
// song the same way every time.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // The synthesizer uses the settings, so it goes first. This also cleans up after an Open that
    // failed halfway.
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    bool Open(const std::string& path) {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        // The static initializer runs once per process. Warnings, information and debug output are
        // silenced; error messages are not.
        static const bool quiet = [] {
            fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
            fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
            fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
            return true;
        }();
        (void)quiet;
        settings = new_fluid_settings();
        if (!settings) return false;
        fluid_settings_setnum(settings, "synth.sample-rate", (double)mixer::kRate);
        fluid_settings_setint(settings, "synth.cpu-cores", 1);
        // The synthesizer's own locking can be off because one thread uses it, inside Render.
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        synth = new_fluid_synth(settings);
        return synth && fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED;
    }
};

// FluidSynth's settings and log functions are process-wide.
std::mutex synthLock;

void Apply(fluid_synth_t* s, const Event& e) {
    int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
        case 0x80: fluid_synth_noteoff(s, ch, e.data1); break;
        case 0x90:
            // A note-on with velocity 0 is a note-off by MIDI convention.
            if (e.data2 == 0)
                fluid_synth_noteoff(s, ch, e.data1);
            else
                fluid_synth_noteon(s, ch, e.data1, e.data2);
            break;
        case 0xA0: fluid_synth_key_pressure(s, ch, e.data1, e.data2); break;
        case 0xB0: fluid_synth_cc(s, ch, e.data1, e.data2); break;
        case 0xC0: fluid_synth_program_change(s, ch, e.data1); break;
        case 0xD0: fluid_synth_channel_pressure(s, ch, e.data1); break;
        // The bend has 14 bits, low seven first: data 0 and 64 give 8192, the centre.
        case 0xE0: fluid_synth_pitch_bend(s, ch, e.data1 | e.data2 << 7); break;
        default: break;
    }
}

int16_t ToSample(float x) {
    float v = x * 32767.0f;
    // The negated comparison is also true for NaN, which becomes silence instead of reaching
    // lrint.
    if (!(v > -32768.0f)) return v != v ? 0 : -32768;
    if (v >= 32767.0f) return 32767;
    return (int16_t)std::lrint(v);
}

}  // namespace

// Holds synthLock throughout, so songs render one at a time, and takes settingLock inside it
// through SoundFont. If the synthesizer cannot open, out is left as it was.
bool Render(const Song& song, mixer::Pcm* out) {
    std::lock_guard<std::mutex> g(synthLock);
    Synth synth;
    if (!synth.Open(SoundFont())) return false;
    fluid_synth_t* s = synth.synth;

    constexpr int kBlock = 1024;
    float left[kBlock], right[kBlock];
    out->samples.clear();
    uint64_t done = 0;
    // Appends up to the given number of frames as interleaved stereo, stopping at kMaxFrames, and
    // returns the loudest absolute level, which the fade-out below tests.
    auto render = [&](uint64_t frames) -> float {
        float peak = 0;
        while (frames > 0 && done < kMaxFrames) {
            int n = (int)std::min<uint64_t>({frames, (uint64_t)kBlock, kMaxFrames - done});
            fluid_synth_write_float(s, n, left, 0, 1, right, 0, 1);
            for (int i = 0; i < n; ++i) {
                out->samples.push_back(ToSample(left[i]));
                out->samples.push_back(ToSample(right[i]));
                peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            }
            done += (uint64_t)n;
            frames -= (uint64_t)n;
        }
        return peak;
    };
    for (const Event& e : song.events) {
        // Sound is rendered up to the event before it is applied; events on the same frame follow
        // each other with nothing between. A first event at frame 22050 takes 21 blocks of 1024
        // and one of 546.
        if (e.frame > done) render(e.frame - done);
        Apply(s, e);
    }
    if (song.frames > done) render(song.frames - done);
    // Notes still sounding at the end die away: up to two seconds, ending
    // at the first tenth of a second that is silent.
    const uint64_t tenth = mixer::kRate / 10;
    // Twenty steps of 4410 frames are the two seconds. The silent step that ends the loop stays in
    // the output.
    for (int i = 0; i < 20 && done < kMaxFrames; ++i)
        if (render(tenth) < 1.0f / 32768.0f) break;
    return true;
}

}  // namespace platform::midi
