// The program's entry point.
#include "framework/Ov.h"

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int nCmdShow) { return Ov::Run(instance, __argc, __argv, nCmdShow); }
