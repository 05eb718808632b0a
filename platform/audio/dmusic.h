// DirectMusic on this platform: the performance with its audio paths, the
// loader, segments made from wave and standard MIDI files, playback, stop
// and volume, over the platform's one mixer (platform/audio/mixer.h). Only what
// the framework calls is declared.
//
// A segment is decoded PCM: a wave file at load time, a MIDI file when it
// is downloaded to the performance (rendered with the General MIDI sound
// font of platform/audio/midi.h; without a sound font the download fails). A
// segment that is not downloaded plays silence for its length. Secondary
// segments sound together; a segment played as primary with DMUS_SEGF_QUEUE
// waits for the primary segment playing; each audio path keeps its own
// volume, which applies at once to what plays on it.
#pragma once

#include "platform/audio/dsound8.h"
#include "platform/win32/win32.h"

#ifndef CLSCTX_INPROC_HANDLER
#define CLSCTX_INPROC_HANDLER 0x2
#endif

typedef int32_t MUSIC_TIME;
typedef int64_t REFERENCE_TIME;

// ---------------------------------------------------------------- ids
inline constexpr CLSID CLSID_DirectMusicPerformance = {0x4f7d3a01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x00, 0x01}};
inline constexpr CLSID CLSID_DirectMusicLoader = {0x4f7d3a02, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x00, 0x02}};
inline constexpr CLSID CLSID_DirectMusicComposer = {0x4f7d3a03, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x00, 0x03}};
inline constexpr CLSID CLSID_DirectMusicSegment = {0x4f7d3a04, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x00, 0x04}};
inline constexpr IID IID_IDirectMusicPerformance8 = {0x4f7d3b01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x01, 0x01}};
inline constexpr IID IID_IDirectMusicLoader8 = {0x4f7d3b02, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x01, 0x02}};
inline constexpr IID IID_IDirectMusicComposer = {0x4f7d3b03, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x01, 0x03}};
inline constexpr IID IID_IDirectMusicSegment8 = {0x4f7d3b04, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x01, 0x04}};
inline constexpr IID IID_IDirectMusicAudioPath8 = {0x4f7d3b05, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x01, 0x05}};
inline constexpr GUID GUID_StandardMIDIFile = {0x4f7d3c01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x02, 0x01}};
inline constexpr GUID GUID_DirectMusicAllTypes = {0x4f7d3c02, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x02, 0x02}};
inline constexpr GUID GUID_PerfMasterTempo = {0x4f7d3c03, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x02, 0x03}};
inline constexpr GUID GUID_PerfMasterVolume = {0x4f7d3c04, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x4d, 0x38, 0x00, 0x02, 0x04}};
#ifndef OV_GUID_NULL_DECLARED
#define OV_GUID_NULL_DECLARED
inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#endif

// ---------------------------------------------------------------- constants
#define DMUS_APATH_SHARED_STEREOPLUSREVERB 1
#define DMUS_APATH_DYNAMIC_3D 6
#define DMUS_APATH_DYNAMIC_MONO 7
#define DMUS_APATH_DYNAMIC_STEREO 8

#define DMUS_AUDIOF_3D 0x1
#define DMUS_AUDIOF_ENVIRON 0x2
#define DMUS_AUDIOF_EAX 0x4
#define DMUS_AUDIOF_DMOS 0x8
#define DMUS_AUDIOF_STREAMING 0x10
#define DMUS_AUDIOF_BUFFERS 0x20
#define DMUS_AUDIOF_ALL 0x3F

#define DMUS_SEGF_SECONDARY 0x80
#define DMUS_SEGF_QUEUE 0x100
#define DMUS_SEGF_DEFAULT 0x4000

#define DMUS_SEG_REPEAT_INFINITE 0xFFFFFFFF
#define DMUS_PCHANNEL_ALL 0xFFFFFFFB
#define DMUS_PATH_BUFFER 0x6000

#define DMUS_VOLUME_MIN (-9600)
#define DMUS_VOLUME_MAX 0

// ---------------------------------------------------------------- results
#define DMUS_E_NOT_INIT ((HRESULT)0x88781202)
#define DMUS_E_ALREADY_INITED ((HRESULT)0x88781203)
#define DMUS_E_NOT_FOUND ((HRESULT)0x88781204)
#define DMUS_E_TRACK_NOT_FOUND ((HRESULT)0x88781205)
#define DMUS_E_UNSUPPORTED_STREAM ((HRESULT)0x88781206)
#define DMUS_E_LOADER_FAILEDOPEN ((HRESULT)0x88781207)
#define DMUS_E_LOADER_BADPATH ((HRESULT)0x88781208)
#define DMUS_E_LOADER_NOCLASSID ((HRESULT)0x88781209)
#define DMUS_E_AUDIOPATH_INACTIVE ((HRESULT)0x8878120A)
#define DMUS_E_AUDIOPATH_NOPATH ((HRESULT)0x8878120B)
#define DMUS_E_NOT_DOWNLOADED_TO_PORT ((HRESULT)0x8878120C)
#define DMUS_E_TOO_MANY_VOICES ((HRESULT)0x8878120D)

// ---------------------------------------------------------------- interfaces
struct IDirectMusicPerformance8;

struct IDirectMusicSegment8 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetRepeats(DWORD repeats) = 0;
    virtual HRESULT GetRepeats(DWORD* repeats) = 0;
    virtual HRESULT SetParam(REFGUID type, DWORD groupBits, DWORD index, MUSIC_TIME time, void* param) = 0;
    virtual HRESULT Download(IDirectMusicPerformance8* performance) = 0;
    virtual HRESULT Unload(IDirectMusicPerformance8* performance) = 0;

protected:
    ~IDirectMusicSegment8() = default;
};

struct IDirectMusicAudioPath8 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetObjectInPath(DWORD pchannel, DWORD stage, DWORD buffer, REFGUID object, DWORD index,
                                    REFIID iid, void** out) = 0;
    virtual HRESULT Activate(BOOL activate) = 0;
    // Hundredths of a decibel, DMUS_VOLUME_MIN to 0; the duration is not used.
    virtual HRESULT SetVolume(LONG volume, DWORD duration) = 0;

protected:
    ~IDirectMusicAudioPath8() = default;
};

struct IDirectMusicPerformance8 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // The DirectMusic and DirectSound objects to use must be null: the
    // performance makes its own output.
    virtual HRESULT InitAudio(void** directMusic, void** directSound, HWND hwnd, DWORD defaultPathType,
                              DWORD pchannels, DWORD flags, void* params) = 0;
    virtual HRESULT PlaySegmentEx(IDirectMusicSegment8* source, WCHAR* segmentName, void* transition, DWORD flags,
                                  int64_t startTime, void** segmentState, void* from,
                                  IDirectMusicAudioPath8* audioPath) = 0;
    // A null segment stops everything.
    virtual HRESULT StopEx(IDirectMusicSegment8* segment, int64_t stopTime, DWORD flags) = 0;
    // S_OK while the segment plays, S_FALSE otherwise.
    virtual HRESULT IsPlaying(IDirectMusicSegment8* segment, void* segmentState) = 0;
    virtual HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8** audioPath) = 0;
    virtual HRESULT CreateStandardAudioPath(DWORD type, DWORD pchannels, BOOL activate,
                                            IDirectMusicAudioPath8** audioPath) = 0;
    virtual HRESULT SetGlobalParam(REFGUID type, void* data, DWORD size) = 0;
    virtual HRESULT GetGlobalParam(REFGUID type, void* data, DWORD size) = 0;

protected:
    ~IDirectMusicPerformance8() = default;
};

struct IDirectMusicLoader8 {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetSearchDirectory(REFGUID classId, WCHAR* path, BOOL clear) = 0;
    virtual HRESULT LoadObjectFromFile(REFCLSID classId, REFIID iid, WCHAR* path, void** object) = 0;

protected:
    ~IDirectMusicLoader8() = default;
};

struct IDirectMusicComposer {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IDirectMusicComposer() = default;
};

// ---------------------------------------------------------------- used by CoCreateInstance
namespace platform {
HRESULT CreateDirectMusicPerformance(REFIID iid, void** object);
HRESULT CreateDirectMusicLoader(REFIID iid, void** object);
HRESULT CreateDirectMusicComposer(REFIID iid, void** object);
}  // namespace platform
