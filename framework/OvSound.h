// The DirectSound unit: the device for the main window, the primary buffer
// with its output format, and 32 sound slots for secondary buffers. Every
// sound of the system plays through OvMusic; the slots stay empty.
#pragma once

#include <cstdint>

#include "platform/audio/dsound8.h"

namespace OvSound {

constexpr int kSlotCount = 32;

struct Slot {
    IDirectSoundBuffer8* buffer;
    int32_t id;
    Slot();
};

bool Initialize();
void Finalize();

// Slot numbers outside 0..31 are refused like empty slots.
bool Release(int slot);
// Hundredths of a decibel, clamped to -10000..0.
bool SetVolume(int slot, int volume);

}  // namespace OvSound
