// The DirectSound device, its primary buffer and the sound buffers at the
// ends of audio paths. The device shares the platform's one mixer and
// output: the primary buffer's format is checked and kept, while the mixer
// always runs at 44,100 Hz, 16-bit stereo.
//
// Steps the framework handles can be failed on the headless host:
// "DirectSound.Create", "DirectSound.SetCooperativeLevel",
// "DirectSound.CreateSoundBuffer" and "DirectSound.SetFormat".
#include <cstring>

#include "platform/audio/dsound8.h"
#include "platform/host/host.h"
#include "platform/audio/mixer.h"

namespace {

namespace mx = platform::mixer;

bool ValidPcm(const WAVEFORMATEX& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels < 1 || f.nChannels > 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    // The extra-data size of a PCM format is not looked at.
    return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

class Buffer : public IDirectSoundBuffer8 {
public:
    virtual ~Buffer() = default;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
        if (written) *written = sizeof(WAVEFORMATEX);
        if (!format) return written ? DS_OK : DSERR_INVALIDPARAM;
        if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        *format = format_;
        return DS_OK;
    }
    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        volume_ = volume;
        Applied(volume);
        return DS_OK;
    }
    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = volume_;
        return DS_OK;
    }

protected:
    explicit Buffer(DWORD flags) : flags_(flags) {
        format_.wFormatTag = WAVE_FORMAT_PCM;
        format_.nChannels = mx::kChannels;
        format_.nSamplesPerSec = mx::kRate;
        format_.wBitsPerSample = 16;
        format_.nBlockAlign = 4;
        format_.nAvgBytesPerSec = mx::kRate * 4;
        format_.cbSize = 0;
    }
    virtual void Applied(LONG) {}

    WAVEFORMATEX format_{};
    DWORD flags_;

private:
    ULONG refs_ = 1;
    LONG volume_ = 0;
};

class PrimaryBuffer final : public Buffer {
public:
    PrimaryBuffer(DWORD flags, bool mayFormat) : Buffer(flags), mayFormat_(mayFormat) {}
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (!format) return DSERR_INVALIDPARAM;
        if (!mayFormat_) return DSERR_PRIOLEVELNEEDED;
        if (!ValidPcm(*format)) return DSERR_BADFORMAT;
        if (host::Fault("DirectSound.SetFormat")) return DSERR_GENERIC;
        format_ = *format;
        return DS_OK;
    }
    HRESULT Stop() override { return DS_OK; }

private:
    bool mayFormat_;
};

// The buffer of an audio path: what it plays is the path's, and its volume
// adds to the path's.
class BusBuffer final : public Buffer {
public:
    explicit BusBuffer(mx::BusRef bus) : Buffer(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN), bus_(std::move(bus)) {}
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDPARAM; }
    HRESULT Stop() override { return DS_OK; }

protected:
    void Applied(LONG volume) override { mx::SetBusBufferVolume(bus_, volume); }

private:
    mx::BusRef bus_;
};

class DirectSound final : public IDirectSound8 {
public:
    DirectSound() = default;
    ~DirectSound() { mx::CloseOutput(); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) override {
        if (!IsWindow(hwnd) || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        if (host::Fault("DirectSound.SetCooperativeLevel")) return DSERR_ALLOCATED;
        level_ = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer) return DSERR_NOAGGREGATION;
        if (!desc || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
        if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
        // Only the primary buffer is made here: everything that sounds is
        // played through the mixer's voices.
        if (!(desc->dwFlags & DSBCAPS_PRIMARYBUFFER)) return DSERR_INVALIDPARAM;
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        if (host::Fault("DirectSound.CreateSoundBuffer")) return DSERR_OUTOFMEMORY;
        *buffer = new PrimaryBuffer(desc->dwFlags, level_ >= DSSCL_PRIORITY);
        return DS_OK;
    }

private:
    ULONG refs_ = 1;
    DWORD level_ = 0;
};

}  // namespace

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** sound, void* outer) {
    if (!sound) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (device) return DSERR_NODRIVER;  // only the default device exists
    if (host::Fault("DirectSound.Create")) return DSERR_NODRIVER;
    if (!mx::OpenOutput()) return DSERR_NODRIVER;
    *sound = new DirectSound();
    return DS_OK;
}

namespace platform {

IDirectSoundBuffer8* NewBusBuffer(std::shared_ptr<mixer::Bus> bus) { return new BusBuffer(std::move(bus)); }

}  // namespace platform
