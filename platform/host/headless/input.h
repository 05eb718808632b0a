// Test control of the headless host's keyboard, mouse and pads. Every state
// is scripted by pump turn (headless::Turn()): a state set "from turn t"
// holds for every read made while Turn() is t or more, until a later setting
// takes over. In a frame loop the update of frame n (n = 1, 2, ...) reads at
// turn n. headless::Reset() clears everything.
//
// These are the devices the framework samples each frame; key messages
// scheduled with headless::ScheduleEvent reach only the window procedure.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/host/input.h"

namespace headless {

// ---------------------------------------------------------------- keyboard
// From the given turn on, exactly these keys (DIK_ codes) are held.
void SetKeys(int fromTurn, std::initializer_list<int> keys);
void SetKeys(int fromTurn, const std::vector<int>& keys);

// ---------------------------------------------------------------- mouse
// From the given turn on, the cursor is at (x, y) in screen pixels and the
// buttons (bit 0 left, 1 right, 2 middle) are held.
void SetMouse(int fromTurn, int x, int y, unsigned buttons);

// ---------------------------------------------------------------- pads
// A pad with two sticks (X, Y, Rx, Ry), triggers on Z, one hat and 12
// buttons, each axis reporting 0 to 65535.
host::PadDescription GamePad(const char* name = "Headless Pad");
// Attaches a pad; pads are enumerated in the order they were attached. The
// returned number is the pad's id (its description's id is set to it).
int AttachPad(const host::PadDescription& pad);
// Every axis at the centre of its range, hats centred, no button held.
host::PadReading IdleReading(int pad);
// From the given turn on, the pad reads this (an attached pad reads
// IdleReading until its first setting).
void SetPad(int pad, int fromTurn, const host::PadReading& reading);
// From the given turn on, the pad is gone: its reads fail.
void UnplugPad(int pad, int fromTurn);
// The joystick driver's count (joyGetNumDevs); 16 unless set.
void SetJoystickSlots(unsigned slots);

}  // namespace headless
