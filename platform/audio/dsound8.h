// DirectSound 8 on this platform: the device, its cooperative level and the
// primary buffer's format, over the platform's one mixer (platform/audio/mixer.h),
// whose output format is fixed at 44,100 Hz, 16-bit stereo. Only what the
// framework calls is declared.
#pragma once

#include <memory>

#include "platform/win32/win32.h"

// ---------------------------------------------------------------- formats
#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;  // bytes of extra format data after the record; PCM has none
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the format record is 18 bytes");

struct DSBUFFERDESC {
    DWORD dwSize;  // sizeof(DSBUFFERDESC)
    DWORD dwFlags;
    DWORD dwBufferBytes;  // 0 for the primary buffer
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
    GUID guid3DAlgorithm;
};

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0

// ---------------------------------------------------------------- results
#define DS_OK S_OK
#define DSERR_GENERIC E_FAIL
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110)
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AA)

inline constexpr IID IID_IDirectSoundBuffer8 = {0x4f7d2a01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x53, 0x38, 0x00, 0x00, 0x01}};

// ---------------------------------------------------------------- interfaces
struct IDirectSoundBuffer {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT Stop() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

struct IDirectSoundBuffer8 : IDirectSoundBuffer {
protected:
    ~IDirectSoundBuffer8() = default;
};

struct IDirectSound8 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;

protected:
    ~IDirectSound8() = default;
};

typedef IDirectSound8* LPDIRECTSOUND8;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;
typedef IDirectSoundBuffer8* LPDIRECTSOUNDBUFFER8;

// A null device is the default device. The headless host can fail the
// creation at "DirectSound.Create".
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** sound, void* outer);

// ---------------------------------------------------------------- within the platform
namespace platform {
namespace mixer {
class Bus;
}
// The sound buffer at the end of an audio path: its volume is that bus's
// buffer volume.
IDirectSoundBuffer8* NewBusBuffer(std::shared_ptr<mixer::Bus> bus);
}  // namespace platform
