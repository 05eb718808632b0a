// Frame pacing in a real window: runs the framework's shell with an empty
// frame for ten seconds (or the seconds given as the first argument) and
// prints the mean frame rate, the worst frame time and the process's CPU
// use. Goal: 60.0 +- 0.5 frames per second, no frame over 20 ms, and well
// under one core, because the wait sleeps before it spins.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/Ov.h"

namespace {
double g_seconds = 10.0;
}

namespace Ov {

bool Init() {
    SetAppName("pacing bench");
    SetScreen(640, 480, true);
    SetFrameRate(60);
    SetBootLog(false);
    return true;
}

bool MessageHook(UINT, WPARAM, LPARAM) { return true; }

void Main() {
    if (!InitializeDirectX()) {
        FinalizeDirectX();
        return;
    }
    LARGE_INTEGER freq, t;
    QueryPerformanceFrequency(&freq);
    std::vector<int64_t> stamps;
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    // A second of warm-up, then the measured run.
    int64_t start = 0;
    while (ProcessMessages(false)) {
        QueryPerformanceCounter(&t);
        if (start == 0) start = t.QuadPart;
        double at = double(t.QuadPart - start) / double(freq.QuadPart);
        if (at < 1.0) {
            getrusage(RUSAGE_SELF, &before);
            continue;
        }
        stamps.push_back(t.QuadPart);
        if (at >= 1.0 + g_seconds) break;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    FinalizeDirectX();
    if (stamps.size() < 2) {
        std::printf("too few frames\n");
        return;
    }
    double span = double(stamps.back() - stamps.front()) / double(freq.QuadPart);
    double worst = 0;
    int over20 = 0;
    for (size_t i = 1; i < stamps.size(); ++i) {
        double ms = double(stamps[i] - stamps[i - 1]) * 1000.0 / double(freq.QuadPart);
        worst = std::max(worst, ms);
        if (ms > 20.0) ++over20;
    }
    auto secs = [](const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; };
    double cpu = (secs(after.ru_utime) - secs(before.ru_utime)) + (secs(after.ru_stime) - secs(before.ru_stime));
    std::printf("frames: %zu over %.2f s\n", stamps.size() - 1, span);
    std::printf("mean frame rate: %.2f fps (goal 60.0 +- 0.5)\n", double(stamps.size() - 1) / span);
    std::printf("worst frame time: %.2f ms (goal <= 20), frames over 20 ms: %d\n", worst, over20);
    std::printf("cpu use: %.1f%% of one core\n", 100.0 * cpu / span);
}

}  // namespace Ov

int main(int argc, char** argv) {
    if (argc > 1) g_seconds = std::atof(argv[1]);
    return Ov::Run(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)), argc, argv, SW_SHOWDEFAULT);
}
