// The operating-system, memory and screen lines of the boot report.
#include "framework/OvSystemInfo.h"

#include <cstdio>
#include <cstring>

#include "framework/OvLog.h"
#include "platform/win32/win32.h"

namespace OvSystemInfo {

// Writes one line made of name, version and build. A part that no branch fills stays an empty
// string, so an NT system of version 6.1 gives a line starting with ", version 6.1".
void LogOperatingSystem() {
    char name[260] = {0};
    char version[260] = {0};
    char build[260] = {0};

    OSVERSIONINFOEXA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
        // The call recognises the structure by this size, and older systems reject the extended
        // one. The short structure is the leading part of the extended one, so the same variable
        // serves for the retry.
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
            Ov::Log("Unknown");
            Ov::LogNewLine();
            return;
        }
    }

    std::snprintf(version, sizeof version, "version %d.%d", (int)info.dwMajorVersion, (int)info.dwMinorVersion);
    const char* csd = info.szCSDVersion;
    switch (info.dwPlatformId) {
        case VER_PLATFORM_WIN32s:
            std::snprintf(version, sizeof version, "Windows 3.1 ( Build %d %s )", (int)info.dwBuildNumber, csd);
            break;
        case VER_PLATFORM_WIN32_NT:
            if (info.dwMajorVersion == 3)
                std::strcpy(name, "Windows NT3.5");
            else if (info.dwMajorVersion == 4)
                std::strcpy(name, "Windows NT4");
            else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
                std::strcpy(name, "Windows 2000");
            else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
                std::strcpy(name, "Windows XP");
            std::snprintf(build, sizeof build, "Build %d / %s", (int)info.dwBuildNumber, csd);
            break;
        case VER_PLATFORM_WIN32_WINDOWS:
            // Within this family the minor version tells the systems apart: 0 is 95, 10 is 98 and
            // 90 is Me.
            if (info.dwMinorVersion == 0) {
                std::strcpy(name, "Windows95");
                // These systems put a space before the release letter, so the letter is the second
                // character.
                if (csd[1] == 'B' || csd[1] == 'C') std::strcat(name, " - OSR2 ");
            } else if (info.dwMinorVersion < 90) {
                std::strcpy(name, "Windows98");
                if (csd[1] == 'A') std::strcat(name, " - SE ");
            } else {
                std::strcpy(name, "Windows Me");
            }
            // Here the high word repeats the version and only the low word is the build:
            // 0x040A08AE prints as 1034 / 2222.
            std::snprintf(build, sizeof build, "( Build %d / %d )", (int)((info.dwBuildNumber >> 16) & 0xFFFF),
                          (int)(info.dwBuildNumber & 0xFFFF));
            break;
        default:
            std::snprintf(name, sizeof name, "Windows ( %d )", (int)info.dwPlatformId);
            break;
    }
    Ov::Log("%s, %s, %s", name, version, build);
    Ov::LogNewLine();
}

void LogMemory() {
    MEMORYSTATUS status;
    std::memset(&status, 0, sizeof status);
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    // Converting to double before dividing keeps the fraction: 536870912 bytes print as 512.000.
    // The next call continues the same log line.
    Ov::Log("MAX : %.3lfMB RAM, ", (double)status.dwTotalPhys / 1024 / 1024);
    Ov::Log(" %.3lfMB Used", (double)(status.dwTotalPhys - status.dwAvailPhys) / 1024 / 1024);
    Ov::LogNewLine();
}

// These metrics give the size of the primary display in pixels.
void LogScreen() {
    Ov::Log("%u x %u", (unsigned)GetSystemMetrics(SM_CXSCREEN), (unsigned)GetSystemMetrics(SM_CYSCREEN));
    Ov::LogNewLine();
}

}  // namespace OvSystemInfo
