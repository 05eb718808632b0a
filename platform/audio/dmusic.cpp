// The DirectMusic performance, audio paths, loader, segments and composer.
//
// Steps that the framework handles can be failed on the headless host:
// "DirectMusic.InitAudio", "DirectMusic.GetDefaultAudioPath",
// "DirectMusic.GetObjectInPath", "DirectMusic.CreateStandardAudioPath",
// "DirectMusic.LoadObjectFromFile", "DirectMusic.SetParam" and
// "DirectMusic.Download".
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/dmusic.h"
#include "platform/host/host.h"
#include "platform/audio/midi.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav.h"

namespace {

namespace mx = platform::mixer;

// Larger files are refused: ten minutes of the largest wave this platform
// reads fit well inside.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;
// Counts wide characters, not bytes: each gives up to four bytes of UTF-8, so a narrowed path can
// reach 16384 bytes.
constexpr size_t kMaxPathChars = 4096;

// The reference count shared by the classes below. An object deletes itself when its last
// reference is released, and the virtual destructor makes that delete run the derived class's
// cleanup.
template <typename Interface>
class Object : public Interface {
public:
    virtual ~Object() = default;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is copied first, since refs_ no longer exists after the delete.
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

private:
    // The creator holds the first reference, so a new object is handed out without a further
    // AddRef.
    ULONG refs_ = 1;
};

// Type 0 is not valid here; InitAudio, where 0 asks for no default path, tests for it before
// calling this.
bool ValidPathType(DWORD type) {
    return type == DMUS_APATH_SHARED_STEREOPLUSREVERB || type == DMUS_APATH_DYNAMIC_3D ||
           type == DMUS_APATH_DYNAMIC_MONO || type == DMUS_APATH_DYNAMIC_STEREO;
}

// Wide text of this platform holds code points; file names are UTF-8.
std::string Narrow(const WCHAR* wide) {
    std::string out;
    for (size_t i = 0; wide[i] && i < kMaxPathChars; ++i) {
        uint32_t c = (uint32_t)wide[i];
        // Surrogates and values past the last code point have no UTF-8 form. They become U+FFFD,
        // which the three-byte branch writes as EF BF BD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            // The lead byte takes the upper bits and each following byte six more: U+00E9 gives C0
            // | 3 = C3, then 80 | 29 = A9.
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    // Either separator names a folder on this platform.
    for (char& ch : out)
        if (ch == '\\') ch = '/';
    return out;
}

// Reads a regular file into the vector, whose memory is used again where it is large enough. The
// size is tested before anything is allocated. An empty file succeeds with no bytes.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->resize((size_t)info.st_size);
    size_t got = out->empty() ? 0 : std::fread(out->data(), 1, out->size(), f);
    std::fclose(f);
    // The file may have become shorter since stat, so only the bytes really read are kept.
    out->resize(got);
    return true;
}

class Performance;

// ---------------------------------------------------------------- audio path
class AudioPath final : public Object<IDirectMusicAudioPath8> {
public:
    // The path holds one mixer bus for its whole life. The buffer from GetObjectInPath, SetVolume
    // and the voices that PlaySegmentEx starts on this path all work on that same bus.
    explicit AudioPath(bool active) : bus_(mx::NewBus()), active_(active) {}
    ~AudioPath() override { mx::CloseBus(bus_); }

    HRESULT GetObjectInPath(DWORD, DWORD stage, DWORD buffer, REFGUID, DWORD index, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // A path has a single buffer to give, the first one at the buffer stage; other places are
        // answered as not found.
        if (stage != DMUS_PATH_BUFFER || buffer != 0 || index != 0) return DMUS_E_NOT_FOUND;
        if (iid != IID_IDirectSoundBuffer8) return E_NOINTERFACE;
        if (host::Fault("DirectMusic.GetObjectInPath")) return DMUS_E_NOT_FOUND;
        *out = platform::NewBusBuffer(bus_);
        return S_OK;
    }

    HRESULT Activate(BOOL activate) override {
        // Just sets the flag that PlaySegmentEx tests before it starts a voice; voices already
        // started are not touched.
        active_ = activate != FALSE;
        return S_OK;
    }

    HRESULT SetVolume(LONG volume, DWORD) override {
        // Both limits are allowed values. The duration is not used, so no fade is timed here.
        if (volume < DMUS_VOLUME_MIN || volume > DMUS_VOLUME_MAX) return E_INVALIDARG;
        mx::SetBusVolume(bus_, volume);
        return S_OK;
    }

    const mx::BusRef& Bus() const { return bus_; }
    bool Active() const { return active_; }

private:
    mx::BusRef bus_;
    bool active_;
};

// ---------------------------------------------------------------- segment
class Segment final : public Object<IDirectMusicSegment8> {
public:
    // A wave segment has its samples from the start, possibly shared with other segments and the
    // loader's kept waves. They reach the mixer only once Download has been called.
    static Segment* FromWave(std::shared_ptr<const mx::Pcm> pcm) {
        auto* s = new Segment();
        // The length must be read before the move, which leaves pcm null.
        s->frames_ = pcm->Frames();
        s->pcm_ = std::move(pcm);
        return s;
    }
    // A MIDI segment starts with the parsed song alone. Its samples are made in Download, and the
    // length taken from the song here is then replaced by the rendered one.
    static Segment* FromMidi(platform::midi::Song song) {
        auto* s = new Segment();
        s->midi_ = true;
        s->frames_ = (size_t)song.frames;
        s->song_ = std::move(song);
        return s;
    }

    HRESULT SetRepeats(DWORD repeats) override {
        // Read when a voice is started, so a change counts from the next PlaySegmentEx.
        repeats_ = repeats;
        return S_OK;
    }
    HRESULT GetRepeats(DWORD* repeats) override {
        if (!repeats) return E_POINTER;
        *repeats = repeats_;
        return S_OK;
    }

    // Only a MIDI segment's tracks take the standard-MIDI parameter.
    HRESULT SetParam(REFGUID type, DWORD, DWORD, MUSIC_TIME, void*) override {
        // A wave segment answers like a segment asked for an unknown parameter.
        if (type != GUID_StandardMIDIFile || !midi_) return DMUS_E_TRACK_NOT_FOUND;
        if (host::Fault("DirectMusic.SetParam")) return DMUS_E_TRACK_NOT_FOUND;
        standardMidi_ = true;
        return S_OK;
    }

    HRESULT Download(IDirectMusicPerformance8* performance) override;
    HRESULT Unload(IDirectMusicPerformance8* performance) override;

    // Describes a new voice from the segment's present settings. PlaySegmentEx adds what depends
    // on the call: the bus, and whether the voice is primary or queued.
    mx::VoiceStart Voice() const {
        mx::VoiceStart v;
        v.owner = owner_;
        // Without a download the voice carries its length in frames but no samples.
        v.pcm = downloaded_ ? pcm_ : nullptr;
        v.frames = frames_;
        // The infinite count of DirectMusic is translated into the mixer's own value; other counts
        // pass unchanged.
        v.repeats = repeats_ == DMUS_SEG_REPEAT_INFINITE ? mx::kRepeatForever : repeats_;
        return v;
    }
    uint64_t Owner() const { return owner_; }

private:
    Segment() = default;

    // Goes with each voice started from this segment, so StopEx and IsPlaying can name the segment
    // to the mixer without keeping voice handles.
    uint64_t owner_ = mx::NewOwner();
    bool midi_ = false;
    bool standardMidi_ = false;
    bool downloaded_ = false;
    // Null in a MIDI segment until Download renders it, and again after Unload.
    std::shared_ptr<const mx::Pcm> pcm_;
    platform::midi::Song song_;
    size_t frames_ = 0;
    DWORD repeats_ = 0;
};

// ---------------------------------------------------------------- performance
class Performance final : public Object<IDirectMusicPerformance8> {
public:
    // In this class CloseDown runs only from here, so the output stays open until the last
    // reference to the performance is released.
    ~Performance() override { CloseDown(); }

    HRESULT InitAudio(void** directMusic, void** directSound, HWND, DWORD pathType, DWORD pchannels, DWORD,
                      void*) override {
        // An attempt that failed may be repeated, because the flags are set only after the output
        // has opened.
        if (initialized_) return DMUS_E_ALREADY_INITED;
        // Objects that the caller already has are refused; the sound goes out through the
        // platform's own mixer.
        if ((directMusic && *directMusic) || (directSound && *directSound)) return E_INVALIDARG;
        // With path type 0 no default path is made and the channel count does not matter. Each
        // PlaySegmentEx must then name a path itself.
        if (pathType && (!ValidPathType(pathType) || pchannels == 0)) return E_INVALIDARG;
        if (host::Fault("DirectMusic.InitAudio")) return E_FAIL;
        if (!mx::OpenOutput()) return E_FAIL;
        outputOpen_ = true;
        initialized_ = true;
        // A volume set before this call was only stored, so it is applied now that the output is
        // open.
        mx::SetMasterVolume(masterVolume_);
        // The default path is active at once, and the performance holds its first reference until
        // CloseDown.
        if (pathType) defaultPath_ = new AudioPath(true);
        return S_OK;
    }

    HRESULT PlaySegmentEx(IDirectMusicSegment8* source, WCHAR*, void*, DWORD flags, int64_t, void** state, void*,
                          IDirectMusicAudioPath8* audioPath) override {
        // No state object is ever given back; whether a segment still plays is asked with the
        // segment itself.
        if (state) *state = nullptr;
        if (!initialized_) return DMUS_E_NOT_INIT;
        if (!source) return E_POINTER;
        // A null path means the default one. The downcasts here are unchecked, so paths and
        // segments must be objects made by this platform.
        auto* path = static_cast<AudioPath*>(audioPath ? audioPath : defaultPath_);
        if (!path) return DMUS_E_AUDIOPATH_NOPATH;
        if (!path->Active()) return DMUS_E_AUDIOPATH_INACTIVE;
        mx::VoiceStart v = static_cast<Segment*>(source)->Voice();
        v.bus = path->Bus();
        // A segment is primary unless flagged secondary, and queueing counts for primary ones
        // alone: secondary and queue together give a voice that is neither primary nor queued.
        v.primary = !(flags & DMUS_SEGF_SECONDARY);
        v.queue = v.primary && (flags & DMUS_SEGF_QUEUE);
        return mx::Play(v) ? S_OK : DMUS_E_TOO_MANY_VOICES;
    }

    HRESULT StopEx(IDirectMusicSegment8* segment, int64_t, DWORD) override {
        if (!initialized_) return DMUS_E_NOT_INIT;
        // A null segment stops everything in the mixer. The stop time and the flags are not read.
        if (segment)
            mx::Stop(static_cast<Segment*>(segment)->Owner());
        else
            mx::StopAll();
        return S_OK;
    }

    HRESULT IsPlaying(IDirectMusicSegment8* segment, void* state) override {
        if (!segment && !state) return E_POINTER;
        if (!initialized_) return DMUS_E_NOT_INIT;
        // Only a state was given. PlaySegmentEx hands out none, so nothing can be playing under
        // it.
        if (!segment) return S_FALSE;
        // S_FALSE is a success code too, so the caller has to compare with S_OK and not use
        // SUCCEEDED.
        return mx::IsPlaying(static_cast<Segment*>(segment)->Owner()) ? S_OK : S_FALSE;
    }

    HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!initialized_) return DMUS_E_NOT_INIT;
        if (!defaultPath_) return DMUS_E_AUDIOPATH_NOPATH;
        if (host::Fault("DirectMusic.GetDefaultAudioPath")) return DMUS_E_AUDIOPATH_NOPATH;
        // This reference is the caller's to release; the performance keeps its own.
        defaultPath_->AddRef();
        *out = defaultPath_;
        return S_OK;
    }

    HRESULT CreateStandardAudioPath(DWORD type, DWORD pchannels, BOOL activate,
                                    IDirectMusicAudioPath8** out) override {
        // The result pointer is cleared before the other checks, so a failed call leaves null in
        // it. On success the caller owns the only reference, as the performance does not remember
        // the path.
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!initialized_) return DMUS_E_NOT_INIT;
        if (!ValidPathType(type) || pchannels == 0) return E_INVALIDARG;
        if (host::Fault("DirectMusic.CreateStandardAudioPath")) return E_OUTOFMEMORY;
        *out = new AudioPath(activate != FALSE);
        return S_OK;
    }

    // The master volume is kept as given; the mixer applies no gain above
    // unity, so the usual setting of 1000 plays at full scale.
    HRESULT SetGlobalParam(REFGUID type, void* data, DWORD size) override {
        if (!data) return E_POINTER;
        if (type == GUID_PerfMasterVolume) {
            // A larger buffer is accepted and its first four bytes are used. The copy goes through
            // memcpy because data need not be aligned.
            if (size < sizeof(int32_t)) return E_INVALIDARG;
            std::memcpy(&masterVolume_, data, sizeof(int32_t));
            // Before InitAudio the value is only stored; InitAudio passes it on.
            if (initialized_) mx::SetMasterVolume(masterVolume_);
            return S_OK;
        }
        if (type == GUID_PerfMasterTempo) {
            if (size < sizeof(float)) return E_INVALIDARG;
            std::memcpy(&masterTempo_, data, sizeof(float));
            return S_OK;
        }
        return DMUS_E_NOT_FOUND;
    }

    HRESULT GetGlobalParam(REFGUID type, void* data, DWORD size) override {
        if (!data) return E_POINTER;
        // A buffer that is too small falls through to the not-found answer here, whereas
        // SetGlobalParam answers E_INVALIDARG.
        if (type == GUID_PerfMasterVolume && size >= sizeof(int32_t)) {
            std::memcpy(data, &masterVolume_, sizeof(int32_t));
            return S_OK;
        }
        if (type == GUID_PerfMasterTempo && size >= sizeof(float)) {
            std::memcpy(data, &masterTempo_, sizeof(float));
            return S_OK;
        }
        return DMUS_E_NOT_FOUND;
    }

    bool Initialized() const { return initialized_; }

private:
    // Everything that played stops with the performance.
    void CloseDown() {
        // The voices are stopped while the output is still open. If InitAudio never succeeded,
        // there is nothing to stop.
        if (initialized_) {
            mx::StopAll();
            mx::SetMasterVolume(0);
        }
        // Gives up the performance's own reference; a caller that got the path from
        // GetDefaultAudioPath can keep it alive longer.
        if (defaultPath_) defaultPath_->Release();
        defaultPath_ = nullptr;
        // Closes the output once for the one successful OpenOutput.
        if (outputOpen_) mx::CloseOutput();
        outputOpen_ = false;
        initialized_ = false;
    }

    bool initialized_ = false;
    bool outputOpen_ = false;
    AudioPath* defaultPath_ = nullptr;
    // In hundredths of a decibel, as DirectMusic counts volume; 0 leaves the level unchanged.
    int32_t masterVolume_ = 0;
    float masterTempo_ = 1.0f;
};

// Lets the segment's voices carry samples. It is defined down here because it needs the complete
// Performance class to ask whether InitAudio has run.
HRESULT Segment::Download(IDirectMusicPerformance8* performance) {
    if (!performance) return E_POINTER;
    if (!static_cast<Performance*>(performance)->Initialized()) return DMUS_E_NOT_INIT;
    if (host::Fault("DirectMusic.Download")) return DMUS_E_NOT_DOWNLOADED_TO_PORT;
    // A MIDI song is rendered on its first download and kept, so a repeated call costs nothing
    // until Unload drops the samples. If rendering fails, pcm_ stays null and a later call tries
    // again.
    if (midi_ && !pcm_) {
        auto pcm = std::make_shared<mx::Pcm>();
        if (!platform::midi::Render(song_, pcm.get())) return DMUS_E_NOT_DOWNLOADED_TO_PORT;
        // From here on the length is that of the samples, not the one the parser gave.
        frames_ = pcm->Frames();
        pcm_ = std::move(pcm);
    }
    downloaded_ = true;
    return S_OK;
}

HRESULT Segment::Unload(IDirectMusicPerformance8* performance) {
    if (!performance) return E_POINTER;
    // A wave segment keeps its samples, so its next Download just sets the flag again. A MIDI
    // segment keeps its song and renders it anew.
    downloaded_ = false;
    // A MIDI segment's instruments leave with it; what is still playing
    // keeps its own reference to the samples.
    if (midi_) pcm_.reset();
    return S_OK;
}

// ---------------------------------------------------------------- loader
class Loader final : public Object<IDirectMusicLoader8> {
public:
    HRESULT SetSearchDirectory(REFGUID, WCHAR* path, BOOL) override {
        if (!path) return E_POINTER;
        std::string dir = Narrow(path);
        struct stat info;
        // A folder that does not exist is refused and the earlier search directory stays in force.
        if (dir.empty() || stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DMUS_E_LOADER_BADPATH;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // Stored without closing slashes, as LoadObjectFromFile adds one: "data/music/" is kept as
        // "data/music" and "a.wav" becomes "data/music/a.wav". The root "/" stays as it is.
        search_ = dir;
        return S_OK;
    }

    // Turns a wave or MIDI file into a new segment by the cheapest way that works. A kept wave
    // with unchanged file data needs no reading, one with equal bytes needs no decoding, and other
    // files are decoded or parsed. Each call makes its own segment, so repeats and download state
    // are never shared, only samples.
    HRESULT LoadObjectFromFile(REFCLSID classId, REFIID iid, WCHAR* path, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!path) return E_POINTER;
        if (classId != CLSID_DirectMusicSegment) return DMUS_E_LOADER_NOCLASSID;
        if (iid != IID_IDirectMusicSegment8) return E_NOINTERFACE;
        std::string name = Narrow(path);
        if (name.empty()) return DMUS_E_LOADER_FAILEDOPEN;
        // A name that starts with a slash is absolute and goes past the search directory.
        if (name[0] != '/' && !search_.empty()) name = search_ + "/" + name;
        // Tested before the kept waves are looked up, so an injected failure also hits a file that
        // would not be read.
        if (host::Fault("DirectMusic.LoadObjectFromFile")) return DMUS_E_LOADER_FAILEDOPEN;
        struct stat info;
        // A failed stat is no error yet; ReadWholeFile makes the same test and gives the answer.
        const bool identified = stat(name.c_str(), &info) == 0;
        if (identified) {
            if (std::shared_ptr<const mx::Pcm> pcm = UnchangedWave(info)) {
                *object = static_cast<IDirectMusicSegment8*>(Segment::FromWave(std::move(pcm)));
                return S_OK;
            }
        }
        // This is the loader's own buffer, not a copy. KeepRecentWave swaps its contents away, so
        // bytes must not be used after that call.
        std::vector<uint8_t>& bytes = readBuffer_;
        if (!ReadWholeFile(name, &bytes)) return DMUS_E_LOADER_FAILEDOPEN;
        if (platform::wav::Looks(bytes.data(), bytes.size())) {
            // The file data come from the stat made before the read. If the file is written in
            // between, the next stat shows other times and the file is read again. Without a stat
            // the id stays unsettled and can match by bytes alone.
            const FileId id = identified ? Identify(info) : FileId{};
            std::shared_ptr<const mx::Pcm> pcm = RecentWave(bytes, id);
            if (!pcm) {
                auto decoded = std::make_shared<mx::Pcm>();
                // A wave that cannot be decoded is not kept, so the next load tries it afresh.
                if (!platform::wav::Decode(bytes.data(), bytes.size(), decoded.get())) return DMUS_E_UNSUPPORTED_STREAM;
                pcm = decoded;
                KeepRecentWave(pcm, id);
            }
            *object = static_cast<IDirectMusicSegment8*>(Segment::FromWave(std::move(pcm)));
            return S_OK;
        }
        // MIDI files are not kept: each load reads and parses them again, and the rendering waits
        // for Download.
        if (platform::midi::Looks(bytes.data(), bytes.size())) {
            platform::midi::Song song;
            if (!platform::midi::Parse(bytes.data(), bytes.size(), &song)) return DMUS_E_UNSUPPORTED_STREAM;
            *object = static_cast<IDirectMusicSegment8*>(Segment::FromMidi(std::move(song)));
            return S_OK;
        }
        return DMUS_E_UNSUPPORTED_STREAM;
    }

private:
    std::string search_;
    // The game loads the stage-select music into its slot again in every
    // frame of its resource loading, between the effects. The last few wave
    // files loaded are kept with their decoded samples. A file whose bytes
    // are the same as a kept one's shares its samples instead of being
    // decoded anew; a file that is provably unchanged since it was kept is
    // not even read again.
    //
    // Unchanged: the same device, inode, size, modification and change
    // times, where both times lay at least kSettledSeconds in the past when
    // the file was read. File times advance in coarse steps, so a file
    // written again just after it was read may keep its times; one that had
    // settled gets later times from any write.
    static constexpr time_t kSettledSeconds = 1;
    struct FileId {
        // While false, the entry is never taken on its file data alone; the bytes must be
        // compared.
        bool settled = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{}, changed{};
    };
    static FileId Identify(const struct stat& info) {
        FileId id;
        id.device = info.st_dev;
        id.inode = info.st_ino;
        id.size = info.st_size;
        id.modified = info.st_mtim;
        id.changed = info.st_ctim;
        timespec now{};
        // File times are wall-clock times, so now must come from the same clock.
        clock_gettime(CLOCK_REALTIME, &now);
        id.settled = S_ISREG(info.st_mode) && Before(info.st_mtim, now) && Before(info.st_ctim, now);
        return id;
    }
    // The time lies at least kSettledSeconds before now.
    static bool Before(const timespec& t, const timespec& now) {
        // A time of 10.5 s gives 11.5 s here: it counts as settled at 11.5 s but not yet at 11.4
        // s.
        const timespec late{t.tv_sec + kSettledSeconds, t.tv_nsec};
        return late.tv_sec < now.tv_sec || (late.tv_sec == now.tv_sec && late.tv_nsec <= now.tv_nsec);
    }
    static bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

    // A kept file: its raw bytes for comparing, and its decoded samples. Segments share the
    // samples, so dropping an entry does not take them from a segment that still uses them.
    struct Wave {
        std::vector<uint8_t> bytes;
        std::shared_ptr<const mx::Pcm> pcm;
        FileId id;
    };
    static constexpr size_t kRecentWaves = 4;

    void ToFront(size_t i) {
        // Moves entry i to the front and keeps the order of the rest: A B C D with i = 2 becomes C
        // A B D. With i = 0 nothing moves.
        std::rotate(recent_.begin(), recent_.begin() + (std::ptrdiff_t)i, recent_.begin() + (std::ptrdiff_t)i + 1);
    }
    // The samples of a kept file that is provably unchanged; null when there
    // is none.
    std::shared_ptr<const mx::Pcm> UnchangedWave(const struct stat& info) {
        for (size_t i = 0; i < recent_.size(); ++i) {
            const FileId& id = recent_[i].id;
            if (!id.settled || id.device != info.st_dev || id.inode != info.st_ino || id.size != info.st_size ||
                !Same(id.modified, info.st_mtim) || !Same(id.changed, info.st_ctim))
                continue;
            // After this the reference id names whichever entry has moved into place i, so the
            // result is taken from the front.
            ToFront(i);
            return recent_.front().pcm;
        }
        return nullptr;
    }
    // The samples of a kept file with exactly these bytes, which then stands
    // for the file just read; null when there is none.
    std::shared_ptr<const mx::Pcm> RecentWave(const std::vector<uint8_t>& bytes, const FileId& id) {
        for (size_t i = 0; i < recent_.size(); ++i) {
            // Vectors of different length compare unequal without a look at their bytes, so mostly
            // just files of equal size cost a full comparison.
            if (recent_[i].bytes != bytes) continue;
            ToFront(i);
            // The bytes may have come from another file or one with new times. With the fresh id
            // the next load of that file can do without reading.
            recent_.front().id = id;
            return recent_.front().pcm;
        }
        return nullptr;
    }
    // Keeps the file just read (in the read buffer) and its samples at the
    // front, dropping the oldest.
    void KeepRecentWave(std::shared_ptr<const mx::Pcm> pcm, const FileId& id) {
        Wave w;
        // Swapped rather than copied: the entry takes over the file's bytes and the read buffer is
        // left empty.
        w.bytes.swap(readBuffer_);
        w.pcm = std::move(pcm);
        w.id = id;
        recent_.insert(recent_.begin(), std::move(w));
        // A fifth entry exists for a moment. Its bytes have to be swapped out before it is
        // removed, or their memory would be freed with it.
        if (recent_.size() > kRecentWaves) {
            readBuffer_.swap(recent_.back().bytes);  // its memory serves the next read
            recent_.pop_back();
        }
    }

    std::vector<uint8_t> readBuffer_;
    std::vector<Wave> recent_;  // most recent first
};

// Adds nothing to the reference count: the object can be created, held and released.
class Composer final : public Object<IDirectMusicComposer> {};

}  // namespace

namespace platform {

// The three creators below share one contract: object must not be null, a wrong interface id
// leaves null in it, and on success the caller owns the one reference.
HRESULT CreateDirectMusicPerformance(REFIID iid, void** object) {
    *object = nullptr;
    if (iid != IID_IDirectMusicPerformance8) return E_NOINTERFACE;
    *object = static_cast<IDirectMusicPerformance8*>(new Performance());
    return S_OK;
}

HRESULT CreateDirectMusicLoader(REFIID iid, void** object) {
    *object = nullptr;
    // The new object is cast to the interface before it becomes a void pointer, because the caller
    // reads it back as that interface type.
    if (iid != IID_IDirectMusicLoader8) return E_NOINTERFACE;
    *object = static_cast<IDirectMusicLoader8*>(new Loader());
    return S_OK;
}

HRESULT CreateDirectMusicComposer(REFIID iid, void** object) {
    *object = nullptr;
    if (iid != IID_IDirectMusicComposer) return E_NOINTERFACE;
    *object = static_cast<IDirectMusicComposer*>(new Composer());
    return S_OK;
}

}  // namespace platform
