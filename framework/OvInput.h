// The input module: the DirectInput keyboard, up to 16 game pads and the
// mouse, sampled once per frame by Update; queries read the sampled state.
#pragma once

#include <cstdint>

#include "platform/dinput8/dinput8.h"

// The mouse as the last update saw it.
struct OvMouseState {
    int32_t x;             // client pixels of the main window, not clamped
    int32_t y;
    int32_t reserved;      // always 0
    uint8_t button[3];     // left, right, middle: 1 while down
    uint8_t reserved2[3];  // always 0
    int32_t buttonState[3];  // 0 up, 1 released, 2 pressed, 3 held
};

// One pad's state; also the 136-byte record the pad data format fills.
struct OvJoystickState {
    int32_t x, y, z;     // position axes, normalised to about -65535..65535
    int32_t rx, ry, rz;  // rotation axes, likewise
    int32_t velocity[6];
    int32_t acceleration[6];
    int32_t force[6];
    int32_t slider[2];
    int32_t pov[4];       // whole degrees 0..359, or -1 when centred
    uint8_t button[16];   // 1 while down
};
static_assert(sizeof(OvJoystickState) == 136, "the pad data format fills 136 bytes");

namespace OvInput {

constexpr int kMaxJoysticks = 16;

struct Joystick {
    OvJoystickState state;
    int32_t centre[3];
    int32_t halfRange[3];
    int32_t rotationCentre[3];
    int32_t rotationHalfRange[3];
    IDirectInputDevice8A* device;
    uint8_t polled;
    uint8_t forceFeedback;
};

bool Initialize();
void Finalize();
bool InitializeKeyboard();
bool InitializeJoystick();

void Update();
void UpdateJoystick();
void UpdateKeyboard();
void FlushKeyboardBuffer();
void UpdateMouse();

BOOL EnumJoystickCallback(const DIDEVICEINSTANCEA* instance, LPVOID context);
BOOL EnumAxisCallback(const DIDEVICEOBJECTINSTANCEA* object, LPVOID context);
int NormalizeAxis(int raw, int centre, int halfRange, int scale, float deadZone);

// Key codes outside 0..255 read as up.
bool IsKeyDown(int scanCode);
void GetMouseState(OvMouseState* out);
bool GetJoystickState(int pad, OvJoystickState* out);

}  // namespace OvInput
