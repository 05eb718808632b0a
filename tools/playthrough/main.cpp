// ov_playthrough: composes one key script that plays the whole game from a
// fresh start to the ending out of the stages' kept key scripts, by playing
// the real game headless, and checks that every stage plays in it as it
// plays alone. See tools/README.md.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/posix.h"
#include "tools/playthrough/Alone.h"
#include "tools/playthrough/Composer.h"
#include "tools/playthrough/Script.h"
#include "tools/replay/Error.h"
#include "tools/replay/Files.h"
#include "tools/replay/KeyScript.h"
#include "tools/replay/Options.h"
#include "tools/replay/Runner.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: ov_playthrough --keys DIR --out FILE [--data DIR] [--trace FILE] [--jobs N]\n"
    "  --keys DIR   the kept key scripts, DIR/W-S.keys for each of the 54 stages\n"
    "  --out FILE   the whole game's key script, for ov_replay --from title\n"
    "  --data DIR   the game's data folder (default: the folder ov_playthrough lies in)\n"
    "  --trace FILE keep the playthrough's trace (ov_replay's format)\n"
    "  --jobs N     stages played alone at once for the check (default: up to 8)\n";

// An empty string, or 0 in jobs, means the option was not given. Parse refuses empty values and
// numbers below 1, so neither can come from the command line.
struct Args {
    std::string keys, out, data, trace;
    int jobs = 0;
    bool help = false;
};

// Walks the arguments in pairs of option and value and throws replay::Error at the first bad one.
// An option given twice keeps its last value. Parsing goes on after --help, so a bad argument
// beside it is still refused.
Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            a.help = true;
            continue;
        }
        if (arg != "--keys" && arg != "--out" && arg != "--data" && arg != "--trace" && arg != "--jobs")
            throw replay::Error("unknown argument \"" + arg + "\"");
        // Refusing an empty value here lets the rest of the program read an empty string in Args
        // as "not given".
        if (i + 1 >= argc || !*argv[i + 1]) throw replay::Error(arg + ": needs a value");
        const std::string v = argv[++i];
        if (arg == "--keys") a.keys = v;
        else if (arg == "--out") a.out = v;
        else if (arg == "--data") a.data = v;
        else if (arg == "--trace") a.trace = v;
        else {
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // strtol stops at the first character that is no digit, so *end catches "4x". A number
            // too large for a long comes back as the largest long and fails the range test.
            if (*end || n < 1 || n > 64) throw replay::Error("--jobs: expected a number from 1 to 64, got \"" + v + "\"");
            a.jobs = (int)n;
        }
    }
    if (!a.help && (a.keys.empty() || a.out.empty())) throw replay::Error("--keys and --out are needed");
    return a;
}

// The index counts from 0, six stages to a world: 0 gives "1-1", 7 gives 7 / 6 + 1 = 2 and 7 % 6 +
// 1 = 2, so "2-2", and 53 gives "9-6".
std::string StageName(int index) { return std::to_string(index / 6 + 1) + "-" + std::to_string(index % 6 + 1); }

// A folder of this run's own under $TMPDIR (or /tmp), removed at the end.
struct WorkDir {
    std::string path;
    WorkDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/ov-playthrough.XXXXXX";
        // mkdtemp writes the new name over the X's in the string itself, so pattern holds the real
        // folder name afterwards.
        if (!mkdtemp(pattern.data())) throw replay::Error(pattern + ": cannot make a working folder");
        path = pattern;
    }
    ~WorkDir() {
        // The error code form keeps remove_all from throwing out of a destructor, which would end
        // the program if an exception were already on its way.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Hours, minutes and seconds at 60 frames a second, part seconds dropped. 225000 frames are 3750
// seconds: 3750 / 3600 = 1, 62 % 60 = 2 and 3750 % 60 = 30, so "1:02:30".
std::string PlayTime(int frames) {
    const int seconds = frames / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

void Report(const playthrough::Playthrough& p, double seconds) {
    for (const playthrough::StageRun& r : p.stages)
        std::printf("ov_playthrough: stage %d-%d: frames %d to %d, rank %d, items %d, coins %d, waited %d\n", r.world,
                    r.stage, r.firstFrame, r.lastFrame, r.rank, r.itemsGot, r.coinsGot, r.waited);
    const int frames = (int)p.frames.size();
    std::printf("ov_playthrough: world 9 opened at frame %d, the epilogue at frame %d, the ending at frame %d\n",
                p.world9Frame, p.epilogueFrame, p.endingFrame);
    std::printf("ov_playthrough: %zu stages, %d frames (%s of play at 60 frames a second), composed and checked in "
                "%.1f s\n",
                p.stages.size(), frames, PlayTime(frames).c_str(), seconds);
}

// Checks the inputs, plays the whole game with the composer as the player, compares the trace with
// the stages played alone, and writes the key script last. A playthrough that fails or differs
// returns 1 and leaves the file at --out as it was. Bad arguments and files throw instead, which
// main turns into 2.
int Compose(const Args& a) {
    const auto start = std::chrono::steady_clock::now();
    const std::string self = fs::path(posix::SelfExecutablePath()).parent_path().string();
    const std::string data = replay::Absolute(a.data.empty() ? self : a.data);

    const std::string replayExe = self + "/ov_replay";
    // Tested now because ov_replay is first needed after the long run, when its absence would
    // waste the whole playthrough.
    if (access(replayExe.c_str(), X_OK) != 0)
        throw replay::Error(replayExe + ": no ov_replay beside ov_playthrough to play the stages alone");
    const std::string out = replay::Absolute(a.out);
    if (!fs::is_directory(fs::path(out).parent_path()))
        throw replay::Error(a.out + ": no folder to write the key script into");

    // Every stage's kept script, read and checked before the game starts.
    std::vector<replay::KeyScript> scripts;
    // Runs parallel to scripts: entry k of both belongs to stage StageName(k), so the two must be
    // filled together.
    std::vector<std::string> keyFiles;
    for (int k = 0; k < playthrough::kStageCount; ++k) {
        const std::string path = replay::Absolute(a.keys + "/" + StageName(k) + ".keys");
        if (!fs::exists(path)) throw replay::Error("stage " + StageName(k) + " has no kept key script: " + path);
        scripts.push_back(replay::ParseKeyScript(replay::ReadWholeFile(path, "key script"), path));
        keyFiles.push_back(path);
    }

    // Lives until Compose ends, because the trace and the stages' check use the folder. Its
    // destructor also runs on the early returns and when an exception passes on its way to main.
    WorkDir work;
    replay::Options o;
    o.dataDir = data;
    o.from = replay::SceneByName("title");
    // High enough that the frame limit does not cut the game short. The composer is meant to end
    // the run, by refusing a next frame.
    o.frames = 1000000000;
    o.pixels = false;
    // The trace is written even without --trace, since the comparison below reads it back. It then
    // goes into the working folder and disappears with it.
    o.trace = a.trace.empty() ? work.path + "/playthrough.jsonl" : replay::Absolute(a.trace);

    playthrough::Composer composer(scripts);
    replay::Run(o, &composer);
    // The composer's own message is looked at first, as it says more than the general one below.
    if (!composer.Error().empty()) {
        std::fprintf(stderr, "ov_playthrough: %s\n", composer.Error().c_str());
        return 1;
    }
    if (!composer.Finished()) {
        std::fprintf(stderr, "ov_playthrough: the game ended before the ending was confirmed\n");
        return 1;
    }

    playthrough::AloneCheck check;
    check.replay = replayExe;
    check.dataDir = data;
    check.keyFiles = keyFiles;
    check.workDir = work.path;
    // hardware_concurrency may give 0 when the count is unknown, which max turns into 1. A machine
    // with 16 threads gets 8 jobs, one with 4 gets 4.
    check.jobs = a.jobs > 0 ? a.jobs : (int)std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> trace;
    {
        // Run has closed the trace by the time it returns, so all its lines can be read here.
        std::ifstream in(o.trace);
        if (!in) throw replay::Error(o.trace + ": cannot read the playthrough's trace");
        for (std::string line; std::getline(in, line);) trace.push_back(std::move(line));
    }
    // An empty string means that no difference was found; otherwise the text is the message to
    // print.
    const std::string difference = playthrough::CompareWithAlone(check, composer.Result(), trace);
    if (!difference.empty()) {
        std::fprintf(stderr, "ov_playthrough: %s\n", difference.c_str());
        return 1;
    }

    replay::WriteWholeFile(out, playthrough::ScriptText(composer.Result()), "key script");
    std::fflush(stdout);
    Report(composer.Result(), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

}  // namespace

// The exit status is 0 for success or help, 1 for a playthrough that failed or differs, and 2 for
// an exception. The handlers go in first, so that an interrupt during the run ends it through an
// exception and the working folder's destructor runs.
int main(int argc, char** argv) {
    replay::HandleSignals();
    try {
        const Args a = Parse(argc, argv);
        if (a.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Compose(a);
    } catch (const std::exception& e) {
        return replay::ReportFailure("ov_playthrough", e);
    }
}
