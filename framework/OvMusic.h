// The music module: numbered slots, each holding at most one segment (a
// wave or standard MIDI file) and owning an audio path of its own, played
// through the DirectMusic performance.
#pragma once

#include <cstdint>

#include "platform/audio/dmusic.h"

namespace OvMusic {

struct Slot {
    IDirectMusicSegment8* segment;
    IDirectMusicAudioPath8* audioPath;
};

// Before start-up only; a count set once the slot table exists is ignored.
void SetSlotCount(int count);
unsigned GetSlotCount();

bool Initialize();
void Finalize();

bool CreateFromFile(unsigned slot, const char* path);
void Release(unsigned slot);
void Play(unsigned slot, bool loop, bool secondary);
void Stop(unsigned slot);
bool IsPlaying(unsigned slot);
// Hundredths of a decibel, clamped to -9600..0.
void SetVolume(unsigned slot, int volume);

}  // namespace OvMusic
