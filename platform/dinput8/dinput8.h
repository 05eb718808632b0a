// DirectInput 8 on this platform: the DirectInput object, the system keyboard
// and game controllers as devices with custom data formats, polling and
// device state. Only what the framework calls is declared. The devices read
// the machine through platform/host/input.h; the behaviour the framework
// relies on lives in dinput8.cpp.
#pragma once

#include "platform/win32/win32.h"

#ifndef CLSCTX_INPROC_HANDLER
#define CLSCTX_INPROC_HANDLER 0x2
#endif
#ifndef CLSCTX_LOCAL_SERVER
#define CLSCTX_LOCAL_SERVER 0x4
#endif

// ---------------------------------------------------------------- class, interface and object ids
inline constexpr CLSID CLSID_DirectInput8 = {0x4f7d1a01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x00, 0x01}};
inline constexpr IID IID_IDirectInput8A = {0x4f7d1a02, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x00, 0x02}};
inline constexpr GUID GUID_SysKeyboard = {0x4f7d1a03, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x00, 0x03}};

// Object types of a data format.
inline constexpr GUID GUID_XAxis = {0x4f7d1b01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x01}};
// Format entries hold the address of one of these ids, so they need static storage; inline gives
// each a single address across all source files that include the header.
inline constexpr GUID GUID_YAxis = {0x4f7d1b02, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x02}};
inline constexpr GUID GUID_ZAxis = {0x4f7d1b03, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x03}};
inline constexpr GUID GUID_RxAxis = {0x4f7d1b04, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x04}};
inline constexpr GUID GUID_RyAxis = {0x4f7d1b05, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x05}};
inline constexpr GUID GUID_RzAxis = {0x4f7d1b06, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x06}};
inline constexpr GUID GUID_Slider = {0x4f7d1b07, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x07}};
inline constexpr GUID GUID_POV = {0x4f7d1b08, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x08}};
inline constexpr GUID GUID_Button = {0x4f7d1b09, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x09}};
inline constexpr GUID GUID_Key = {0x4f7d1b0a, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x01, 0x0a}};

// Device properties.
inline constexpr GUID DIPROP_BUFFERSIZE = {0x4f7d1c01, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x02, 0x01}};
inline constexpr GUID DIPROP_RANGE = {0x4f7d1c02, 0x6b21, 0x4c0e, {0x9a, 0x10, 0x44, 0x69, 0x38, 0x00, 0x02, 0x02}};

#define DIRECTINPUT_VERSION 0x0800

// ---------------------------------------------------------------- results
#define DI_OK S_OK
// This and DI_BUFFEROVERFLOW are both S_FALSE, which SUCCEEDED accepts. Only the method that
// returned the value tells them apart, and a caller that cares must compare with DI_OK instead of
// testing for failure.
#define DI_NOEFFECT S_FALSE
#define DI_BUFFEROVERFLOW S_FALSE
#define DIERR_GENERIC E_FAIL
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_UNSUPPORTED ((HRESULT)0x80004001)
// The 0x8007 codes wrap a Win32 error number in the low 16 bits: 0x15 is 21, ERROR_NOT_READY, and
// 0x80070005 below has the same value as E_ACCESSDENIED. Comparing with the bare Win32 number
// would not match.
#define DIERR_NOTINITIALIZED ((HRESULT)0x80070015)
#define DIERR_ALREADYINITIALIZED ((HRESULT)0x800704DF)
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047E)
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481)
#define DIERR_DEVICENOTREG REGDB_E_CLASSNOTREG
#define DIERR_OBJECTNOTFOUND ((HRESULT)0x80070002)
#define DIERR_INPUTLOST ((HRESULT)0x8007001E)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000C)
#define DIERR_ACQUIRED ((HRESULT)0x800700AA)
#define DIERR_OTHERAPPHASPRIO ((HRESULT)0x80070005)
#define DIERR_NOTBUFFERED ((HRESULT)0x80040207)

// ---------------------------------------------------------------- constants
#define DI8DEVCLASS_ALL 0
#define DI8DEVCLASS_GAMECTRL 4
#define DIEDFL_ALLDEVICES 0x00000000
#define DIEDFL_ATTACHEDONLY 0x00000001
#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008

// Object types: the low byte is the kind, bits 8 to 23 the instance number.
#define DIDFT_ALL 0x00000000
#define DIDFT_RELAXIS 0x00000001
#define DIDFT_ABSAXIS 0x00000002
// Both axis bits together, so a test with & accepts a relative or an absolute axis; DIDFT_BUTTON
// joins its two kinds the same way.
#define DIDFT_AXIS 0x00000003
#define DIDFT_PSHBUTTON 0x00000004
#define DIDFT_TGLBUTTON 0x00000008
#define DIDFT_BUTTON 0x0000000C
#define DIDFT_POV 0x00000010
#define DIDFT_ANYINSTANCE 0x00FFFF00
#define DIDFT_INSTANCEMASK DIDFT_ANYINSTANCE
// The WORD cast drops anything above 16 bits before the shift, so an oversized number cannot reach
// DIDFT_OPTIONAL. Button 3 becomes 0x300, and with DIDFT_PSHBUTTON 0x304.
#define DIDFT_MAKEINSTANCE(n) ((DWORD)((WORD)(n)) << 8)
// The cast after the shift removes what is left of DIDFT_OPTIONAL: 0x80000304 shifts to 0x800003
// and yields instance 3.
#define DIDFT_GETINSTANCE(n) ((WORD)((n) >> 8))
#define DIDFT_GETTYPE(n) ((n) & 0xFF)
#define DIDFT_OPTIONAL 0x80000000

// These bits run the other way from the object types: absolute is 1 here but 2 in DIDFT_ABSAXIS,
// so the two sets cannot be interchanged.
#define DIDF_ABSAXIS 0x00000001
#define DIDF_RELAXIS 0x00000002

// Aspects are numbers in a four-bit field, not separate flags: DIDOI_ASPECTACCEL equals position |
// velocity. Mask with DIDOI_ASPECTMASK and compare the result; testing single bits would mistake
// acceleration for position.
#define DIDOI_ASPECTPOSITION 0x00000100
#define DIDOI_ASPECTVELOCITY 0x00000200
#define DIDOI_ASPECTACCEL 0x00000300
#define DIDOI_ASPECTFORCE 0x00000400
#define DIDOI_ASPECTMASK 0x00000F00

// These select how DIPROPHEADER::dwObj is read: as the whole device, where it is 0, as an offset
// in the data format, or as an object type with its instance.
#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1
#define DIPH_BYID 2

#define DIDC_ATTACHED 0x00000001
#define DIDC_POLLEDDEVICE 0x00000002
#define DIDC_EMULATED 0x00000004
#define DIDC_FORCEFEEDBACK 0x00000100
#define DIDC_POLLEDDATAFORMAT 0x00008000

#define DI8DEVTYPE_KEYBOARD 0x13
#define DI8DEVTYPE_GAMEPAD 0x15

// ---------------------------------------------------------------- records
struct DIOBJECTDATAFORMAT {
    const GUID* pguid;  // null: any object of the kind
    DWORD dwOfs;        // where its value goes in the device state
    DWORD dwType;       // kind, instance and DIDFT_OPTIONAL
    DWORD dwFlags;      // aspect
};

// Maps device objects into the caller's state block: each of the dwNumObjs entries at rgodf names
// an object and its offset. Two 4-byte axes at 0 and 4 and five one-byte buttons from 8 end at 13,
// so dwDataSize must be rounded up to 16.
struct DIDATAFORMAT {
    DWORD dwSize;      // sizeof(DIDATAFORMAT)
    DWORD dwObjSize;   // sizeof(DIOBJECTDATAFORMAT)
    DWORD dwFlags;     // DIDF_ABSAXIS or DIDF_RELAXIS
    DWORD dwDataSize;  // bytes of device state, a multiple of 4
    DWORD dwNumObjs;
    DIOBJECTDATAFORMAT* rgodf;
};

// Common start of the property records. dwSize is the size of the whole record and dwHeaderSize
// that of this part: for a DIPROPDWORD, 20 and 16 bytes.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

// The header must stay the first member: GetProperty and SetProperty take only its address, and
// the value behind it is reached by casting back to the record type that the property id implies.
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    // Packed like DIOBJECTDATAFORMAT::dwType, so DIDFT_GETTYPE and DIDFT_GETINSTANCE take it apart
    // and it can serve as dwObj with DIPH_BYID.
    DWORD dwType;
    DWORD dwFlags;
    char tszName[MAX_PATH];
};

struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    uintptr_t uAppData;
};

typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, LPVOID context);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKA)(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context);

// ---------------------------------------------------------------- interfaces
struct IDirectInputDevice8A {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD flags) = 0;
    virtual HRESULT GetProperty(REFGUID property, DIPROPHEADER* header) = 0;
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    // Data format and cooperative level are set first, since DirectInput refuses to change them on
    // an acquired device.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // size must match the dwDataSize of the current format. For polled devices call Poll first, or
    // the state may be stale.
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
    // On entry inOut holds the capacity of data in records, on return the number delivered. It
    // needs a non-zero DIPROP_BUFFERSIZE, also counted in records; otherwise DirectInput reports
    // DIERR_NOTBUFFERED.
    virtual HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    virtual HRESULT Poll() = 0;

protected:
    // Protected and non-virtual, so deleting through an interface pointer does not compile;
    // clients give up their reference with Release.
    ~IDirectInputDevice8A() = default;
};

struct IDirectInput8A {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Initialize(HINSTANCE instance, DWORD version) = 0;
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, void* outer) = 0;
    virtual HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, LPVOID context, DWORD flags) = 0;

protected:
    ~IDirectInput8A() = default;
};

typedef IDirectInput8A* LPDIRECTINPUT8A;
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;

// ---------------------------------------------------------------- keyboard scan codes
// The set-1 scan codes of the keys, by their position on a 106/101-key board.
#define DIK_ESCAPE 0x01
#define DIK_1 0x02
#define DIK_2 0x03
#define DIK_3 0x04
#define DIK_4 0x05
#define DIK_5 0x06
#define DIK_6 0x07
#define DIK_7 0x08
#define DIK_8 0x09
#define DIK_9 0x0A
// The digit row ends with zero: 1 to 9 have the code digit + 1, but 0 is 0x0B, so it needs its own
// case when mapping characters.
#define DIK_0 0x0B
#define DIK_MINUS 0x0C
#define DIK_EQUALS 0x0D
#define DIK_BACK 0x0E
#define DIK_TAB 0x0F
// Letters follow the keyboard rows, not the alphabet: A is 0x1E and B is 0x30, so a code cannot be
// computed from a letter.
#define DIK_Q 0x10
#define DIK_W 0x11
#define DIK_E 0x12
#define DIK_R 0x13
#define DIK_T 0x14
#define DIK_Y 0x15
#define DIK_U 0x16
#define DIK_I 0x17
#define DIK_O 0x18
#define DIK_P 0x19
#define DIK_LBRACKET 0x1A
#define DIK_RBRACKET 0x1B
#define DIK_RETURN 0x1C
#define DIK_LCONTROL 0x1D
#define DIK_A 0x1E
#define DIK_S 0x1F
#define DIK_D 0x20
#define DIK_F 0x21
#define DIK_G 0x22
#define DIK_H 0x23
#define DIK_J 0x24
#define DIK_K 0x25
#define DIK_L 0x26
#define DIK_SEMICOLON 0x27
#define DIK_APOSTROPHE 0x28
#define DIK_GRAVE 0x29
#define DIK_LSHIFT 0x2A
#define DIK_BACKSLASH 0x2B
#define DIK_Z 0x2C
#define DIK_X 0x2D
#define DIK_C 0x2E
#define DIK_V 0x2F
#define DIK_B 0x30
#define DIK_N 0x31
#define DIK_M 0x32
#define DIK_COMMA 0x33
#define DIK_PERIOD 0x34
#define DIK_SLASH 0x35
#define DIK_RSHIFT 0x36
#define DIK_MULTIPLY 0x37
#define DIK_LMENU 0x38
#define DIK_SPACE 0x39
#define DIK_CAPITAL 0x3A
#define DIK_F1 0x3B
#define DIK_F2 0x3C
#define DIK_F3 0x3D
#define DIK_F4 0x3E
#define DIK_F5 0x3F
#define DIK_F6 0x40
#define DIK_F7 0x41
#define DIK_F8 0x42
#define DIK_F9 0x43
#define DIK_F10 0x44
#define DIK_NUMLOCK 0x45
#define DIK_SCROLL 0x46
#define DIK_NUMPAD7 0x47
#define DIK_NUMPAD8 0x48
#define DIK_NUMPAD9 0x49
#define DIK_SUBTRACT 0x4A
#define DIK_NUMPAD4 0x4B
#define DIK_NUMPAD5 0x4C
#define DIK_NUMPAD6 0x4D
#define DIK_ADD 0x4E
#define DIK_NUMPAD1 0x4F
#define DIK_NUMPAD2 0x50
#define DIK_NUMPAD3 0x51
#define DIK_NUMPAD0 0x52
#define DIK_DECIMAL 0x53
#define DIK_OEM_102 0x56
// F1 to F10 are consecutive, but F11 jumps from 0x44 to 0x57 and F13 to 0x64; arithmetic from
// DIK_F1 works only up to F10.
#define DIK_F11 0x57
#define DIK_F12 0x58
#define DIK_F13 0x64
#define DIK_F14 0x65
#define DIK_F15 0x66
#define DIK_KANA 0x70
#define DIK_ABNT_C1 0x73
#define DIK_CONVERT 0x79
#define DIK_NOCONVERT 0x7B
#define DIK_YEN 0x7D
#define DIK_ABNT_C2 0x7E
#define DIK_NUMPADEQUALS 0x8D
#define DIK_PREVTRACK 0x90
#define DIK_AT 0x91
#define DIK_COLON 0x92
#define DIK_UNDERLINE 0x93
#define DIK_KANJI 0x94
#define DIK_STOP 0x95
#define DIK_AX 0x96
#define DIK_UNLABELED 0x97
#define DIK_NEXTTRACK 0x99
// Keys sent with the extended prefix have bit 7 set on the base code: Enter, 0x1C, becomes 0x9C
// here, and numpad 8, 0x48, becomes DIK_UP, 0xC8. A key table therefore needs 256 entries.
#define DIK_NUMPADENTER 0x9C
#define DIK_RCONTROL 0x9D
#define DIK_MUTE 0xA0
#define DIK_CALCULATOR 0xA1
#define DIK_PLAYPAUSE 0xA2
#define DIK_MEDIASTOP 0xA4
#define DIK_VOLUMEDOWN 0xAE
#define DIK_VOLUMEUP 0xB0
#define DIK_WEBHOME 0xB2
#define DIK_NUMPADCOMMA 0xB3
#define DIK_DIVIDE 0xB5
#define DIK_SYSRQ 0xB7
#define DIK_RMENU 0xB8
#define DIK_PAUSE 0xC5
#define DIK_HOME 0xC7
#define DIK_UP 0xC8
#define DIK_PRIOR 0xC9
#define DIK_LEFT 0xCB
#define DIK_RIGHT 0xCD
#define DIK_END 0xCF
#define DIK_DOWN 0xD0
#define DIK_NEXT 0xD1
#define DIK_INSERT 0xD2
#define DIK_DELETE 0xD3
#define DIK_LWIN 0xDB
#define DIK_RWIN 0xDC
#define DIK_APPS 0xDD
#define DIK_POWER 0xDE
#define DIK_SLEEP 0xDF
#define DIK_WAKE 0xE3
#define DIK_WEBSEARCH 0xE5
#define DIK_WEBFAVORITES 0xE6
#define DIK_WEBREFRESH 0xE7
#define DIK_WEBSTOP 0xE8
#define DIK_WEBFORWARD 0xE9
#define DIK_WEBBACK 0xEA
#define DIK_MYCOMPUTER 0xEB
#define DIK_MAIL 0xEC
#define DIK_MEDIASELECT 0xED

// ---------------------------------------------------------------- used by CoCreateInstance
namespace platform {
HRESULT CreateDirectInput8(REFIID iid, void** object);
}  // namespace platform
