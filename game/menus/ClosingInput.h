// The confirm action of the closing screens (game over, epilogue, ending).
#pragma once

#include "framework/OvInput.h"
#include "game/Input.h"
#include "game/SaveFiles.h"

namespace Game {

// Down when a key of ConfirmKeys is down (or Escape, where it counts too),
// or the configured pad answers with its move button down.
inline bool ConfirmDown(bool withEscape) {
    OvJoystickState joy;
    const bool pad = ReadConfiguredPad(&joy);
    return IsGroupDown(ConfirmKeys) || (withEscape && OvInput::IsKeyDown(DIK_ESCAPE)) ||
           (pad && IsButtonDown(joy.button, moveButton));
}

}  // namespace Game
