/*
 * Answers key-group and pad queries through OvInput, with padIndex choosing the pad.
 */
#include "game/Input.h"

#include "framework/OvInput.h"
#include "game/SaveFiles.h"

namespace Game {

bool IsGroupDown(const KeyGroup& group) {
    bool down = false;
    // The call stands left of ||, so every key is queried even after a hit.
    for (int i = 0; i < group.count; ++i) down = OvInput::IsKeyDown(group.keys[i]) || down;
    return down;
}

bool ReadConfiguredPad(OvJoystickState* joy) { return OvInput::GetJoystickState(padIndex, joy); }

}  // namespace Game
