// The boot log, the debug console and message boxes.
#pragma once

#include "platform/win32/win32.h"

namespace Ov {

void OpenBootLog();
void CloseBootLog();
bool IsBootLogOpen();
// printf-style; appended to the boot log when it is open.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogNewLine();
void OpenConsole();
void CloseConsole();
int ShowMessage(UINT type, const char* caption, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace Ov
