// The process entry point of the executables: prepares the standard streams
// and hands over to WinMain as the Windows runtime would, with the runtime's
// own argument vector kept for __argc/__argv.
#include "platform/win32/runtime.h"
#include "platform/win32/win32.h"

int main(int argc, char** argv) {
    platform::PrepareStandardStreams();
    __argc = argc;
    __argv = argv;
    static char empty[1] = {0};
    return WinMain(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), nullptr, empty, SW_SHOWDEFAULT);
}
