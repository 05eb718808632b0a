// The one audio mixer of the platform: 44,100 frames a second, 16-bit
// stereo. Everything that sounds is decoded PCM at that rate, played as a
// voice on a bus whose volume the voice follows while it plays.
//
// Voices are secondary (they sound together with everything else) or
// primary: one primary voice sounds at a time, a primary queued while one
// plays waits until that one ends or is stopped, and then starts at the next
// sample. A voice plays its PCM once plus its repeats (or for ever), each
// pass following the last without a gap, and counts as playing from the
// moment it is started to the moment its last sample has been mixed.
//
// The host's audio output pulls mixed frames with Mix; everything is
// guarded by one lock, so the output may pull from its own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::mixer {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr uint32_t kRepeatForever = 0xFFFFFFFFu;

// Interleaved stereo samples at kRate.
struct Pcm {
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / kChannels; }
};
using PcmRef = std::shared_ptr<const Pcm>;

// A bus: an audio path's volume, in hundredths of a decibel (0 is full).
class Bus;
using BusRef = std::shared_ptr<Bus>;
BusRef NewBus();
void SetBusVolume(const BusRef& bus, int32_t hundredthsDb);
int32_t BusVolume(const BusRef& bus);
// The volume of the bus's sound buffer, applied on top of the bus volume.
void SetBusBufferVolume(const BusRef& bus, int32_t hundredthsDb);
int32_t BusBufferVolume(const BusRef& bus);
// A bus that is closed silences its voices and takes no new ones.
void CloseBus(const BusRef& bus);

struct VoiceStart {
    uint64_t owner = 0;      // who started it (a segment); Stop and IsPlaying go by owner
    PcmRef pcm;              // null: plays silence for `frames` frames
    size_t frames = 0;       // the length of one pass
    uint32_t repeats = 0;    // passes after the first, or kRepeatForever
    BusRef bus;              // null: the default bus
    bool primary = false;
    bool queue = false;      // a primary that waits for the primary before it
};

// Starts a voice; false when it cannot sound (a closed bus).
bool Play(const VoiceStart& start);
// Stops every voice of the owner at once, queued ones included.
void Stop(uint64_t owner);
void StopAll();
// True while a started voice of the owner has samples left.
bool IsPlaying(uint64_t owner);

// The master volume in hundredths of a decibel. Gains above unity are not
// applied: 0 and every positive value play at full scale.
void SetMasterVolume(int32_t hundredthsDb);

// Fills frames stereo frames and moves every voice on.
void Mix(int16_t* out, size_t frames);

// The linear gain of a volume in hundredths of a decibel, in 1/65536 steps:
// 0 is 65536, -2000 one tenth of that, -10000 and below 0.
int32_t GainOf(int32_t hundredthsDb);

// The output device: opened by the first user and closed by the last.
bool OpenOutput();
void CloseOutput();
bool OutputOpen();

// Back to no voices, default volumes and no output (tests).
void Reset();
size_t VoiceCount();

// The next owner id: ids are never reused within a run.
uint64_t NewOwner();

}  // namespace platform::mixer
