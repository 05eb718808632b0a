// The input actions that every scene shares: the fixed key groups, the pad
// axis threshold, the configured pad buttons and the press rule.
#pragma once

#include <cstdint>

#include "platform/dinput8/dinput8.h"

struct OvJoystickState;

namespace Game {

// A group of DirectInput keyboard scan codes standing for one action; it is
// down when any of its keys is down.
struct KeyGroup {
    int count;
    uint8_t keys[4];
};

constexpr KeyGroup UpKeys = {3, {DIK_UP, DIK_W, DIK_I}};
constexpr KeyGroup DownKeys = {3, {DIK_DOWN, DIK_S, DIK_K}};
constexpr KeyGroup LeftKeys = {3, {DIK_LEFT, DIK_A, DIK_J}};
constexpr KeyGroup RightKeys = {3, {DIK_RIGHT, DIK_D, DIK_L}};
constexpr KeyGroup ConfirmKeys = {4, {DIK_RETURN, DIK_SPACE, DIK_Z, DIK_O}};
constexpr KeyGroup BackKeys = {3, {DIK_ESCAPE, DIK_X, DIK_P}};
constexpr KeyGroup LookLeftKeys = {2, {DIK_1, DIK_COMMA}};
constexpr KeyGroup LookRightKeys = {2, {DIK_2, DIK_PERIOD}};

// An axis counts as pushed at this value or beyond, in either direction.
constexpr int PadAxisThreshold = 21118;
constexpr int PadButtonCount = 16;

inline bool AxisPushedUp(int value) { return value <= -PadAxisThreshold; }    // or left
inline bool AxisPushedDown(int value) { return value >= PadAxisThreshold; }   // or right
inline bool AxisPushedLeft(int value) { return value <= -PadAxisThreshold; }
inline bool AxisPushedRight(int value) { return value >= PadAxisThreshold; }

// A configured button is down when the pad's button at that number is not
// 0. A number outside the pad's 16 buttons (only a hand-edited config.ini
// gives one) is never down.
inline bool IsButtonDown(const uint8_t buttons[PadButtonCount], int button) {
    return button >= 0 && button < PadButtonCount && buttons[button] != 0;
}

// The press rule: an action's state in this frame and in the previous one.
// It acts on a press, the first frame down after a frame up.
struct PressPair {
    uint8_t now;
    uint8_t before;
};

inline void UpdatePress(PressPair* pair, bool down) {
    pair->before = pair->now;
    pair->now = down ? 1 : 0;
}
inline bool IsPressed(const PressPair& pair) { return pair.now == 1 && pair.before == 0; }
// For a scene entered with the action's key possibly still down: it must be
// released and pressed again before it acts.
inline void SetHeld(PressPair* pair) { pair->now = pair->before = 1; }

// True when any key of the group is down in this frame's keyboard state.
bool IsGroupDown(const KeyGroup& group);
// Copies the state of the configured pad; false when that pad has no
// device, and the frame's actions then come from the keyboard alone.
bool ReadConfiguredPad(OvJoystickState* joy);

}  // namespace Game
