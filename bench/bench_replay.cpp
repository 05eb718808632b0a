// Stage 1-1 played headless by the replay runner for 10,000 frames, on one
// core: a walk to the goal whose result then stays up, with pixels, without
// pixels (--no-pixels), and without pixels while writing the trace and the
// draw lists; and stage play alone, with and without pixels. Prints frames
// per second of processor time over the stage's frames (start-up and
// loading not counted).
//
// Each run is a fresh process, as ov_replay is: the game's state lives for
// the whole program.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "tools/replay/Error.h"
#include "tools/replay/Runner.h"

namespace {

constexpr int kFrames = 10000;

// A busy walk through the stage: moves on a steady beat, a jump now and
// then, a roll, and the look keys. The walk reaches the goal near frame
// 1,800, and the result then stays up for the rest of the run. With
// retries, the pause menu's retry entry ends the attempt every 700 frames,
// before the goal: the run is stage play throughout (about one frame in
// six the death animation or the pause).
std::string KeyScript(bool retries) {
    std::map<int, std::string> held;
    for (int f = 25; f < kFrames; f += 15) {
        const int beat = (f - 25) / 15;
        held[f] = beat % 7 == 3 ? "DIK_UP" : beat % 11 == 5 ? "DIK_DOWN" : "DIK_RIGHT";
        if (beat % 13 == 0) held[f + 5] = "DIK_2";
    }
    if (retries) {
        for (int f = 700; f < kFrames; f += 700) {
            held.erase(held.lower_bound(f - 5), held.lower_bound(f + 60));
            held[f] = "DIK_ESCAPE";
            held[f + 30] = "DIK_DOWN";
            held[f + 40] = "DIK_RETURN";
        }
    }
    std::string s;
    for (const auto& [frame, key] : held) s += std::to_string(frame) + " " + key + "\n";
    return s;
}

struct Figures {
    int frames = 0;
    double cpuSeconds = 0;
    bool ok = false;
};

// Runs one replay in a child pinned to one core.
Figures Measure(replay::Options o) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        sched_setaffinity(0, sizeof one, &one);
        std::freopen("/dev/null", "w", stdout);  // the game's own log lines
        Figures f;
        try {
            replay::Result r = replay::Run(o);
            f = {r.frames, r.cpuSeconds, true};
        } catch (const replay::Error& e) {
            std::fprintf(stderr, "replay: %s\n", e.what());
        }
        if (write(fds[1], &f, sizeof f) != (ssize_t)sizeof f) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    if (read(fds[0], &f, sizeof f) != (ssize_t)sizeof f) f = {};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

void Report(const char* name, const Figures& f, double goal) {
    if (!f.ok || f.cpuSeconds <= 0) {
        std::printf("%-34s failed\n", name);
        return;
    }
    const double fps = f.frames / f.cpuSeconds;
    std::printf("%-34s %6d frames  %8.3f s  %9.0f frames/s  %7.1f us/frame  (goal %.0f frames/s: %s)\n", name,
                f.frames, f.cpuSeconds, fps, 1e6 / fps, goal, fps >= goal ? "met" : "not met");
}

}  // namespace

int main() {
    const char* base = std::getenv("TMPDIR");
    const std::string stem = std::string(base && *base ? base : "/tmp") + "/bench_replay_keys." +
                             std::to_string(getpid());
    const std::string walk = stem + ".walk.txt", play = stem + ".play.txt";
    std::ofstream(walk) << KeyScript(false);
    std::ofstream(play) << KeyScript(true);

    replay::Options o;
    o.dataDir = OV_DATA_DIR;
    o.world = 1;
    o.stage = 1;
    o.frames = kFrames;
    std::printf("stage 1-1, %d frames, one core; processor time of the stage frames\n", kFrames);
    std::printf("walk to the goal, then the result:\n");
    o.keys = walk;
    Report("with pixels", Measure(o), 2000);
    o.pixels = false;
    Report("without pixels", Measure(o), 20000);
    o.trace = "/dev/null";
    o.draws = "/dev/null";
    Report("without pixels, trace and draws", Measure(o), 20000);
    std::printf("stage play only (a retry every 700 frames):\n");
    o = replay::Options{};
    o.dataDir = OV_DATA_DIR;
    o.world = 1;
    o.stage = 1;
    o.frames = kFrames;
    o.keys = play;
    Report("with pixels", Measure(o), 2000);
    o.pixels = false;
    Report("without pixels", Measure(o), 20000);
    std::remove(walk.c_str());
    std::remove(play.c_str());
    return 0;
}
