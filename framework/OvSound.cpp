// The DirectSound unit.
#include "framework/OvSound.h"

#include <cstring>
#include <new>

#include "framework/Ov.h"
#include "framework/OvLog.h"

namespace OvSound {

namespace {

constexpr SIZE_T kTableBytes = sizeof(Slot) * kSlotCount;

IDirectSound8* sound = nullptr;
IDirectSoundBuffer* primary = nullptr;
Slot* slots = nullptr;
WAVEFORMATEX wavFormat;

bool Failed(const char* failure) {
    Ov::Log("%s", failure);
    Ov::LogNewLine();
    return false;
}

// Gives null before Initialize, after Finalize and for numbers such as -1 or 32, so callers need
// only one null test before looking at the buffer.
Slot* Find(int slot) {
    if (!slots || slot < 0 || slot >= kSlotCount) return nullptr;
    return &slots[slot];
}

}  // namespace

Slot::Slot() : buffer(nullptr), id(-1) {}

bool Initialize() {
    HWND window = Ov::GetWindow();
    Ov::Log("*** Initialize DirectSound");
    Ov::LogNewLine();

    Ov::Log("Memory Alloc... ");
    if (!slots) {
        void* table = VirtualAlloc(nullptr, kTableBytes, MEM_COMMIT, PAGE_READWRITE);
        if (!table) return Failed("Failed [ Bad Alloc ]");
        // VirtualAlloc returns raw memory, so the constructors are run in place here and the
        // destructors are called by hand in Finalize.
        slots = static_cast<Slot*>(table);
        for (int i = 0; i < kSlotCount; ++i) new (&slots[i]) Slot();
    }
    std::memset(static_cast<void*>(slots), 0, kTableBytes);
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Create DirectSound Device... ");
    if (sound) {
        sound->Release();
        sound = nullptr;
    }
    if (FAILED(DirectSoundCreate8(nullptr, &sound, nullptr)) || !sound) {
        sound = nullptr;
        return Failed("Failed [ Bad Alloc ]");
    }
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Set Cooperative Level... ");
    // This has to come before SetFormat below: at the normal cooperative level DirectSound refuses
    // to change the primary buffer's format.
    if (FAILED(sound->SetCooperativeLevel(window, DSSCL_EXCLUSIVE))) return Failed("Failed");
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Create Sound Buffer... ");
    if (primary) {
        primary->Release();
        primary = nullptr;
    }
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    // A primary buffer must be described with size 0 and no format; its format is set separately
    // once it exists.
    desc.dwBufferBytes = 0;
    desc.lpwfxFormat = nullptr;
    if (FAILED(sound->CreateSoundBuffer(&desc, &primary, nullptr)) || !primary) {
        primary = nullptr;
        return Failed("Failed");
    }
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Set Format... ");
    std::memset(&wavFormat, 0, sizeof wavFormat);
    wavFormat.wFormatTag = WAVE_FORMAT_PCM;
    wavFormat.nChannels = 2;
    wavFormat.nSamplesPerSec = 44100;
    wavFormat.wBitsPerSample = 16;
    // Two channels of 16 bits make 2 * 16 / 8 = 4 bytes per sample frame, and 4 * 44100 gives
    // 176400 bytes per second.
    wavFormat.nBlockAlign = (WORD)(wavFormat.nChannels * wavFormat.wBitsPerSample / 8);
    wavFormat.nAvgBytesPerSec = wavFormat.nBlockAlign * wavFormat.nSamplesPerSec;
    wavFormat.cbSize = sizeof(WAVEFORMATEX);
    if (FAILED(primary->SetFormat(&wavFormat))) return Failed("Failed");
    Ov::Log("Success");
    Ov::LogNewLine();
    return true;
}

// Buffers are released before the device that made them. Each pointer is cleared, so a second call
// only logs the heading, and Release and SetVolume return false afterwards.
void Finalize() {
    Ov::Log("*** Finalize DirectSound");
    Ov::LogNewLine();
    if (slots) {
        for (int i = 0; i < kSlotCount; ++i) {
            if (!slots[i].buffer) continue;
            slots[i].buffer->Stop();
            slots[i].buffer->Release();
            slots[i].buffer = nullptr;
        }
        for (int i = 0; i < kSlotCount; ++i) slots[i].~Slot();
        // MEM_RELEASE requires a size of 0 and frees the whole reservation.
        VirtualFree(slots, 0, MEM_RELEASE);
        slots = nullptr;
        Ov::Log("Release SecondryBuffer... Success");
        Ov::LogNewLine();
    }
    if (primary) {
        primary->Release();
        primary = nullptr;
        Ov::Log("Release PrimaryBuffer... Success");
        Ov::LogNewLine();
    }
    if (sound) {
        sound->Release();
        sound = nullptr;
        Ov::Log("Release DirectSound Buffer... Success");
        Ov::LogNewLine();
    }
}

// Returns true only if there was a buffer to free. The cleared pointer makes a second call on the
// same slot return false.
bool Release(int slot) {
    Slot* s = Find(slot);
    if (!s || !s->buffer) return false;
    s->buffer->Stop();
    s->buffer->Release();
    s->buffer = nullptr;
    return true;
}

// False means that the slot holds no buffer or that DirectSound refused the value. A volume out of
// range is not an error: 300 is set as 0, full volume, and -20000 as -10000, silence.
bool SetVolume(int slot, int volume) {
    Slot* s = Find(slot);
    if (!s || !s->buffer) return false;
    if (volume > 0) volume = 0;
    if (volume < -10000) volume = -10000;
    return SUCCEEDED(s->buffer->SetVolume(volume));
}

}  // namespace OvSound
