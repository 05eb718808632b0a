// The music module.
#include "framework/OvMusic.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "framework/Ov.h"
#include "framework/OvLog.h"
#include "framework/OvRecord.h"

namespace OvMusic {

namespace {

// Any in-process COM server will do, so the DirectMusic objects are called directly and without
// marshalling between processes.
constexpr DWORD kContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
// Used for the performance's default path and again for each slot's own path in Initialize.
constexpr DWORD kPerformanceChannels = 64;

unsigned slotCount = 32;
Slot* slots = nullptr;  // allocated by the first start-up, kept for the run
IDirectMusicPerformance8* performance = nullptr;
IDirectMusicLoader8* loader = nullptr;
IDirectMusicComposer* composer = nullptr;
IDirectMusicAudioPath8* defaultAudioPath = nullptr;
IDirectSoundBuffer8* soundBuffer = nullptr;

// Takes the pointer by reference so the variable itself becomes null. Releasing twice, or
// releasing something never created, therefore does nothing, and both Initialize and Finalize rely
// on that.
template <typename T>
void ReleaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Ends a start-up step: the log text completes the line the step began with its "... ". It returns
// false so that a caller can write return Failed(...). Objects created by earlier steps stay in
// their variables until Finalize or the next Initialize releases them.
bool Failed(const char* message, const char* failure) {
    Ov::ShowMessage(MB_ICONERROR, "ERROR", "%s", message);
    Ov::Log("%s", failure);
    Ov::LogNewLine();
    return false;
}

// False until Initialize has allocated the table. Because the number is unsigned, one comparison
// covers both ends: a caller's -1 arrives as 4294967295 and is refused.
bool Valid(unsigned slot) { return slots && slot < slotCount; }

// Stops a slot's segment; Play and Release use it without reporting a stop.
void StopSegment(unsigned slot) {
    if (!Valid(slot) || !slots[slot].segment || !performance) return;
    performance->StopEx(slots[slot].segment, 0, 0);
}

void CannotOpen(const char* path) { std::cout << "  Error : Can Not Open File. [ " << path << " ]" << std::endl; }

}  // namespace

void SetSlotCount(int count) {
    // The table is sized from slotCount, so a larger count accepted later would let Valid pass
    // indexes beyond the allocation.
    if (slots) return;
    slotCount = (unsigned)count;
}

unsigned GetSlotCount() { return slotCount; }

// Can run again without Finalize: the slot table is kept, and each object is released just before
// its replacement is created. The order matters, since the default audio path comes from the
// initialised performance and the sound buffer comes from that path.
bool Initialize() {
    Ov::Log("*** Initialize DirectMusic");
    Ov::LogNewLine();

    Ov::Log("Memory Alloc... ");
    if (!slots) {
        // VirtualAlloc refuses a size of zero, so a count of 0 still allocates one entry; Valid
        // then refuses every slot.
        size_t bytes = (size_t)(slotCount ? slotCount : 1) * sizeof(Slot);
        slots = static_cast<Slot*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
        if (!slots) {
            Ov::Log("Failed [ Bad Alloc ]");
            Ov::LogNewLine();
            return false;
        }
    }
    // Freshly committed pages are zero-filled, so on the first run all pointers are null and this
    // loop releases nothing. On a later run it drops the old segments and paths before their
    // performance goes.
    for (unsigned i = 0; i < slotCount; ++i) {
        ReleaseObject(slots[i].audioPath);
        ReleaseObject(slots[i].segment);
    }
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Initialize Performance... ");
    ReleaseObject(performance);
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, kContext, IID_IDirectMusicPerformance8,
                                &object)) ||
        !object)
        return Failed("パフォーマンスの初期化に失敗しました。", "Failed [ Can Not Create Device ]");
    performance = static_cast<IDirectMusicPerformance8*>(object);
    // With null for the first two arguments the performance creates its own DirectMusic and
    // DirectSound objects. The path type given here makes the default audio path that is fetched
    // further down.
    if (FAILED(performance->InitAudio(nullptr, nullptr, Ov::GetWindow(), DMUS_APATH_DYNAMIC_STEREO,
                                      kPerformanceChannels, DMUS_AUDIOF_ALL, nullptr)))
        return Failed("パフォーマンスの初期化に失敗しました。", "Failed [ Can Not Create Device ]");
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Create Loader... ");
    ReleaseObject(loader);
    object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, kContext, IID_IDirectMusicLoader8, &object)) ||
        !object)
        return Failed("ローダーの初期化に失敗しました。", "Failed [ Can Not Create Device ]");
    loader = static_cast<IDirectMusicLoader8*>(object);
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Create Composer... ");
    ReleaseObject(composer);
    object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DirectMusicComposer, nullptr, kContext, IID_IDirectMusicComposer, &object)) ||
        !object)
        return Failed("コンポーザーの初期化に失敗しました。", "Failed [ Can Not Create Device ]");
    composer = static_cast<IDirectMusicComposer*>(object);
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Get Default Audio Path... ");
    ReleaseObject(defaultAudioPath);
    if (FAILED(performance->GetDefaultAudioPath(&defaultAudioPath)) || !defaultAudioPath)
        return Failed("オーディオパスの取得に失敗しました。", "Failed");
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Get Sound Buffer... ");
    ReleaseObject(soundBuffer);
    object = nullptr;
    if (FAILED(defaultAudioPath->GetObjectInPath(DMUS_PCHANNEL_ALL, DMUS_PATH_BUFFER, 0, GUID_NULL, 0,
                                                 IID_IDirectSoundBuffer8, &object)) ||
        !object)
        return Failed("サウンドバッファ取得に失敗しました。", "Failed");
    soundBuffer = static_cast<IDirectSoundBuffer8*>(object);
    Ov::Log("Success");
    Ov::LogNewLine();

    // Relative file names are found from the executable's folder, whatever
    // the length of its path.
    std::string folder = std::string(Ov::GetAppDirectory()) + "\\";
    // The conversion yields no more wide characters than there are bytes, so the byte count plus
    // one for the terminator is enough: "C:\Game\" has 8 bytes and gets 9 elements. If the
    // conversion fails, the search folder is left unset and start-up goes on.
    std::vector<WCHAR> wide(folder.size() + 1);
    if (MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide.data(), (int)wide.size()) > 0)
        loader->SetSearchDirectory(GUID_DirectMusicAllTypes, wide.data(), FALSE);

    // A tempo factor of 1.0 plays at the written speed. The master volume is in hundredths of a
    // decibel, so 1000 is a gain of 10 dB over all slots.
    float tempo = 1.0f;
    performance->SetGlobalParam(GUID_PerfMasterTempo, &tempo, sizeof tempo);
    int32_t volume = 1000;
    performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume);

    // TRUE activates each path at once. A slot whose path could not be made keeps a null pointer:
    // SetVolume then returns early, and Play passes null, which selects the default path.
    for (unsigned i = 0; i < slotCount; ++i)
        performance->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, kPerformanceChannels, TRUE,
                                             &slots[i].audioPath);
    return true;
}

// Releases users before what they use, with the performance last. The slot table itself stays
// allocated with null pointers, so a later Initialize can reuse it.
void Finalize() {
    Ov::Log("*** Finalize DirectMusic");
    Ov::LogNewLine();
    // Every voice is silenced before what it plays is freed.
    if (performance) performance->StopEx(nullptr, 0, 0);
    if (slots) {
        for (unsigned i = 0; i < slotCount; ++i) {
            ReleaseObject(slots[i].audioPath);
            ReleaseObject(slots[i].segment);
        }
    }
    Ov::Log("Release DirectMusic Devices... Success");
    Ov::LogNewLine();
    ReleaseObject(soundBuffer);
    ReleaseObject(defaultAudioPath);
    Ov::Log("Release DirectMusic Audio Path... Success");
    Ov::LogNewLine();
    ReleaseObject(composer);
    Ov::Log("Release DirectMusic Composer... Success");
    Ov::LogNewLine();
    ReleaseObject(loader);
    Ov::Log("Release DirectMusic Loader... Success");
    Ov::LogNewLine();
    ReleaseObject(performance);
    Ov::Log("Release DirectMusic Performance... Success");
    Ov::LogNewLine();
}

bool CreateFromFile(unsigned slot, const char* path) {
    // Streaming a null char pointer is undefined, so the messages use an empty string instead.
    const char* name = path ? path : "";
    std::cout << "OvMusic::CreateFromFile(" << slot << ", " << name << ")" << std::endl;
    if (!Valid(slot)) {
        std::cout << "  Error : Music ID is WRONG. [ " << slot << " ]" << std::endl;
        return false;
    }
    // The old segment goes before the new file is tried, so a file that cannot be opened leaves
    // the slot empty instead of still holding the previous music.
    Release(slot);
    // A name that does not fit the wide-character buffer cannot be opened.
    WCHAR wide[MAX_PATH];
    if (!path || !loader || MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) <= 0) {
        CannotOpen(name);
        return false;
    }
    void* object = nullptr;
    if (FAILED(loader->LoadObjectFromFile(CLSID_DirectMusicSegment, IID_IDirectMusicSegment8, wide, &object)) ||
        !object) {
        CannotOpen(name);
        return false;
    }
    Slot& s = slots[slot];
    s.segment = static_cast<IDirectMusicSegment8*>(object);
    // The parameter marks the segment as standard MIDI and has to be set before Download, which
    // chooses the instruments to load by it.
    if (std::strstr(path, ".mid") &&
        FAILED(s.segment->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFF, 0, 0, nullptr))) {
        std::cout << "  Error : Failed Set Parameter." << std::endl;
        return false;
    }
    if (FAILED(s.segment->Download(performance))) {
        std::cout << "  Error : Failed Download MusicBand." << std::endl;
        return false;
    }
    std::cout << "  Success" << std::endl;
    return true;
}

// Unload needs a living segment that no longer plays, hence stop, unload, release. The slot's
// audio path is untouched, so a volume set earlier also applies to the next file loaded here.
void Release(unsigned slot) {
    if (!Valid(slot) || !slots[slot].segment) return;
    StopSegment(slot);
    if (performance) slots[slot].segment->Unload(performance);
    ReleaseObject(slots[slot].segment);
}

void Play(unsigned slot, bool loop, bool secondary) {
    if (OvRecord::Listening()) {
        OvRecord::Event e{};
        e.kind = OvRecord::Kind::Play;
        e.slot = (int)slot;
        e.loop = loop;
        e.secondary = secondary;
        OvRecord::Emit(e);
    }
    if (!Valid(slot)) return;
    // Playing a slot that already sounds restarts it; without the stop, the same segment could be
    // heard twice.
    StopSegment(slot);
    Slot& s = slots[slot];
    if (!s.segment || !performance) return;
    // The repeat count stays with the segment, so a single play must write 0 to undo an earlier
    // looped one.
    s.segment->SetRepeats(loop ? DMUS_SEG_REPEAT_INFINITE : 0);
    // A secondary segment sounds alongside the others. A primary one is queued and waits until the
    // current primary segment ends or is stopped.
    performance->PlaySegmentEx(s.segment, nullptr, nullptr, secondary ? DMUS_SEGF_SECONDARY : DMUS_SEGF_QUEUE, 0,
                               nullptr, nullptr, s.audioPath);
}

void Stop(unsigned slot) {
    if (OvRecord::Listening()) {
        OvRecord::Event e{};
        e.kind = OvRecord::Kind::Stop;
        e.slot = (int)slot;
        OvRecord::Emit(e);
    }
    StopSegment(slot);
}

bool IsPlaying(unsigned slot) {
    if (!Valid(slot) || !slots[slot].segment || !performance) return false;
    // A segment that is not playing gives S_FALSE, which is also a success code, so SUCCEEDED
    // would be true in both cases.
    return performance->IsPlaying(slots[slot].segment, nullptr) == S_OK;
}

void SetVolume(unsigned slot, int volume) {
    if (volume > 0) volume = 0;
    if (volume < -9600) volume = -9600;
    if (!Valid(slot) || !slots[slot].audioPath) return;
    // The second argument is the fade time; 0 applies the volume at once. A request of 500 arrives
    // here as 0, and -12000 as -9600.
    slots[slot].audioPath->SetVolume(volume, 0);
}

}  // namespace OvMusic
