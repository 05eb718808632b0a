// The boot log, the debug console and the framework's message box.
#include "framework/OvLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/Ov.h"

namespace Ov {

namespace {

FILE* bootLogFile = nullptr;
char logBuffer[1024];
char messageBuffer[1024];

// Writes text with every line end as CR LF, as a text-mode file on the
// original system has it, and flushes so a crash loses no finished line.
void WriteLogText(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') std::fputc('\r', bootLogFile);
        std::fputc(*p, bootLogFile);
    }
    std::fflush(bootLogFile);
}

}  // namespace

void OpenBootLog() {
    if (!IsBootLog()) return;
    if (bootLogFile) std::fclose(bootLogFile);
    bootLogFile = std::fopen(GetBootLogFileName(), "wb");
}

// Closed whenever it is open, even if the setting was switched off meanwhile.
void CloseBootLog() {
    if (!bootLogFile) return;
    std::fclose(bootLogFile);
    bootLogFile = nullptr;
}

bool IsBootLogOpen() { return bootLogFile != nullptr; }

void Log(const char* format, ...) {
    if (!IsBootLog() || !bootLogFile) return;
    std::memset(logBuffer, 0, sizeof logBuffer);
    va_list args;
    va_start(args, format);
    std::vsnprintf(logBuffer, sizeof logBuffer, format, args);
    va_end(args);
    WriteLogText(logBuffer);
}

void LogNewLine() { Log("\n"); }

void OpenConsole() {
    if (!IsConsole()) return;
    AllocConsole();
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    int fd = _open_osfhandle((intptr_t)out, _O_TEXT);
    if (fd >= 0) {
        std::fflush(stdout);
        _dup2(fd, fileno(stdout));
        _close(fd);
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void CloseConsole() {
    if (!IsConsole()) return;
    FreeConsole();
}

int ShowMessage(UINT type, const char* caption, const char* format, ...) {
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    va_list args;
    va_start(args, format);
    std::vsnprintf(messageBuffer, sizeof messageBuffer, format, args);
    va_end(args);
    return MessageBoxA(GetWindow(), messageBuffer, caption, type);
}

}  // namespace Ov
