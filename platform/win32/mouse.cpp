// Mouse buttons and the cursor: GetKeyState for the three mouse buttons,
// GetCursorPos in screen pixels and ScreenToClient against the window's
// client area. Keyboard keys are read through DirectInput on this platform,
// so GetKeyState knows only the mouse buttons and reports every other key up.
#include "platform/host/input.h"
#include "platform/win32/win32.h"
#include "platform/win32/internal.h"

short GetKeyState(int virtKey) {
    unsigned bit;
    switch (virtKey) {
        case VK_LBUTTON: bit = 1; break;
        case VK_RBUTTON: bit = 2; break;
        case VK_MBUTTON: bit = 4; break;
        default: return 0;
    }
    // Down: the high-order bit, which in the 16-bit result also sets 0x80.
    return (host::MouseButtons() & bit) ? (short)0xFF80 : 0;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    host::CursorPosition(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!point) return FALSE;
    int x, y, w, h;
    if (!platform::ClientRectOnScreen(hwnd, &x, &y, &w, &h)) return FALSE;
    point->x -= x;
    point->y -= y;
    return TRUE;
}
