// The SDL host's keyboard, mouse and pads. Keys are read by scan code and
// mapped to keyboard scan codes by position. Pads are SDL joysticks: those
// SDL knows as game controllers are laid out as a two-stick pad (left stick
// X/Y, right stick Rx/Ry, both triggers on Z, the d-pad as hat 0), the others
// axis by axis. Every axis reports 0 to 65535 and rests at its centre:
// triggers and other axes that rest at one end of their travel are folded
// onto the upper half, so an idle pad never reads as pushed.
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/dinput8/dinput8.h"
#include "platform/host/input.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/win32/internal.h"

namespace {

// Keyboard, mouse and cursor reads are snapshots of SDL's own state, and stay empty until SDL
// video has been started. Pads take two steps: AttachedPads opens each new device through
// OpenDevice and keeps it in g_pads, then ReadPad looks the id up there, so an id means nothing
// before AttachedPads has returned it. OpenDevice settles once how a pad is laid out, and
// ReadController or ReadJoystick must fill a reading to match that description. A null joystick
// handle marks an entry as closed, whether OnEvent or ReadPad noticed the unplugging.
struct ScancodeDik {
    SDL_Scancode sc;
    int dik;
};

// Several scan codes may share one DIK code: PRINTSCREEN and SYSREQ both give DIK_SYSRQ. A scan
// code left out of the table maps to 0, which the readers take as no key.
const ScancodeDik kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3}, {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6}, {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9}, {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS}, {SDL_SCANCODE_EQUALS, DIK_EQUALS}, {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O}, {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D}, {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H}, {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH}, {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C}, {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD}, {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT}, {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3}, {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6}, {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9}, {SDL_SCANCODE_F10, DIK_F10}, {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12}, {SDL_SCANCODE_F13, DIK_F13}, {SDL_SCANCODE_F14, DIK_F14},
    {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8}, {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4}, {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2}, {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    // Japanese and Brazilian keys.
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA}, {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN}, {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    // Extended keys.
    {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK}, {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_MUTE, DIK_MUTE}, {SDL_SCANCODE_AUDIOMUTE, DIK_MUTE}, {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR},
    {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE}, {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP},
    {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN}, {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
    {SDL_SCANCODE_AC_HOME, DIK_WEBHOME}, {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_SYSREQ, DIK_SYSRQ}, {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE}, {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR}, {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN}, {SDL_SCANCODE_RGUI, DIK_RWIN}, {SDL_SCANCODE_APPLICATION, DIK_APPS},
    {SDL_SCANCODE_POWER, DIK_POWER}, {SDL_SCANCODE_SLEEP, DIK_SLEEP},
    {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH}, {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES},
    {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH}, {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP},
    {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD}, {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
    {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER}, {SDL_SCANCODE_MAIL, DIK_MAIL},
    {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
};

struct KeyMap {
    // Indexed by scan code, so a lookup needs no search of the table. The zero fill matters,
    // because 0 is the mark for an unmapped key; each DIK code has to fit in one byte.
    uint8_t dik[SDL_NUM_SCANCODES] = {};
    KeyMap() {
        for (const ScancodeDik& e : kKeyTable) dik[e.sc] = (uint8_t)e.dik;
    }
};

// The map is built on the first call and shared, unchanged, by later ones.
const KeyMap& Keys() {
    static const KeyMap map;
    return map;
}

// ---------------------------------------------------------------- pads
enum Fold { kCentred, kRestsLow, kRestsHigh };

// Copies of an OpenPad share the same SDL handles and nothing closes them on destruction; ClosePad
// has to be called on the entry in g_pads. When controller is set, joystick is borrowed from it
// and must not be closed by itself.
struct OpenPad {
    // SDL's instance id, which stays with one connection of a device, unlike the device index,
    // which shifts as pads come and go.
    SDL_JoystickID id;
    SDL_Joystick* joystick;
    SDL_GameController* controller;  // null for a plain joystick
    host::PadDescription desc;
    Fold fold[host::kPadAxes];
    // The SDL axis to read for each reported axis, or -1 where there is none. A controller leaves
    // these at -1, since ReadController names its axes itself.
    int sdlAxis[host::kPadAxes];
};

// Entries are closed but not erased, so a search must check the joystick handle as well as the id.
std::vector<OpenPad> g_pads;
bool g_listening = false;

// Closing the controller also releases its joystick, hence one call or the other. Clearing both
// handles makes a second call harmless, as when a removal event arrives after ReadPad has already
// closed the pad.
void ClosePad(OpenPad& p) {
    if (p.controller)
        SDL_GameControllerClose(p.controller);
    else if (p.joystick)
        SDL_JoystickClose(p.joystick);
    p.controller = nullptr;
    p.joystick = nullptr;
}

// A pad that is unplugged keeps its number on the other side; here its
// handle is closed so its reads fail.
void OnEvent(const SDL_Event& ev) {
    // Only for removal does jdevice.which hold an instance id; for an added device it is a device
    // index and could match the wrong pad.
    if (ev.type != SDL_JOYDEVICEREMOVED) return;
    for (OpenPad& p : g_pads)
        if (p.id == ev.jdevice.which) ClosePad(p);
}

// Shifts SDL's signed range to start at zero: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
int32_t Device(int sdlValue) { return (int32_t)sdlValue + 32768; }

// Halves the travel and lays it above the centre. For kRestsLow, -32768 (idle) gives 32768 and
// 32767 gives 32768 + 65535 / 2 = 65535; kRestsHigh mirrors this, so 32767 is the idle end.
int32_t Folded(int sdlValue, Fold fold) {
    switch (fold) {
        case kRestsLow: return 32768 + (sdlValue + 32768) / 2;
        case kRestsHigh: return 32768 + (32767 - sdlValue) / 2;
        default: return Device(sdlValue);
    }
}

// Angles are hundredths of a degree clockwise from up. The all-ones value means centred, and also
// covers combinations that are no direction, such as up and down together from a d-pad read as
// four buttons.
uint32_t HatAngle(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

// The index is good only until SDL's device list changes, so it is used at once and the instance
// id is kept instead. *out is written only on success.
bool OpenDevice(int index, OpenPad* out) {
    OpenPad p{};
    p.id = SDL_JoystickGetDeviceInstanceID(index);
    if (SDL_IsGameController(index)) {
        p.controller = SDL_GameControllerOpen(index);
        if (p.controller) p.joystick = SDL_GameControllerGetJoystick(p.controller);
    }
    // A recognised controller that yields no joystick is tried as a plain one; the null controller
    // then sends its reads to ReadJoystick.
    if (!p.joystick) {
        p.controller = nullptr;
        p.joystick = SDL_JoystickOpen(index);
    }
    if (!p.joystick) return false;
    host::PadDescription& d = p.desc;
    d.id = (uint32_t)p.id;
    const char* name = SDL_JoystickName(p.joystick);
    d.name = name ? name : "Game Controller";
    for (int a = 0; a < host::kPadAxes; ++a) {
        d.rangeMin[a] = 0;
        d.rangeMax[a] = 65535;
        p.fold[a] = kCentred;
        p.sdlAxis[a] = -1;
    }
    if (p.controller) {
        // Bits 0 to 4 stand for axis[0] to axis[4]. This mask, the single hat and the 16 buttons
        // must agree with what ReadController fills.
        d.axisMask = 0x1F;  // X, Y, Z (triggers), Rx, Ry
        d.povs = 1;
        d.buttons = 16;
        d.forceFeedback = SDL_GameControllerHasRumble(p.controller) == SDL_TRUE;
    } else {
        int axes = SDL_JoystickNumAxes(p.joystick);
        if (axes > host::kPadAxes) axes = host::kPadAxes;
        for (int a = 0; a < axes; ++a) {
            d.axisMask |= 1u << a;
            p.sdlAxis[a] = a;
            // Where the axis rests: as SDL first saw it, else (not for the
            // stick's X and Y, which always rest centred) where it is now.
            Sint16 rest = 0;
            // An initial state near the middle proves little, as SDL may not have seen the axis
            // move yet, so axes from 2 up are sampled again. An axis first seen at 0 but now at
            // -32768 is thus taken to rest low.
            if (!SDL_JoystickGetAxisInitialState(p.joystick, a, &rest) || (rest > -16384 && rest < 16384))
                rest = a >= 2 ? SDL_JoystickGetAxis(p.joystick, a) : 0;
            // Half the travel towards an end is the limit: a rest of -20000 folds as kRestsLow,
            // while 5000 stays centred. The choice holds for as long as the pad is open.
            if (rest <= -16384) p.fold[a] = kRestsLow;
            if (rest >= 16384) p.fold[a] = kRestsHigh;
        }
        int hats = SDL_JoystickNumHats(p.joystick);
        // SDL answers a negative count on failure, which becomes none. The upper limit matters
        // because ReadJoystick trusts these counts as loop bounds when it writes into the reading.
        d.povs = hats < 0 ? 0 : hats > host::kPadPovs ? host::kPadPovs : hats;
        int buttons = SDL_JoystickNumButtons(p.joystick);
        d.buttons = buttons < 0 ? 0 : buttons > host::kPadButtons ? host::kPadButtons : buttons;
        d.forceFeedback = SDL_JoystickHasRumble(p.joystick) == SDL_TRUE;
    }
    *out = p;
    return true;
}

// Fills only what OpenDevice described for a controller; the other fields keep the defaults
// ReadPad has just set.
void ReadController(SDL_GameController* c, host::PadReading* r) {
    r->axis[0] = Device(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    r->axis[1] = Device(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    // Both triggers share one axis and pull opposite ways: left fully pressed gives 65535, right
    // fully pressed gives 1, and both together cancel to 32768. The sum is made in an int, so it
    // cannot wrap before the clamp.
    int z = 32768 + SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) -
            SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    r->axis[2] = z < 0 ? 0 : z > 65535 ? 65535 : z;
    r->axis[3] = Device(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
    r->axis[4] = Device(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    // The place in this array is the button number the caller sees, so reordering it renumbers the
    // buttons.
    static const SDL_GameControllerButton order[16] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,     SDL_CONTROLLER_BUTTON_MISC1,
        SDL_CONTROLLER_BUTTON_PADDLE1,   SDL_CONTROLLER_BUTTON_PADDLE2,    SDL_CONTROLLER_BUTTON_PADDLE3,
        SDL_CONTROLLER_BUTTON_PADDLE4};
    for (int b = 0; b < 16; ++b) r->button[b] = SDL_GameControllerGetButton(c, order[b]) ? 0x80 : 0;
    // SDL's diagonals are the OR of two directions, so up and right held together become
    // SDL_HAT_RIGHTUP and then 4500.
    Uint8 hat = SDL_HAT_CENTERED;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
    r->pov[0] = HatAngle(hat);
}

// Axes the device lacks are skipped and keep their default from ReadPad.
void ReadJoystick(const OpenPad& p, host::PadReading* r) {
    for (int a = 0; a < host::kPadAxes; ++a)
        if (p.sdlAxis[a] >= 0) r->axis[a] = Folded(SDL_JoystickGetAxis(p.joystick, p.sdlAxis[a]), p.fold[a]);
    for (int h = 0; h < p.desc.povs; ++h) r->pov[h] = HatAngle(SDL_JoystickGetHat(p.joystick, h));
    for (int b = 0; b < p.desc.buttons; ++b) r->button[b] = SDL_JoystickGetButton(p.joystick, b) ? 0x80 : 0;
}

}  // namespace

namespace sdlinput {

// Gives 0 both for a number outside SDL's range and for a key with no DIK code.
int DikOfScancode(int sc) {
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return 0;
    return Keys().dik[sc];
}

}  // namespace sdlinput

namespace host {

void ReadKeyboard(uint8_t keys[256]) {
    // Cleared first, so each early return below reports no key held.
    for (int i = 0; i < 256; ++i) keys[i] = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    int count = 0;
    // The array belongs to SDL and changes as events are pumped; nothing is pumped here, so the
    // keys are as of the last pump.
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return;
    if (count > SDL_NUM_SCANCODES) count = SDL_NUM_SCANCODES;
    const KeyMap& map = Keys();
    // Entries are only ever set in this loop, so when two scan codes share a DIK code, either one
    // held is enough. Unmapped keys are skipped, which keeps keys[0] at zero.
    for (int sc = 0; sc < count; ++sc)
        if (state[sc] && map.dik[sc]) keys[map.dik[sc]] = 0x80;
}

unsigned MouseButtons() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    // The bits are rearranged: SDL orders its mask left, middle, right, while the result is left
    // 1, right 2, middle 4. The right button alone arrives as 4 and leaves as 2.
    return ((b & SDL_BUTTON_LMASK) ? 1u : 0u) | ((b & SDL_BUTTON_RMASK) ? 2u : 0u) |
           ((b & SDL_BUTTON_MMASK) ? 4u : 0u);
}

// Where the window system put the window may differ from where this
// platform placed it; the cursor is taken relative to the real window and
// given back relative to the platform's client area, so client coordinates
// come out right.
void CursorPosition(int* x, int* y) {
    *x = 0;
    *y = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    *x = gx;
    *y = gy;
    SDL_Window* w = sdlhost::Window();
    int cx, cy, cw, ch;
    // With the platform's client area at (100, 100), the real window at (130, 120) and the cursor
    // at (150, 150), the result is (120, 130), which is (20, 30) inside either one. Without a
    // window or client area the raw desktop position stands.
    if (w && platform::ClientRectOnScreen(platform::MainWindow(), &cx, &cy, &cw, &ch)) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w, &wx, &wy);
        *x = cx + (gx - wx);
        *y = cy + (gy - wy);
    }
}

// Pads already open are reused, so repeated calls keep their handles and fold choices. The list is
// empty when SDL's joystick support cannot start.
std::vector<PadDescription> AttachedPads() {
    std::vector<PadDescription> out;
    // SDL would drop pad input while its window lacks the keyboard focus;
    // the foreground rule is this platform's own, so SDL reports always.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!sdlhost::Start(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER)) return out;
    // Registered once, since this function may be called many times. The flag is set only after a
    // successful start, so a failed call leaves it for a later one.
    if (!g_listening) {
        sdlhost::AddEventListener(OnEvent);
        g_listening = true;
    }
    // Lets SDL notice pads plugged in or removed before they are counted.
    SDL_JoystickUpdate();
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        // A negative id means the device went away after the count was taken.
        if (id < 0) continue;
        OpenPad* found = nullptr;
        for (OpenPad& p : g_pads)
            if (p.id == id && p.joystick) found = &p;
        if (!found) {
            OpenPad p;
            // A pad that will not open is left out of this list and tried again on the next call.
            if (!OpenDevice(i, &p)) continue;
            g_pads.push_back(p);
            // Taken after push_back, which may move the entries; the pointer is not kept past this
            // turn of the loop.
            found = &g_pads.back();
        }
        out.push_back(found->desc);
    }
    return out;
}

// Gives false for an unknown, closed or unplugged pad and leaves *reading as it was.
bool ReadPad(uint32_t id, PadReading* reading) {
    for (OpenPad& p : g_pads) {
        if ((uint32_t)p.id != id || !p.joystick) continue;
        // Polls the devices now, so the values are fresh even if no events have been pumped.
        SDL_JoystickUpdate();
        // The handle can outlive the device, so attachment is checked before reading; closing here
        // makes later reads fail without waiting for the removal event.
        if (!SDL_JoystickGetAttached(p.joystick)) {
            ClosePad(p);
            return false;
        }
        *reading = PadReading();
        if (p.controller)
            ReadController(p.controller, reading);
        else
            ReadJoystick(p, reading);
        return true;
    }
    return false;
}

// A fixed number, whatever is attached; it does not limit g_pads.
unsigned JoystickSlots() { return 16; }

}  // namespace host
