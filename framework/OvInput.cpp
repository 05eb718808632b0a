// The input module: DirectInput keyboard and pads, the Win32 mouse.
#include "framework/OvInput.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/Ov.h"
#include "framework/OvLog.h"

namespace OvInput {

namespace {

// One committed block holds the records of all the pads, and the assertion below fails the build
// if the records outgrow it.
constexpr SIZE_T kPadBlockSize = 8192;
// Used both as the device's buffer size and as the length of the array that receives the events,
// so one flush can take a full buffer.
constexpr DWORD kKeyboardEvents = 32;
static_assert(sizeof(Joystick) * kMaxJoysticks <= kPadBlockSize, "the pad records fit the pad block");

IDirectInput8A* directInput = nullptr;
IDirectInputDevice8A* keyboard = nullptr;
// Indexed by DirectInput key code. After UpdateKeyboard each entry is 0 or 1, which is what
// IsKeyDown compares against.
uint8_t keyTable[256];
DIOBJECTDATAFORMAT keyboardObjects[256];
DIDATAFORMAT keyboardFormat;
DIDEVICEOBJECTDATA keyboardEvents[kKeyboardEvents];

Joystick* joysticks = nullptr;  // the pad block
int maxJoysticks = 0;
// Counts the records in use from index 0. A pad dropped during set-up is still counted, so the
// pads after it keep their numbers.
int detectedJoysticks = 0;
// Carries a failure out of EnumAxisCallback, because an enumeration that the callback stops still
// returns success to SetUpJoystick.
bool axisRangeFailed = false;

// Kept between frames: UpdateMouse needs the last frame's buttons to tell a press from a hold.
OvMouseState mouse;

// ---------------------------------------------------------------- the pad data format
constexpr DWORD kAxis = DIDFT_OPTIONAL | DIDFT_ANYINSTANCE | DIDFT_AXIS;
// DIDFT_OPTIONAL lets SetDataFormat succeed on a pad that lacks the object, so one format serves
// pads with few axes, hats or buttons.
constexpr DWORD kPov = DIDFT_OPTIONAL | DIDFT_ANYINSTANCE | DIDFT_POV;
constexpr DWORD kButton = DIDFT_OPTIONAL | DIDFT_ANYINSTANCE | DIDFT_BUTTON;

// Six 4-byte axes fill 24 bytes from the base. With base 24, for example, the X axis lands at 24
// and the Rz axis at 24 + 20 = 44.
#define OV_AXES(base, aspect)                                                                         \
    {&GUID_XAxis, (base) + 0, kAxis, aspect}, {&GUID_YAxis, (base) + 4, kAxis, aspect},               \
        {&GUID_ZAxis, (base) + 8, kAxis, aspect}, {&GUID_RxAxis, (base) + 12, kAxis, aspect},         \
        {&GUID_RyAxis, (base) + 16, kAxis, aspect}, {&GUID_RzAxis, (base) + 20, kAxis, aspect}
#define OV_SLIDERS(aspect) {&GUID_Slider, 96, kAxis, aspect}, {&GUID_Slider, 100, kAxis, aspect}
#define OV_BUTTON(n) {&GUID_Button, 120 + (n), kButton, 0}

// The entries are 24 axes, 8 sliders, 4 hats and 16 buttons, 52 in all. The array size here and
// the count in padFormat must change together.
DIOBJECTDATAFORMAT padObjects[52] = {
    OV_AXES(0, DIDOI_ASPECTPOSITION),
    OV_AXES(24, DIDOI_ASPECTVELOCITY),
    OV_AXES(48, DIDOI_ASPECTACCEL),
    OV_AXES(72, DIDOI_ASPECTFORCE),
    OV_SLIDERS(DIDOI_ASPECTPOSITION),
    OV_SLIDERS(DIDOI_ASPECTVELOCITY),
    OV_SLIDERS(DIDOI_ASPECTACCEL),
    OV_SLIDERS(DIDOI_ASPECTFORCE),
    {&GUID_POV, 104, kPov, 0}, {&GUID_POV, 108, kPov, 0}, {&GUID_POV, 112, kPov, 0}, {&GUID_POV, 116, kPov, 0},
    OV_BUTTON(0), OV_BUTTON(1), OV_BUTTON(2), OV_BUTTON(3), OV_BUTTON(4), OV_BUTTON(5), OV_BUTTON(6), OV_BUTTON(7),
    OV_BUTTON(8), OV_BUTTON(9), OV_BUTTON(10), OV_BUTTON(11), OV_BUTTON(12), OV_BUTTON(13), OV_BUTTON(14),
    OV_BUTTON(15),
};

#undef OV_AXES
#undef OV_SLIDERS
#undef OV_BUTTON

// Axes are asked for as absolute positions; the centre and half range that UpdateJoystick applies
// would mean nothing for relative movement.
DIDATAFORMAT padFormat = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS, sizeof(OvJoystickState),
                          52, padObjects};

static_assert(offsetof(OvJoystickState, velocity) == 24 && offsetof(OvJoystickState, acceleration) == 48 &&
                  offsetof(OvJoystickState, force) == 72 && offsetof(OvJoystickState, slider) == 96 &&
                  offsetof(OvJoystickState, pov) == 104 && offsetof(OvJoystickState, button) == 120,
              "the pad data format's offsets are those of OvJoystickState");

// Takes the pointer by reference so that the caller's own copy becomes null. It does not test for
// null, so callers must check first.
void ReleaseDevice(IDirectInputDevice8A*& device) {
    device->Release();
    device = nullptr;
}

// A pad that fails a set-up step: its device goes, its number stays.
void DropJoystick(Joystick& pad, const char* failure) {
    if (failure) {
        Ov::Log("%s", failure);
        Ov::LogNewLine();
    }
    if (pad.device) ReleaseDevice(pad.device);
}

// Runs once the enumeration of pads is over. The data format and cooperative level come before
// Acquire, since DirectInput refuses to change either on an acquired device. A failed step leaves
// the record with a null device, which UpdateJoystick reads as a pad at rest.
void SetUpJoystick(Joystick& pad) {
    if (!pad.device) {
        DropJoystick(pad, "Failed [ Device is NULL ]");
        return;
    }
    if (FAILED(pad.device->SetDataFormat(&padFormat))) {
        DropJoystick(pad, "Failed [ Set Data Format ]");
        return;
    }
    // DirectInput plays force-feedback effects only on an exclusively acquired device. Foreground
    // access is lost when the window loses focus, and UpdateJoystick then has to acquire the pad
    // again.
    if (FAILED(pad.device->SetCooperativeLevel(Ov::GetWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
        DropJoystick(pad, "Failed [ Set Cooperative Level ]");
        return;
    }
    DIDEVCAPS caps;
    // The result of GetCapabilities is not tested; with the structure cleared first, a failed call
    // leaves both flags at 0.
    std::memset(&caps, 0, sizeof caps);
    caps.dwSize = sizeof caps;
    pad.device->GetCapabilities(&caps);
    pad.polled = (caps.dwFlags & (DIDC_POLLEDDEVICE | DIDC_POLLEDDATAFORMAT)) ? 1 : 0;
    pad.forceFeedback = (caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0;
    // Defaults for axes the enumeration does not report. Such an axis stays at raw 0, and with
    // centre 0 it reads as 0.
    for (int i = 0; i < 3; ++i) {
        pad.centre[i] = 0;
        pad.rotationCentre[i] = 0;
        pad.halfRange[i] = 65535;
        pad.rotationHalfRange[i] = 65535;
    }
    axisRangeFailed = false;
    if (FAILED(pad.device->EnumObjects(EnumAxisCallback, &pad, DIDFT_AXIS))) {
        DropJoystick(pad, "Failed [ Enum Objects ]");
        return;
    }
    // Drops the pad without a log line when an axis would not give its range, as its readings
    // could not be scaled.
    if (axisRangeFailed) DropJoystick(pad, nullptr);
    if (pad.device) pad.device->Acquire();
}

}  // namespace

// ---------------------------------------------------------------- start-up and shut-down
bool Initialize() {
    Ov::Log("*** Initialize DirectInput");
    Ov::LogNewLine();

    Ov::Log("Memory Alloc... ");
    if (!joysticks) {
        // Fresh pages from VirtualAlloc are zero-filled, so InitializeJoystick finds null device
        // pointers on the first start. A block kept from an earlier start still holds its devices,
        // which are released there.
        joysticks = static_cast<Joystick*>(VirtualAlloc(nullptr, kPadBlockSize, MEM_COMMIT, PAGE_READWRITE));
        if (!joysticks) {
            Ov::Log("Failed [ NULL ]");
            Ov::LogNewLine();
            return false;
        }
    }
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Create DirectInput Object... ");
    {
        if (directInput) {
            directInput->Release();
            directInput = nullptr;
        }
        void* object = nullptr;
        // COM must already be initialised on this thread. An object made this way also needs its
        // own Initialize call below before it can create devices.
        HRESULT hr = CoCreateInstance(CLSID_DirectInput8, nullptr,
                                      CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                      IID_IDirectInput8A, &object);
        if (FAILED(hr) || !object) {
            Ov::Log("Failed [ Create DirectInput Object ]");
            Ov::LogNewLine();
            return false;
        }
        directInput = static_cast<IDirectInput8A*>(object);
        if (FAILED(directInput->Initialize(Ov::GetInstance(), DIRECTINPUT_VERSION))) {
            Ov::Log("Failed [ Initialize DirectInput Object ]");
            Ov::LogNewLine();
            return false;
        }
    }
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Initialize Keyboard... ");
    // InitializeKeyboard and InitializeJoystick finish the log line begun here with their own
    // failure text, so this function only returns.
    if (!InitializeKeyboard()) return false;
    Ov::Log("Success");
    Ov::LogNewLine();

    Ov::Log("Initialize Joystick... ");
    if (!InitializeJoystick()) return false;
    Ov::Log("Success [ Joystick Detection : %d ]", detectedJoysticks);
    Ov::LogNewLine();
    return true;
}

// Needs directInput to exist already. The device is stored before it is configured, so after a
// later failure Finalize still finds it and releases it.
bool InitializeKeyboard() {
    if (keyboard) ReleaseDevice(keyboard);
    IDirectInputDevice8A* device = nullptr;
    if (FAILED(directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr)) || !device) {
        Ov::Log("Failed [ Initialize Keyboard Device ]");
        Ov::LogNewLine();
        return false;
    }
    keyboard = device;

    // Object i is the key with instance number i and is stored at byte i, so a key's code is also
    // its index in keyTable.
    for (int i = 0; i < 256; ++i) {
        keyboardObjects[i].pguid = &GUID_Key;
        keyboardObjects[i].dwOfs = (DWORD)i;
        keyboardObjects[i].dwType = DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(i);
        keyboardObjects[i].dwFlags = 0;
    }
    keyboardFormat.dwSize = sizeof(DIDATAFORMAT);
    keyboardFormat.dwObjSize = sizeof(DIOBJECTDATAFORMAT);
    keyboardFormat.dwFlags = DIDF_RELAXIS;
    // Must match the size UpdateKeyboard passes to GetDeviceState, which is that of keyTable;
    // DirectInput rejects a read of another size.
    keyboardFormat.dwDataSize = 256;
    keyboardFormat.dwNumObjs = 256;
    keyboardFormat.rgodf = keyboardObjects;
    if (FAILED(keyboard->SetDataFormat(&keyboardFormat))) {
        Ov::Log("Failed [ Set Data Format ]");
        Ov::LogNewLine();
        return false;
    }

    // Other programs can still read the keyboard, but this one gets keys only while its window is
    // in front. After a loss of focus the reads fail until UpdateKeyboard acquires the device
    // again.
    if (FAILED(keyboard->SetCooperativeLevel(Ov::GetWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
        Ov::Log("Failed [ Set Cooperative Level ]");
        Ov::LogNewLine();
        return false;
    }

    DIPROPDWORD prop;
    prop.diph.dwSize = sizeof(DIPROPDWORD);
    prop.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    prop.diph.dwObj = 0;
    prop.diph.dwHow = DIPH_DEVICE;
    prop.dwData = kKeyboardEvents;
    // The buffer size has to be set before Acquire, as DirectInput refuses to change it on an
    // acquired device.
    if (FAILED(keyboard->SetProperty(DIPROP_BUFFERSIZE, &prop.diph))) {
        Ov::Log("Failed [ Bad Alloc ]");
        Ov::LogNewLine();
        return false;
    }

    // A keyboard that cannot be acquired yet is acquired by the first update
    // that fails to read it.
    keyboard->Acquire();
    return true;
}

bool InitializeJoystick() {
    // This is the number of pads the joystick driver supports, not the number plugged in. It is
    // compared while still unsigned, so a huge value is capped before the cast to int.
    UINT slots = joyGetNumDevs();
    maxJoysticks = slots > (UINT)kMaxJoysticks ? kMaxJoysticks : (int)slots;
    detectedJoysticks = 0;
    for (int i = 0; i < kMaxJoysticks; ++i) {
        // The release must come before the clearing, which would otherwise wipe the only pointer
        // to the device.
        if (joysticks[i].device) ReleaseDevice(joysticks[i].device);
        std::memset(&joysticks[i], 0, sizeof joysticks[i]);
    }
    HRESULT hr = directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoystickCallback, nullptr, DIEDFL_ATTACHEDONLY);
    if (FAILED(hr)) {
        for (int i = 0; i < kMaxJoysticks; ++i)
            if (joysticks[i].device) ReleaseDevice(joysticks[i].device);
        Ov::Log("Failed [ Unconnected Joystick ]");
        Ov::LogNewLine();
        return false;
    }
    // Set-up waits until the enumeration has ended and covers just the records it filled.
    for (int i = 0; i < detectedJoysticks; ++i) SetUpJoystick(joysticks[i]);
    return true;
}

BOOL EnumJoystickCallback(const DIDEVICEINSTANCEA* instance, LPVOID) {
    // The pad block has 16 records: the enumeration ends there whatever the
    // driver's count, also when that count is 0.
    if (detectedJoysticks >= kMaxJoysticks) return DIENUM_STOP;
    Joystick& pad = joysticks[detectedJoysticks];
    IDirectInputDevice8A* device = nullptr;
    // A device that cannot be created ends the search without advancing the count. EnumDevices
    // still succeeds, so the pads found before it are set up as usual.
    if (FAILED(directInput->CreateDevice(instance->guidInstance, &device, nullptr)) || !device) {
        pad.device = nullptr;
        return DIENUM_STOP;
    }
    pad.device = device;
    ++detectedJoysticks;
    if (detectedJoysticks == maxJoysticks || detectedJoysticks == kMaxJoysticks) return DIENUM_STOP;
    return DIENUM_CONTINUE;
}

// Called for each axis object of the pad, sliders included. It turns the driver's range into the
// centre and half range that NormalizeAxis divides by.
BOOL EnumAxisCallback(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context) {
    Joystick* pad = static_cast<Joystick*>(context);
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = object->dwType;
    range.diph.dwHow = DIPH_BYID;
    if (FAILED(pad->device->GetProperty(DIPROP_RANGE, &range.diph))) {
        axisRangeFailed = true;
        return DIENUM_STOP;
    }
    // In 64 bits: the sum of two extreme bounds does not fit 32.
    int64_t centre = ((int64_t)range.lMin + range.lMax) / 2;
    // Measured from the rounded centre to the top, so the maximum maps to full scale exactly. A
    // range of 0 to 65535 gives centre 32767 and half range 32768.
    int32_t half = (int32_t)((int64_t)range.lMax - centre);
    const GUID& g = object->guidType;
    int32_t* centres = nullptr;
    int32_t* halves = nullptr;
    // Stays -1 for a slider or another kind of axis. Its range is read but not kept, and
    // UpdateJoystick leaves sliders as raw values.
    int index = -1;
    if (g == GUID_XAxis || g == GUID_YAxis || g == GUID_ZAxis) {
        centres = pad->centre;
        halves = pad->halfRange;
        index = g == GUID_XAxis ? 0 : g == GUID_YAxis ? 1 : 2;
    } else if (g == GUID_RxAxis || g == GUID_RyAxis || g == GUID_RzAxis) {
        centres = pad->rotationCentre;
        halves = pad->rotationHalfRange;
        index = g == GUID_RxAxis ? 0 : g == GUID_RyAxis ? 1 : 2;
    }
    if (index >= 0) {
        centres[index] = (int32_t)centre;
        halves[index] = half;
    }
    return DIENUM_CONTINUE;
}

// Devices go before the DirectInput object that made them, and the pad block goes last because it
// holds the pad pointers. Each pointer is tested and then nulled, so this also works after a
// partial start-up or when called twice.
void Finalize() {
    Ov::Log("*** Finalize DirectInput");
    Ov::LogNewLine();
    if (joysticks) {
        bool released = false;
        for (int i = 0; i < kMaxJoysticks; ++i) {
            if (!joysticks[i].device) continue;
            joysticks[i].device->Unacquire();
            ReleaseDevice(joysticks[i].device);
            released = true;
        }
        if (released) {
            Ov::Log("Release Joystick Device... Success");
            Ov::LogNewLine();
        }
    }
    if (keyboard) {
        keyboard->Unacquire();
        ReleaseDevice(keyboard);
        Ov::Log("Release Keyboard Device... Success");
        Ov::LogNewLine();
    }
    if (directInput) {
        directInput->Release();
        directInput = nullptr;
        Ov::Log("Release DirectInput Object... Success");
        Ov::LogNewLine();
    }
    if (joysticks) {
        // MEM_RELEASE requires a size of 0 and frees the whole block.
        VirtualFree(joysticks, 0, MEM_RELEASE);
        joysticks = nullptr;
    }
    detectedJoysticks = 0;
    // Without this, a key held at shut-down would go on reading as down in IsKeyDown.
    std::memset(keyTable, 0, sizeof keyTable);
}

// ---------------------------------------------------------------- per frame
void Update() {
    UpdateJoystick();
    UpdateKeyboard();
    FlushKeyboardBuffer();
    UpdateMouse();
}

// Maps a raw reading to -scale..scale and zeroes it inside the dead zone. With centre 32767, half
// range 32768 and scale 65535, raw 65535 gives 65535 and raw 0 gives -65533.
int NormalizeAxis(int raw, int centre, int halfRange, int scale, float deadZone) {
    // An axis without travel reads centred; the product is taken wide enough
    // for any range, and a raw value beyond the range reads as its end.
    if (halfRange == 0) return 0;
    __int128 wide = (__int128)((int64_t)raw - centre) * scale / halfRange;
    int64_t limit = scale < 0 ? -(int64_t)scale : (int64_t)scale;
    if (wide > limit) wide = limit;
    if (wide < -limit) wide = -limit;
    int v = (int)wide;
    float zone = scale * deadZone;
    int t = 0;
    // A float outside the int range cannot be cast with a defined result, so a large zone is
    // capped instead. For scale 65535 and dead zone 0.05 the zone is 3276.75 and t is 3276.
    if (zone >= 2147483647.0f)
        t = 2147483647;
    else if (zone > -2147483648.0f)
        t = (int)zone;  // NaN falls through to 0
    // Both comparisons are strict: with t at 3276, a value of 3275 becomes 0 while 3276 passes
    // unchanged. Values outside the zone are not rescaled, so the output jumps from 0 to the edge.
    if ((-t < v && v < 0) || (0 < v && v < t)) v = 0;
    return v;
}

void UpdateJoystick() {
    if (!joysticks) return;
    for (int i = 0; i < detectedJoysticks; ++i) {
        Joystick& pad = joysticks[i];
        if (!pad.device) {
            std::memset(&pad.state, 0, sizeof pad.state);
            continue;
        }
        // Devices flagged as polled do not refresh their data until Poll is called, so it has to
        // precede the read.
        if (pad.polled) pad.device->Poll();
        if (FAILED(pad.device->GetDeviceState(sizeof(OvJoystickState), &pad.state))) {
            // The pad reads as zeros for this frame even if Acquire succeeds; new data comes with
            // the next update at the earliest. Clearing keeps a button from staying held while
            // focus is away.
            pad.device->Acquire();
            std::memset(&pad.state, 0, sizeof pad.state);
            continue;
        }
        OvJoystickState& s = pad.state;
        // The six position axes are overwritten in place with values in -65535..65535. The
        // velocity, acceleration and force fields keep what the device wrote.
        s.x = NormalizeAxis(s.x, pad.centre[0], pad.halfRange[0], 65535, 0.05f);
        s.y = NormalizeAxis(s.y, pad.centre[1], pad.halfRange[1], 65535, 0.05f);
        s.z = NormalizeAxis(s.z, pad.centre[2], pad.halfRange[2], 65535, 0.05f);
        s.rx = NormalizeAxis(s.rx, pad.rotationCentre[0], pad.rotationHalfRange[0], 65535, 0.05f);
        s.ry = NormalizeAxis(s.ry, pad.rotationCentre[1], pad.rotationHalfRange[1], 65535, 0.05f);
        s.rz = NormalizeAxis(s.rz, pad.rotationCentre[2], pad.rotationHalfRange[2], 65535, 0.05f);
        for (int h = 0; h < 4; ++h) {
            uint32_t raw = (uint32_t)s.pov[h];
            // Hats report hundredths of a degree, so 31500 becomes 315. Only the low word is
            // tested for centred, since some drivers report 65535 and others -1.
            s.pov[h] = (raw & 0xFFFF) == 0xFFFF ? -1 : (int32_t)(raw / 100);
        }
        for (int b = 0; b < 16; ++b) s.button[b] = (s.button[b] & 0x80) ? 1 : 0;
    }
}

void UpdateKeyboard() {
    if (!keyboard) {
        std::memset(keyTable, 0, sizeof keyTable);
        return;
    }
    if (FAILED(keyboard->GetDeviceState(sizeof keyTable, keyTable))) {
        keyboard->Acquire();
        std::memset(keyTable, 0, sizeof keyTable);
        return;
    }
    // DirectInput marks a pressed key in the high bit of its byte; the table is reduced to the 0
    // or 1 that IsKeyDown expects.
    for (uint8_t& k : keyTable) k = (k & 0x80) ? 1 : 0;
}

// Takes waiting events out of the device's buffer, up to 32 a call; the key table comes from
// GetDeviceState instead. A failed read acquires the keyboard again.
void FlushKeyboardBuffer() {
    if (!keyboard) return;
    DWORD count = kKeyboardEvents;
    if (FAILED(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), keyboardEvents, &count, 0))) keyboard->Acquire();
}

void UpdateMouse() {
    static const int buttons[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    for (int i = 0; i < 3; ++i) {
        uint8_t down = (GetKeyState(buttons[i]) & 0x80) ? 1 : 0;
        // Bit 1 is the button now and bit 0 is the button last frame: 2 means just pressed, 3
        // held, 1 just released and 0 up. It must be computed before the next line overwrites the
        // old value.
        mouse.buttonState[i] = (down ? 2 : 0) + (mouse.button[i] == 1 ? 1 : 0);
        mouse.button[i] = down;
    }
    POINT pos{0, 0};
    GetCursorPos(&pos);
    // The position is relative to the window's client area, so it can be negative or beyond the
    // client size when the cursor is outside.
    ScreenToClient(Ov::GetWindow(), &pos);
    mouse.x = pos.x;
    mouse.y = pos.y;
}

// ---------------------------------------------------------------- queries
bool IsKeyDown(int scanCode) {
    if (scanCode < 0 || scanCode > 255) return false;
    return keyTable[scanCode] == 1;
}

void GetMouseState(OvMouseState* out) {
    if (out) *out = mouse;
}

// A pad number out of range, or a call while there is no pad block, gives a cleared state and
// false. For a valid number the record is copied even without a device, and the result tells
// whether the pad has one.
bool GetJoystickState(int pad, OvJoystickState* out) {
    if (pad < 0 || pad >= kMaxJoysticks || !joysticks) {
        if (out) std::memset(out, 0, sizeof *out);
        return false;
    }
    if (out) *out = joysticks[pad].state;
    return joysticks[pad].device != nullptr;
}

}  // namespace OvInput
