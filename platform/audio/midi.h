// Standard MIDI files: read into a list of channel events timed in frames
// of the mixer's rate, and rendered to PCM with a General MIDI sound font
// through FluidSynth. Rendering is deterministic: the same file and sound
// font give the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform::midi {

struct Event {
    uint64_t frame;  // when it happens, in frames at the mixer's rate
    uint8_t status;  // a channel message: 0x80 to 0xEF
    uint8_t data1;
    uint8_t data2;
};

struct Song {
    std::vector<Event> events;  // in the order they sound
    uint64_t frames = 0;        // the end of the longest track
};

// Bounds on what a file can ask for: ten minutes and half a million events.
// Anything later or beyond is dropped.
constexpr uint64_t kMaxFrames = (uint64_t)mixer::kRate * 600;
constexpr size_t kMaxEvents = 500000;

bool Looks(const uint8_t* bytes, size_t size);

// Formats 0, 1 and 2, running status, tempo changes, frame-based (SMPTE)
// time. A damaged track ends where the damage starts; false when the header
// is unusable.
bool Parse(const uint8_t* bytes, size_t size, Song* song);

// The sound font the renderer uses: the setting if one was made, else the
// OV_SOUNDFONT environment variable, else the system's General MIDI font.
constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
void SetSoundFont(const std::string& path);
std::string SoundFont();

// Renders the song, with the notes' release after its end, into out. False
// when the sound font cannot be loaded.
bool Render(const Song& song, mixer::Pcm* out);

}  // namespace platform::midi
