// fuzz-links: ov_platform ov_host_headless
// The MIDI-file reader: any bytes are parsed into timed events, which must
// be channel messages in time order within the length limit. Now and then a
// short song is rendered with the sound font, so the renderer sees what the
// reader lets through.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::midi::Song song;
    if (!platform::midi::Parse(data, size, &song)) return 0;
    uint64_t last = 0;
    for (const platform::midi::Event& e : song.events) {
        if (e.status < 0x80 || e.status > 0xEF || e.data1 > 0x7F || e.data2 > 0x7F) std::abort();
        if (e.frame < last || e.frame > platform::midi::kMaxFrames) std::abort();
        last = e.frame;
    }
    if (song.events.size() > platform::midi::kMaxEvents || song.frames > platform::midi::kMaxFrames ||
        song.frames < last)
        std::abort();
    static unsigned count = 0;
    if (count++ % 64 == 0 && song.frames <= 44100) {
        platform::mixer::Pcm pcm;
        if (platform::midi::Render(song, &pcm) && pcm.Frames() < song.frames) std::abort();
    }
    return 0;
}
