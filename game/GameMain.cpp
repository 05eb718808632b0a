// The game's three hooks into the framework.
#include "framework/Ov.h"

namespace Ov {

bool Init() {
    SetAppName("ぽてぽてかぶら");
    SetScreen(640, 480, true);
    SetFrameRate(60);
    SetBootLog(false);
    SetConsole(false);
    SetShowCursor(true);
    SetShowFps(true);
    return true;
}

bool MessageHook(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SYSKEYUP && wParam == VK_RETURN) ToggleScreenMode();
    return true;
}

void Main() {
    if (InitializeDirectX()) {
        while (ProcessMessages(false)) {
        }
    }
    FinalizeDirectX();
}

}  // namespace Ov
