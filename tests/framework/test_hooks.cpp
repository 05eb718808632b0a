/*
 * Forwards the framework's game hooks to the functions a test has installed; one left empty does
 * nothing and says yes, so the framework can run even before ResetHooks has been called.
 */
#include "tests/framework/test_hooks.h"

#include "framework/Ov.h"

namespace testhooks {

std::function<bool()> init;
std::function<void()> main;
std::function<bool(UINT, WPARAM, LPARAM)> messageHook;

void ResetHooks() {
    init = [] { return true; };
    main = [] {};
    messageHook = [](UINT, WPARAM, LPARAM) { return true; };
}

}  // namespace testhooks

namespace Ov {

bool Init() { return testhooks::init ? testhooks::init() : true; }
void Main() {
    if (testhooks::main) testhooks::main();
}
bool MessageHook(UINT message, WPARAM wParam, LPARAM lParam) {
    return testhooks::messageHook ? testhooks::messageHook(message, wParam, lParam) : true;
}

}  // namespace Ov
