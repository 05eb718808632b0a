// The DirectInput object and its devices: the system keyboard and the game
// controllers of the host. A device lists its objects (keys, axes, hats,
// buttons); a data format binds some of them to offsets of the caller's
// state record; reads fill that record. The cooperative level's foreground
// rule is kept here: a foreground device loses its acquisition as soon as
// the window stops being the active one (even if it is active again by the
// next read), its next read fails, and it cannot be acquired again until the
// window is active.
//
// Every step the framework handles can be failed on the headless host
// through host::Fault: "DirectInput8.Initialize", "DirectInput8.EnumDevices",
// "Keyboard.<step>" and "Pad<id>.<step>" for CreateDevice, SetDataFormat,
// SetCooperativeLevel, SetProperty, GetProperty, GetCapabilities,
// EnumObjects, Acquire, Poll, GetDeviceState and GetDeviceData.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/dinput8/dinput8.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/win32/internal.h"

namespace {

constexpr HRESULT kNoAggregation = (HRESULT)0x80040110;
constexpr DWORD kMaxDataSize = 65536;
constexpr DWORD kMaxFormatObjects = 4096;
// Larger requests are cut to this many events without an error.
constexpr DWORD kMaxBufferSize = 1024;

// Pad instances carry the host's pad id in Data1; the rest marks them.
constexpr GUID kPadInstanceBase = {0, 0x7a11, 0x4c0e, {0x9a, 0x10, 'O', 'v', 'P', 'a', 'd', 0}};
constexpr GUID kPadProduct = {0x4f7d1d01, 0x7a11, 0x4c0e, {0x9a, 0x10, 'O', 'v', 'P', 'a', 'd', 1}};

// Id 3 gives the base GUID with Data1 set to 3, so CreateDevice can read the pad id back from the
// GUID alone.
GUID PadInstance(uint32_t id) {
    GUID g = kPadInstanceBase;
    g.Data1 = id;
    return g;
}

// Tells only whether the GUID has the form of a pad instance; CreateDevice still has to find that
// id among the attached pads.
bool IsPadInstance(const GUID& g) {
    GUID base = g;
    base.Data1 = 0;
    return base == kPadInstanceBase;
}

enum class Kind { Axis, Pov, Button };

// The position of an object in objects_ is its identity within the device: bindings and the values
// from ReadValues use the same index.
struct DeviceObject {
    GUID guid;
    DWORD type;   // DIDFT_ kind and instance
    DWORD flags;  // aspect
    Kind kind;
    std::string name;
};

struct Binding {
    DWORD offset;
    Kind kind;
    int object;  // index into the device's objects, or -1 for an optional object the device lacks
};

struct BufferedEvent {
    DIDEVICEOBJECTDATA data;
};

// Holds the format, acquisition and buffering rules; Keyboard and Pad supply the objects and the
// readings. The caller sets a data format, then acquires, then reads; changing the format,
// cooperative level or buffer size needs the device unacquired. Without SetCooperativeLevel the
// device counts as a background one. A derived constructor must fill objects_ in the order in
// which its ReadValues delivers values.
class Device : public IDirectInputDevice8A {
public:
    explicit Device(std::string site) : site_(std::move(site)) {}
    virtual ~Device() = default;

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override {
        if (!caps) return E_POINTER;
        if (caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
        if (Fault("GetCapabilities")) return DIERR_GENERIC;
        // Kept aside because the memset below also wipes the size the caller filled in.
        DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof *caps);
        caps->dwSize = size;
        caps->dwFlags = DIDC_ATTACHED | CapabilityFlags();
        caps->dwDevType = DeviceType();
        for (const DeviceObject& o : objects_) {
            if (o.kind == Kind::Axis) ++caps->dwAxes;
            if (o.kind == Kind::Button) ++caps->dwButtons;
            if (o.kind == Kind::Pov) ++caps->dwPOVs;
        }
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        if (Fault("EnumObjects")) return DIERR_GENERIC;
        // A zero kind mask selects every object; otherwise an object needs at least one kind in
        // common with it.
        DWORD kinds = DIDFT_GETTYPE(flags);
        for (size_t i = 0; i < objects_.size(); ++i) {
            const DeviceObject& o = objects_[i];
            if (kinds && !(DIDFT_GETTYPE(o.type) & kinds)) continue;
            DIDEVICEOBJECTINSTANCEA info{};
            info.dwSize = sizeof info;
            info.guidType = o.guid;
            // Follows the current data format. An unbound object reports 0, the same as one bound
            // at offset 0.
            info.dwOfs = OffsetOf((int)i);
            info.dwType = o.type;
            info.dwFlags = o.flags;
            std::snprintf(info.tszName, sizeof info.tszName, "%s", o.name.c_str());
            if (callback(&info, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

    HRESULT GetProperty(REFGUID property, DIPROPHEADER* header) override {
        if (!header) return E_POINTER;
        if (header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
        if (property == DIPROP_BUFFERSIZE) {
            // The buffer belongs to the whole device, so a header that addresses a single object
            // is refused.
            if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE || header->dwObj != 0)
                return DIERR_INVALIDPARAM;
            if (Fault("GetProperty")) return DIERR_GENERIC;
            reinterpret_cast<DIPROPDWORD*>(header)->dwData = bufferSize_;
            return DI_OK;
        }
        if (property == DIPROP_RANGE) {
            if (header->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
            // The axis can be named by id or by its offset in the data format. Unknown objects,
            // hats and buttons all end in DIERR_OBJECTNOTFOUND.
            int index = FindObject(header->dwObj, header->dwHow);
            if (index < 0 || objects_[(size_t)index].kind != Kind::Axis) return DIERR_OBJECTNOTFOUND;
            if (Fault("GetProperty")) return DIERR_GENERIC;
            auto* range = reinterpret_cast<DIPROPRANGE*>(header);
            AxisRange(index, &range->lMin, &range->lMax);
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }

    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override {
        if (!header) return E_POINTER;
        if (header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
        if (property == DIPROP_BUFFERSIZE) {
            if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE || header->dwObj != 0)
                return DIERR_INVALIDPARAM;
            if (acquired_) return DIERR_ACQUIRED;
            if (Fault("SetProperty")) return DIERR_OUTOFMEMORY;
            DWORD size = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            // A request for 5000 stores 1024, and GetProperty then reports 1024. Zero turns
            // buffering off, after which GetDeviceData answers DIERR_NOTBUFFERED.
            bufferSize_ = size > kMaxBufferSize ? kMaxBufferSize : size;
            events_.clear();
            overflow_ = false;
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }

    // Takes the device and makes its present state the starting point for later reads. The
    // foreground test comes before the one for an existing acquisition, so a second call from an
    // inactive window fails instead of giving DI_NOEFFECT.
    HRESULT Acquire() override {
        if (!formatSet_) return DIERR_INVALIDPARAM;
        if (Fault("Acquire")) return DIERR_OTHERAPPHASPRIO;
        if (!MayBeAcquired()) return DIERR_OTHERAPPHASPRIO;
        // Returns without renewing deactivations_, so if the window was deactivated in the
        // meantime, the next read still reports the loss.
        if (acquired_) return DI_NOEFFECT;
        std::vector<uint32_t> values;
        if (!ReadValues(values)) return DIERR_INPUTLOST;
        acquired_ = true;
        lost_ = false;
        deactivations_ = platform::Deactivations();
        // The baseline for buffered data: a button already held now yields no press event, only
        // its later release.
        last_ = values;
        // Gives a polled device something to return before its first Poll.
        snapshot_ = values;
        events_.clear();
        overflow_ = false;
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, LPVOID data) override {
        if (!data) return E_POINTER;
        // The size must equal that of the data format, because Fill writes dataSize_ bytes.
        if (!formatSet_ || size != dataSize_) return DIERR_INVALIDPARAM;
        HRESULT hr = CheckAcquired();
        if (FAILED(hr)) return hr;
        if (Fault("GetDeviceState")) return Lose();
        std::vector<uint32_t> values;
        // A polled device repeats the values of the last successful Poll, or of Acquire; any other
        // device is read afresh on each call.
        if (polled_) {
            values = snapshot_;
        } else if (!ReadValues(values)) {
            return Lose();
        }
        Fill(values, static_cast<uint8_t*>(data));
        return DI_OK;
    }

    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) override {
        if (!inOut) return E_POINTER;
        if (objectDataSize != sizeof(DIDEVICEOBJECTDATA) || !formatSet_) return DIERR_INVALIDPARAM;
        if (bufferSize_ == 0) return DIERR_NOTBUFFERED;
        HRESULT hr = CheckAcquired();
        if (FAILED(hr)) return hr;
        if (Fault("GetDeviceData")) return Lose();
        std::vector<uint32_t> values;
        if (!ReadValues(values)) return Lose();
        // Changes are found by comparing readings at this moment, not as they happen. A button
        // pressed and released between two calls therefore leaves no event.
        Record(values);
        DWORD wanted = *inOut;
        DWORD n = 0;
        // Bit 0 of flags leaves the events and the overflow mark in place for the next call.
        const bool peek = (flags & 1) != 0;
        // A null data pointer counts events without copying them, and without peek it also
        // discards them. With 3 events queued and room for 10, inOut becomes 3.
        for (auto it = events_.begin(); it != events_.end() && n < wanted; ++it, ++n)
            if (data) data[n] = it->data;
        if (!peek) events_.erase(events_.begin(), events_.begin() + (long)n);
        *inOut = n;
        // Saved before it is cleared, so that an overflow is reported by one call that isn't a
        // peek and then forgotten.
        bool overflowed = overflow_;
        if (!peek) overflow_ = false;
        return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
    }

    // Matches each entry of the format to an object of the device, in the order given. Everything
    // is built in locals first, so a refused format leaves the previous one in force.
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (!format) return E_POINTER;
        if (acquired_) return DIERR_ACQUIRED;
        if (format->dwSize != sizeof(DIDATAFORMAT) || format->dwObjSize != sizeof(DIOBJECTDATAFORMAT) ||
            format->dwDataSize == 0 || format->dwDataSize % 4 != 0 || format->dwDataSize > kMaxDataSize ||
            format->dwNumObjs > kMaxFormatObjects || (format->dwNumObjs && !format->rgodf))
            return DIERR_INVALIDPARAM;
        if (Fault("SetDataFormat")) return DIERR_GENERIC;
        std::vector<Binding> bindings;
        std::vector<bool> used(objects_.size(), false);
        for (DWORD i = 0; i < format->dwNumObjs; ++i) {
            const DIOBJECTDATAFORMAT& f = format->rgodf[i];
            DWORD kinds = DIDFT_GETTYPE(f.dwType);
            Kind kind;
            if (kinds & DIDFT_AXIS) kind = Kind::Axis;
            else if (kinds & DIDFT_POV) kind = Kind::Pov;
            else if (kinds & DIDFT_BUTTON) kind = Kind::Button;
            else return DIERR_INVALIDPARAM;
            DWORD width = kind == Kind::Button ? 1 : 4;
            // The subtraction can't wrap, as the data size was checked to be a non-zero multiple
            // of 4. In a 256 byte record a button may sit at 255, but an axis or hat at 252 at the
            // latest, and at a multiple of 4.
            if (f.dwOfs > format->dwDataSize - width || (width == 4 && f.dwOfs % 4 != 0)) return DIERR_INVALIDPARAM;
            int match = -1;
            for (size_t k = 0; k < objects_.size() && match < 0; ++k) {
                const DeviceObject& o = objects_[k];
                // An object serves one entry only. Three entries asking for any button thus get
                // the first three buttons in turn rather than the same one three times.
                if (used[k] || !(DIDFT_GETTYPE(o.type) & kinds)) continue;
                if (f.pguid && *f.pguid != o.guid) continue;
                // With every instance bit set the entry takes any instance; otherwise the number
                // must be equal.
                if ((f.dwType & DIDFT_ANYINSTANCE) != DIDFT_ANYINSTANCE &&
                    DIDFT_GETINSTANCE(f.dwType) != DIDFT_GETINSTANCE(o.type))
                    continue;
                // An entry that names no aspect accepts any object; one that does needs exactly
                // that aspect.
                DWORD aspect = f.dwFlags & DIDOI_ASPECTMASK;
                if (aspect && aspect != (o.flags & DIDOI_ASPECTMASK)) continue;
                match = (int)k;
            }
            // A missing optional object is still recorded, with index -1, because Fill must know
            // where to write a centred hat.
            if (match < 0 && !(f.dwType & DIDFT_OPTIONAL)) return DIERR_INVALIDPARAM;
            if (match >= 0) used[(size_t)match] = true;
            bindings.push_back(Binding{f.dwOfs, kind, match});
        }
        bindings_ = std::move(bindings);
        dataSize_ = format->dwDataSize;
        formatSet_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
        bool exclusive = flags & DISCL_EXCLUSIVE, nonexclusive = flags & DISCL_NONEXCLUSIVE;
        bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
        // Equal values mean that both flags of a pair were given or neither was; exactly one of
        // each is required.
        if (exclusive == nonexclusive || foreground == background) return DIERR_INVALIDPARAM;
        if (!IsWindow(hwnd)) return DIERR_INVALIDPARAM;
        if (acquired_) return DIERR_ACQUIRED;
        if (exclusive && background && !AllowsExclusiveBackground()) return DIERR_UNSUPPORTED;
        if (Fault("SetCooperativeLevel")) return DIERR_GENERIC;
        window_ = hwnd;
        foreground_ = foreground;
        return DI_OK;
    }

    HRESULT Poll() override {
        HRESULT hr = CheckAcquired();
        if (FAILED(hr)) return hr;
        // A device that needs no polling has nothing to refresh, as GetDeviceState reads it
        // directly.
        if (!polled_) return DI_NOEFFECT;
        if (Fault("Poll")) return Lose();
        std::vector<uint32_t> values;
        if (!ReadValues(values)) return Lose();
        // Replaced only after a successful reading, and the sole change to the snapshot apart from
        // Acquire.
        snapshot_ = std::move(values);
        return DI_OK;
    }

protected:
    // One value per object: axes as signed values, hats in hundredths of a
    // degree (0xFFFFFFFF centred), buttons 0x80 or 0. False: the device is gone.
    virtual bool ReadValues(std::vector<uint32_t>& values) = 0;
    virtual void AxisRange(int object, LONG* min, LONG* max) = 0;
    virtual DWORD CapabilityFlags() const = 0;
    virtual DWORD DeviceType() const = 0;
    virtual bool AllowsExclusiveBackground() const { return true; }

    bool Fault(const char* step) { return host::Fault((site_ + "." + step).c_str()); }

    std::vector<DeviceObject> objects_;
    bool polled_ = false;

private:
    // A foreground device needs its own window to exist, to be the main window and to belong to
    // the active program. A background device passes at once.
    bool MayBeAcquired() const {
        if (!foreground_) return true;
        return IsWindow(window_) && platform::AppActive() && platform::MainWindow() == window_;
    }

    // A foreground device is taken away when its window stops being the
    // active one; the first read afterwards reports the loss.
    HRESULT CheckAcquired() {
        // The count catches a switch away and back between two reads, when the window looks active
        // again. If it was 4 at Acquire and is 5 now, the device is lost all the same.
        if (acquired_ && (!MayBeAcquired() || (foreground_ && platform::Deactivations() != deactivations_))) {
            acquired_ = false;
            lost_ = true;
        }
        if (acquired_) return DI_OK;
        // A loss is told once: the first call gives DIERR_INPUTLOST, later ones DIERR_NOTACQUIRED
        // until Acquire succeeds.
        if (lost_) {
            lost_ = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }

    // For a read that fails on the spot. The caller learns of the loss from this return value, so
    // lost_ is cleared to keep CheckAcquired from reporting it again.
    HRESULT Lose() {
        acquired_ = false;
        lost_ = false;
        return DIERR_INPUTLOST;
    }

    DWORD OffsetOf(int object) const {
        for (const Binding& b : bindings_)
            if (b.object == object) return b.offset;
        return 0;
    }

    // Gives -1 when nothing matches, also for a way of addressing other than by id or offset.
    // Offsets mean something only once a data format is set.
    int FindObject(DWORD obj, DWORD how) const {
        for (size_t i = 0; i < objects_.size(); ++i) {
            // Only the low 24 bits, the kind and the instance, identify an object; the upper bits
            // are left out of the comparison.
            if (how == DIPH_BYID && (objects_[i].type & 0x00FFFFFF) == (obj & 0x00FFFFFF)) return (int)i;
            if (how == DIPH_BYOFFSET && formatSet_) {
                for (const Binding& b : bindings_)
                    if (b.object == (int)i && b.offset == obj) return (int)i;
            }
        }
        return -1;
    }

    // Writes the whole record, so bytes bound to nothing come out as 0. Values are stored by the
    // kind of the binding: one byte for a button, four for an axis or hat.
    void Fill(const std::vector<uint32_t>& values, uint8_t* out) const {
        std::memset(out, 0, dataSize_);
        // A hat the device lacks reads centred; everything else it lacks reads 0.
        for (const Binding& b : bindings_)
            if (b.object < 0 && b.kind == Kind::Pov) std::memset(out + b.offset, 0xFF, 4);
        for (const Binding& b : bindings_) {
            if (b.object < 0) continue;
            uint32_t v = values[(size_t)b.object];
            if (b.kind == Kind::Button)
                out[b.offset] = (uint8_t)(v & 0x80);
            else
                std::memcpy(out + b.offset, &v, 4);
        }
    }

    // Buffered data: every change of a bound object since the last look.
    void Record(const std::vector<uint32_t>& values) {
        // Goes by bindings, so events follow the order of the data format and an unbound object
        // produces none.
        for (const Binding& b : bindings_) {
            if (b.object < 0) continue;
            size_t k = (size_t)b.object;
            if (k >= last_.size() || values[k] == last_[k]) continue;
            // When the queue is full the new change is dropped and the older events stay. last_
            // still moves on below, so a dropped change isn't delivered later.
            if (events_.size() >= bufferSize_) {
                overflow_ = true;
                continue;
            }
            BufferedEvent e{};
            e.data.dwOfs = b.offset;
            e.data.dwData = values[k];
            e.data.dwTimeStamp = timeGetTime();
            // Counts on for the life of the device, through new acquisitions too. A dropped change
            // takes no number.
            e.data.dwSequence = ++sequence_;
            events_.push_back(e);
        }
        last_ = values;
    }

    std::string site_;
    ULONG refs_ = 1;
    std::vector<Binding> bindings_;
    DWORD dataSize_ = 0;
    bool formatSet_ = false;
    HWND window_ = nullptr;
    bool foreground_ = false;
    bool acquired_ = false;
    bool lost_ = false;
    unsigned deactivations_ = 0;  // the window's deactivations when it was acquired
    DWORD bufferSize_ = 0;
    std::deque<BufferedEvent> events_;
    bool overflow_ = false;
    DWORD sequence_ = 0;
    // The reading that Record compares with, renewed by Acquire and each GetDeviceData; snapshot_
    // is kept apart so that buffered reads don't alter what a polled device returns.
    std::vector<uint32_t> last_;
    std::vector<uint32_t> snapshot_;
};

class Keyboard final : public Device {
public:
    Keyboard() : Device("Keyboard") {
        // Creates all 256 keys, so that object index, instance number and index into the host's
        // key array are the same number.
        for (int i = 0; i < 256; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Key %d", i);
            objects_.push_back(DeviceObject{GUID_Key, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(i), 0, Kind::Button, name});
        }
    }

protected:
    bool ReadValues(std::vector<uint32_t>& values) override {
        uint8_t keys[256] = {};
        host::ReadKeyboard(keys);
        values.assign(256, 0);
        // Only the top bit is kept, so other bits of the host's state can't look like a change to
        // Record.
        for (int i = 0; i < 256; ++i) values[(size_t)i] = keys[i] & 0x80;
        return true;
    }
    void AxisRange(int, LONG* min, LONG* max) override { *min = *max = 0; }
    DWORD CapabilityFlags() const override { return 0; }
    DWORD DeviceType() const override { return DI8DEVTYPE_KEYBOARD; }
    // The system keyboard is never taken from other programs in the background.
    bool AllowsExclusiveBackground() const override { return false; }
};

// Lists its objects as axes, then hats, then buttons. ReadValues must deliver in that order, and
// AxisRange counts on the axes coming first.
class Pad final : public Device {
public:
    explicit Pad(const host::PadDescription& d) : Device("Pad" + std::to_string(d.id)), desc_(d) {
        static const GUID* axisGuids[host::kPadAxes] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,  &GUID_RxAxis,
                                                          &GUID_RyAxis, &GUID_RzAxis, &GUID_Slider, &GUID_Slider};
        static const char* axisNames[host::kPadAxes] = {"X Axis",     "Y Axis",     "Z Axis",  "X Rotation",
                                                          "Y Rotation", "Z Rotation", "Slider", "Slider"};
        // Numbers the axes without gaps, whatever the host's mask. If the mask has bits 0, 1 and
        // 5, the axes get instances 0, 1 and 2, and axisOf_ holds 0, 1, 5.
        int instance = 0;
        for (int a = 0; a < host::kPadAxes; ++a) {
            if (!(d.axisMask & (1u << a))) continue;
            axisOf_.push_back(a);
            objects_.push_back(DeviceObject{*axisGuids[a], DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(instance++),
                                            DIDOI_ASPECTPOSITION, Kind::Axis, axisNames[a]});
        }
        // Negative counts become 0 and large ones are cut to the host's limit, because ReadValues
        // later indexes the reading with these numbers.
        int povs = d.povs < 0 ? 0 : d.povs > host::kPadPovs ? host::kPadPovs : d.povs;
        for (int p = 0; p < povs; ++p)
            objects_.push_back(DeviceObject{GUID_POV, DIDFT_POV | DIDFT_MAKEINSTANCE(p), 0, Kind::Pov,
                                            "Hat " + std::to_string(p)});
        int buttons = d.buttons < 0 ? 0 : d.buttons > host::kPadButtons ? host::kPadButtons : d.buttons;
        for (int b = 0; b < buttons; ++b)
            objects_.push_back(DeviceObject{GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(b), 0, Kind::Button,
                                            "Button " + std::to_string(b)});
        povs_ = povs;
        buttons_ = buttons;
        polled_ = d.polled;
    }

protected:
    bool ReadValues(std::vector<uint32_t>& values) override {
        host::PadReading r;
        // A failed reading makes the callers in Device return DIERR_INPUTLOST, and reads give up
        // the acquisition.
        if (!host::ReadPad(desc_.id, &r)) return false;
        values.clear();
        for (int a : axisOf_) values.push_back((uint32_t)r.axis[a]);
        for (int p = 0; p < povs_; ++p) values.push_back(r.pov[p]);
        for (int b = 0; b < buttons_; ++b) values.push_back(r.button[b] & 0x80);
        return true;
    }
    void AxisRange(int object, LONG* min, LONG* max) override {
        // An object index serves directly as an axis index, since axes are listed first;
        // GetProperty has already refused other kinds.
        int a = axisOf_[(size_t)object];
        *min = desc_.rangeMin[a];
        *max = desc_.rangeMax[a];
    }
    DWORD CapabilityFlags() const override {
        return (desc_.polled ? DIDC_POLLEDDEVICE : 0) | (desc_.forceFeedback ? DIDC_FORCEFEEDBACK : 0);
    }
    DWORD DeviceType() const override { return DI8DEVTYPE_GAMEPAD; }

private:
    // The pad's own copy, so ranges and flags stay as they were when the device was created.
    host::PadDescription desc_;
    std::vector<int> axisOf_;  // host axis of each axis object
    int povs_ = 0, buttons_ = 0;
};

class DirectInput8 final : public IDirectInput8A {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    // Accepts exactly the version this was built with, telling older from newer callers by the
    // error. CreateDevice and EnumDevices refuse to work until it has succeeded.
    HRESULT Initialize(HINSTANCE, DWORD version) override {
        if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
        if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
        if (host::Fault("DirectInput8.Initialize")) return DIERR_GENERIC;
        initialized_ = true;
        return DI_OK;
    }

    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) override {
        if (!device) return E_POINTER;
        *device = nullptr;
        if (outer) return kNoAggregation;
        if (!initialized_) return DIERR_NOTINITIALIZED;
        if (instance == GUID_SysKeyboard) {
            if (host::Fault("Keyboard.CreateDevice")) return DIERR_OUTOFMEMORY;
            *device = new Keyboard();
            return DI_OK;
        }
        if (!IsPadInstance(instance)) return DIERR_DEVICENOTREG;
        // The list is asked for again here, so a pad unplugged since its enumeration ends in
        // DIERR_DEVICENOTREG.
        for (const host::PadDescription& d : host::AttachedPads()) {
            if (d.id != instance.Data1) continue;
            if (host::Fault(("Pad" + std::to_string(d.id) + ".CreateDevice").c_str())) return DIERR_OUTOFMEMORY;
            *device = new Pad(d);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }

    HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD) override {
        if (!callback) return DIERR_INVALIDPARAM;
        if (!initialized_) return DIERR_NOTINITIALIZED;
        if (host::Fault("DirectInput8.EnumDevices")) return DIERR_GENERIC;
        // The keyboard is reported first, and only when all classes are wanted. A stop from the
        // callback here also skips the pads.
        if (devClass == DI8DEVCLASS_ALL) {
            DIDEVICEINSTANCEA info{};
            info.dwSize = sizeof info;
            info.guidInstance = GUID_SysKeyboard;
            info.guidProduct = GUID_SysKeyboard;
            info.dwDevType = DI8DEVTYPE_KEYBOARD;
            std::snprintf(info.tszInstanceName, sizeof info.tszInstanceName, "Keyboard");
            std::snprintf(info.tszProductName, sizeof info.tszProductName, "Keyboard");
            if (callback(&info, context) == DIENUM_STOP) return DI_OK;
        }
        if (devClass != DI8DEVCLASS_ALL && devClass != DI8DEVCLASS_GAMECTRL) return DI_OK;
        for (const host::PadDescription& d : host::AttachedPads()) {
            DIDEVICEINSTANCEA info{};
            info.dwSize = sizeof info;
            // The id inside this GUID is what CreateDevice looks up, so a caller may keep the GUID
            // and open the pad after the enumeration.
            info.guidInstance = PadInstance(d.id);
            info.guidProduct = kPadProduct;
            info.dwDevType = DI8DEVTYPE_GAMEPAD;
            std::snprintf(info.tszInstanceName, sizeof info.tszInstanceName, "%s", d.name.c_str());
            std::snprintf(info.tszProductName, sizeof info.tszProductName, "%s", d.name.c_str());
            info.wUsagePage = 1;
            info.wUsage = 5;
            if (callback(&info, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

private:
    ULONG refs_ = 1;
    bool initialized_ = false;
};

}  // namespace

namespace platform {

HRESULT CreateDirectInput8(REFIID iid, void** object) {
    *object = nullptr;
    // The output is already null at this point, so an unknown interface leaves no stale pointer. A
    // successful call hands over one reference, on an object that still needs Initialize.
    if (iid != IID_IDirectInput8A) return E_NOINTERFACE;
    *object = static_cast<IDirectInput8A*>(new DirectInput8());
    return S_OK;
}

}  // namespace platform
