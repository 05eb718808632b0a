// The system lines of the boot report.
#pragma once

namespace OvSystemInfo {

void LogOperatingSystem();
void LogMemory();
void LogScreen();

}  // namespace OvSystemInfo
