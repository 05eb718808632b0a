// The input actions that every scene shares: the fixed key groups, the pad
// axis threshold, the configured pad buttons and the press rule.
#pragma once

#include <cstdint>

struct OvJoystickState;

namespace Game {

// A group of DirectInput keyboard scan codes standing for one action; it is
// down when any of its keys is down.
struct KeyGroup {
    int count;
    uint8_t keys[4];
};

constexpr KeyGroup UpKeys = {3, {0xC8, 0x11, 0x17}};           // Up, W, I
constexpr KeyGroup DownKeys = {3, {0xD0, 0x1F, 0x25}};         // Down, S, K
constexpr KeyGroup LeftKeys = {3, {0xCB, 0x1E, 0x24}};         // Left, A, J
constexpr KeyGroup RightKeys = {3, {0xCD, 0x20, 0x26}};        // Right, D, L
constexpr KeyGroup ConfirmKeys = {4, {0x1C, 0x39, 0x2C, 0x18}}; // Return, Space, Z, O
constexpr KeyGroup BackKeys = {3, {0x01, 0x2D, 0x19}};         // Escape, X, P
constexpr KeyGroup LookLeftKeys = {2, {0x02, 0x33}};           // 1, comma
constexpr KeyGroup LookRightKeys = {2, {0x03, 0x34}};          // 2, period
constexpr int EscapeKey = 0x01;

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
