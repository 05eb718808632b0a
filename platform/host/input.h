// The machine's keyboard, mouse and game pads, as the platform layer's input
// devices read them. Implemented by host/sdl/input.cpp and
// host/headless/input.cpp. Nothing above platform/ includes this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// ---------------------------------------------------------------- keyboard
// Fills keys[256], indexed by keyboard scan code (DIK_ codes), with 0x80 for
// every key held down and 0 for the others.
void ReadKeyboard(uint8_t keys[256]);

// ---------------------------------------------------------------- mouse
// Bit 0 left, bit 1 right, bit 2 middle button held.
unsigned MouseButtons();
// The cursor in screen pixels of this platform's desktop.
void CursorPosition(int* x, int* y);

// ---------------------------------------------------------------- pads
// Axes of a pad in the order of a pad record: X, Y, Z, Rx, Ry, Rz and two
// sliders.
constexpr int kPadAxes = 8;
constexpr int kPadPovs = 4;
constexpr int kPadButtons = 32;

struct PadDescription {
    uint32_t id = 0;        // stays the same while the pad is attached
    std::string name;
    unsigned axisMask = 0;  // bit i: axis i exists
    int32_t rangeMin[kPadAxes] = {};  // each axis reports values in [min, max]
    int32_t rangeMax[kPadAxes] = {};
    int povs = 0;           // 0 to 4 hats
    int buttons = 0;        // 0 to 32 buttons
    bool polled = false;         // must be polled before each read
    bool forceFeedback = false;  // can rumble
};

struct PadReading {
    int32_t axis[kPadAxes] = {};
    // Hundredths of a degree clockwise from up, or 0xFFFFFFFF when centred.
    uint32_t pov[kPadPovs] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint8_t button[kPadButtons] = {};  // 0x80 while held
};

// The pads attached now, in a fixed order.
std::vector<PadDescription> AttachedPads();
// Reads the pad with the given id; false when it is gone.
bool ReadPad(uint32_t id, PadReading* reading);
// How many joysticks the system's joystick driver supports.
unsigned JoystickSlots();

}  // namespace host

// ---------------------------------------------------------------- SDL host only
namespace sdlinput {
// The keyboard scan code (DIK_ code) of the key at an SDL scan code's
// position, or 0 for a key that has none.
int DikOfScancode(int sdlScancode);
}  // namespace sdlinput
