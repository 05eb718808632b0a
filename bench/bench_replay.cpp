// Stages played headless by the replay runner for 10,000 frames, on one
// core: with pixels, without pixels (--no-pixels), and without pixels while
// writing the trace and the draw lists. Prints frames per second of
// processor time over the stage's frames (start-up and loading not counted).
// The stages: 1-1 walked to its goal, whose result then stays up; 1-1 as
// stage play alone (retried before the goal); and a stage made here with the
// object table full (500 moving objects of every kind spread along the
// player's way).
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
#include <vector>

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

// The moving-object stage: a floor under the whole stage, the start on it,
// and 500 spawn cells of the twenty spawn codes, four to a column on rows
// 0, 2, 4 and 6, every third column from column 10 on (about 15,000 pixels,
// nearly as far as the key script walks in its frames), each row on a
// platform of its own so that the walkers keep to their rows.
std::string ObjectStage() {
    constexpr int columns = 1400, rows = 12, objects = 500;
    const int codes[] = {73, 74, 75, 76, 85, 86, 87, 88, 97, 98, 99, 109, 110, 111, 121, 122, 123, 124, 133, 134};
    std::vector<int> map(columns * rows, 0);
    for (int c = 0; c < columns; ++c)
        for (int r : {1, 3, 5, 7, 10, 11}) map[r * columns + c] = 1;
    map[9 * columns + 3] = 12000;
    for (int i = 0; i < objects; ++i) {
        const int row = 2 * (i % 4), column = 10 + 3 * (i / 4);
        map[row * columns + column] = codes[(i / 4 + i % 4) % 20] * 1000;
    }
    std::string out = "120\n";
    for (int i = 0; i < columns * rows; ++i) out += std::to_string(map[i]) + (i % columns == columns - 1 ? "\n" : " ");
    return out;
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
    std::printf("%-34s %6d frames  %8.3f s  %9.0f frames/s  %7.1f us/frame", name, f.frames, f.cpuSeconds, fps,
                1e6 / fps);
    if (goal > 0) std::printf("  (goal %.0f frames/s: %s)", goal, fps >= goal ? "met" : "not met");
    std::printf("\n");
}

// The three runs of one stage.
void MeasureStage(replay::Options o) {
    Report("with pixels", Measure(o), 2000);
    o.pixels = false;
    Report("without pixels", Measure(o), 20000);
    o.trace = "/dev/null";
    o.draws = "/dev/null";
    // What writing every trace line and draw costs on top; no goal.
    Report("without pixels, trace and draws", Measure(o), 0);
}

}  // namespace

int main() {
    const char* base = std::getenv("TMPDIR");
    const std::string prefix = std::string(base && *base ? base : "/tmp") + "/bench_replay_";
    const std::string keys = prefix + "keys." + std::to_string(getpid()) + ".txt";
    const std::string retries = prefix + "retries." + std::to_string(getpid()) + ".txt";
    const std::string objectStage = prefix + "objects." + std::to_string(getpid()) + ".dat";
    std::ofstream(keys) << KeyScript(false);
    std::ofstream(retries) << KeyScript(true);
    std::ofstream(objectStage) << ObjectStage();

    replay::Options o;
    o.dataDir = OV_DATA_DIR;
    o.world = 1;
    o.stage = 1;
    o.frames = kFrames;
    o.keys = keys;
    std::printf("stage 1-1, %d frames, one core; processor time of the stage frames\n", kFrames);
    std::printf("walked to the goal, then the result:\n");
    MeasureStage(o);

    o.keys = retries;
    std::printf("\nstage play alone (a retry every 700 frames):\n");
    MeasureStage(o);

    o.keys = keys;
    o.stageFile = objectStage;
    std::printf("\nstage of 500 moving objects, %d frames, one core\n", kFrames);
    MeasureStage(o);

    std::remove(keys.c_str());
    std::remove(retries.c_str());
    std::remove(objectStage.c_str());
    return 0;
}
