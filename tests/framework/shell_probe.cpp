// The framework's shell on the headless host, for tests with more than one
// process. OV_PROBE_LOCKDIR names the lock folder, OV_PROBE_READY a file
// written once the window exists (it holds the application folder and the
// current directory, one a line), OV_PROBE_HOLD a file whose removal closes
// the window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "framework/Ov.h"
#include "platform/host/headless/headless.h"

namespace Ov {

bool Init() {
    if (const char* dir = std::getenv("OV_PROBE_LOCKDIR")) headless::SetLockDirectory(dir);
    SetAppName("probe");
    SetBootLog(false);
    return true;
}

bool MessageHook(UINT, WPARAM, LPARAM) { return true; }

void Main() {
    const char* ready = std::getenv("OV_PROBE_READY");
    const char* hold = std::getenv("OV_PROBE_HOLD");
    if (ready) {
        if (FILE* f = std::fopen(ready, "w")) {
            char* cwd = getcwd(nullptr, 0);
            std::fprintf(f, "%s\n%s\n", GetAppDirectory(), cwd ? cwd : "");
            std::free(cwd);
            std::fclose(f);
        }
    }
    // The virtual clock never waits, so the probe sleeps for real while it
    // holds its window.
    while (hold && access(hold, F_OK) == 0) usleep(10000);
}

}  // namespace Ov
