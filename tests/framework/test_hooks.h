// The game's hooks, as a test sets them. Each test installs what it needs;
// ResetHooks puts back a game that sets nothing, runs no frame and says yes.
#pragma once

#include <functional>

#include "platform/win32/win32.h"

namespace testhooks {

extern std::function<bool()> init;
extern std::function<void()> main;
extern std::function<bool(UINT, WPARAM, LPARAM)> messageHook;

void ResetHooks();

}  // namespace testhooks
