// ov_checker: finds for each stage a key script that reaches the goal
// without losing a life, by an automatic player on the real stage logic,
// and writes it beside the stage's source. See tools/README.md.
//
//   ov_checker [--jobs N] [--data DIR] [--sources DIR] [--out DIR]
//              [--frames N] [--items N] [--extra-frames N]
//              [--stage-file PATH] [--proof MODE]
//              (W-S ... | all)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/posix.h"
#include "tools/checker/Search.h"
#include "tools/replay/Error.h"
#include "tools/replay/Files.h"
#include "tools/replay/Runner.h"

namespace {

// What the command line comes to. Parse fills it once and the stage runs only read it, so each
// forked child works from its own unchanged copy.
struct Options {
    int jobs = 1;
    std::string dataDir, sourcesDir, outDir;
    std::string stageFile;  // played in place of mains/W-S.dat
    std::string proof;      // in place of the source's proof line
    checker::SearchLimits limits;
    std::vector<std::string> stages;
};

const char kUsage[] =
    "usage: ov_checker [--jobs N] [--data DIR] [--sources DIR] [--out DIR] [--frames N] [--items N]\n"
    "                  [--extra-frames N] [--stage-file PATH] [--proof goal|all|none] (W-S ... | all)\n";

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "ov_checker: %s\n%s", why.c_str(), kUsage);
    std::exit(2);
}

// Exactly three characters: world 1 to 9, a dash, stage 1 to 6. So "3-6" passes while "3-7" and
// "10-1" do not. CheckStage relies on this form when it takes the world from name[0] and the stage
// from name[2].
bool StageName(const std::string& s) {
    return s.size() == 3 && s[0] >= '1' && s[0] <= '9' && s[1] == '-' && s[2] >= '1' && s[2] <= '6';
}

// The end pointer must rest on the terminator, so "12x" is refused. A number too long for long
// long comes back from strtoll as its limit, which lies outside every range asked for here and is
// refused too. The ranges for int fields are small enough for the casts in Parse.
long long Number(const std::string& text, long long low, long long high, const std::string& what) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end || v < low || v > high) Usage(what + " takes a number from " + std::to_string(low) +
                                                           " to " + std::to_string(high));
    return v;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop's own ++i then
        // steps past the value and it is not read as an option or a stage.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--jobs") o.jobs = (int)Number(value(), 1, 64, a);
        else if (a == "--data") o.dataDir = value();
        else if (a == "--sources") o.sourcesDir = value();
        else if (a == "--out") o.outDir = value();
        else if (a == "--stage-file") o.stageFile = value();
        else if (a == "--proof") {
            o.proof = value();
            if (o.proof != "goal" && o.proof != "all" && o.proof != "none") Usage("--proof takes goal, all or none");
        }
        else if (a == "--frames") o.limits.frames = Number(value(), 1000, 1'000'000'000'000, a);
        else if (a == "--items") o.limits.itemsWanted = (int)Number(value(), 0, 10, a);
        else if (a == "--extra-frames") o.limits.extraFrames = Number(value(), 0, 1'000'000'000'000, a);
        else if (a == "all") {
            // Nine worlds of six stages, 54 names from 1-1 to 9-6.
            for (int w = 1; w <= 9; ++w)
                for (int s = 1; s <= 6; ++s) o.stages.push_back(std::to_string(w) + "-" + std::to_string(s));
        } else if (StageName(a)) o.stages.push_back(a);
        else Usage("not an option or a stage: " + a);
    }
    // The checks across options wait until every argument is read, because options and stages may
    // come in any order.
    if (o.stages.empty()) Usage("no stage named");
    // One file can stand in for one stage only. The stage name is still needed: it gives the world
    // and stage numbers and the name of the script.
    if (!o.stageFile.empty() && o.stages.size() != 1) Usage("--stage-file plays one stage");
    if (!o.stageFile.empty()) o.stageFile = replay::Absolute(o.stageFile);
    const std::string self = std::filesystem::path(posix::SelfExecutablePath()).parent_path().string();
    if (o.dataDir.empty()) o.dataDir = self;
    // OV_STAGE_SOURCES is a macro set at build time. The output directory takes its default after
    // this line, so --sources DIR alone also sends the scripts to DIR.
    if (o.sourcesDir.empty()) o.sourcesDir = OV_STAGE_SOURCES;
    if (o.outDir.empty()) o.outDir = o.sourcesDir;
    o.dataDir = replay::Absolute(o.dataDir);
    return o;
}

// The proof line of a stage source; goal when it has none.
checker::Proof ProofNamed(const std::string& mode) {
    // Any word but "all" and "none" comes out as Goal, the empty one included. Parse has already
    // limited what --proof may say; the word in a stage source arrives here unchecked.
    if (mode == "all") return checker::Proof::All;
    if (mode == "none") return checker::Proof::None;
    return checker::Proof::Goal;
}

// Reads only up to the "map" line, so nothing in the map itself can be taken for a proof line. The
// first proof line decides. An unreadable source throws, which CheckStage turns into exit code 2.
checker::Proof ProofOf(const std::string& sourcePath) {
    std::ifstream in(sourcePath);
    if (!in) throw replay::Error(sourcePath + ": cannot read the stage source");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, mode;
        words >> key;
        if (key == "map") break;
        if (key != "proof") continue;
        words >> mode;
        return ProofNamed(mode);
    }
    return checker::Proof::Goal;
}

// One stage in this process: the search, its figures on the standard
// error, the script written when it clears the stage.
int CheckStage(const Options& o, const std::string& name) {
    // The game's own log lines are of no use here.
    const int quiet = open("/dev/null", O_WRONLY);
    // Redirects descriptor 1 itself, so all that this process writes to standard output vanishes,
    // whichever code writes it. The figures below therefore go to standard error. If /dev/null
    // cannot be opened, the run goes on with the log lines showing.
    if (quiet >= 0) {
        dup2(quiet, 1);
        close(quiet);
    }
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    try {
        // With --proof given, the stage source is not opened at all.
        const checker::Proof proof =
            o.proof.empty() ? ProofOf(o.sourcesDir + "/" + name + ".txt") : ProofNamed(o.proof);
        checker::Search search(proof, o.limits, [&](const checker::Progress& p) {
            std::fprintf(stderr, "%s: %lld frames explored, %d states, best x %.0f of goal %.0f, %.0f to go (%.0f s)\n",
                         name.c_str(), p.frames, p.nodes, p.bestX, p.goalX, p.goalX - p.bestX, seconds());
        });
        replay::Options ro;
        ro.dataDir = o.dataDir;
        ro.world = name[0] - '0';
        ro.stage = name[2] - '0';
        ro.pixels = false;
        ro.stageFile = o.stageFile;
        ro.frames = std::numeric_limits<int>::max();  // the search ends the run
        // The run asks the search for each frame's input, so the result is read only after Run has
        // returned.
        replay::Run(ro, &search);
        const checker::Found& f = search.Result();
        // Exit code 1 means the search ended without a script. Nothing is written, so a key file
        // from an earlier run stays as it was.
        if (!f.cleared) {
            std::fprintf(stderr, "%s: NOT CLEARED after %lld frames (%.0f s): best x %.0f of goal %.0f\n",
                         name.c_str(), f.framesExplored, seconds(), f.bestX, f.goalX);
            return 1;
        }
        std::error_code ec;
        // This overload reports through ec instead of throwing, and a directory that already
        // exists is no error.
        std::filesystem::create_directories(o.outDir, ec);
        const std::string path = o.outDir + "/" + name + ".keys";
        replay::WriteWholeFile(path, checker::KeyScriptText(name, proof, f), "key script");
        std::fprintf(stderr,
                     "%s: cleared at frame %d after %lld frames explored (%.0f s); coins %d of %d, items %d of %d, "
                     "rank %d; %s\n",
                     name.c_str(), f.goalFrame, f.framesExplored, seconds(), f.coinsGot, f.coinsTotal, f.itemsGot,
                     f.itemsTotal, f.rank, path.c_str());
        return 0;
    } catch (const std::exception& e) {
        // Exit code 2 sets an error, such as an unreadable source, apart from a stage that was
        // searched and not cleared.
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
        return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // With the signal ignored, writing to a closed pipe gives an error instead of ending the
    // process. Forked children inherit this.
    std::signal(SIGPIPE, SIG_IGN);
    const Options o = Parse(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    // Played without a fork, so the exit code is CheckStage's own: 0, 1 or 2.
    if (o.stages.size() == 1 && o.jobs == 1) return CheckStage(o, o.stages[0]);

    // One process per stage: the game's state is the process's own.
    std::map<pid_t, std::string> running;
    std::vector<std::string> failed;
    size_t next = 0;
    while (next < o.stages.size() || !running.empty()) {
        // Starts children until the job count is reached, then waits for one to end before
        // starting the next.
        while (next < o.stages.size() && (int)running.size() < o.jobs) {
            const std::string name = o.stages[next++];
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("ov_checker: fork");
                return 2;
            }
            // The child must not return into this loop. _Exit also skips the exit handlers and the
            // flushing of stream buffers copied from the parent.
            if (pid == 0) std::_Exit(CheckStage(o, name));
            running[pid] = name;
        }
        int status = 0;
        const pid_t pid = wait(&status);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // A child ended by a signal counts as failed like one with a non-zero code, so a crash in
        // one stage does not stop the others.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(it->second);
        running.erase(it);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "ov_checker: %zu stages in %.0f s on %d jobs: %zu cleared", o.stages.size(), seconds, o.jobs,
                 o.stages.size() - failed.size());
    if (!failed.empty()) {
        std::fprintf(stderr, ", not cleared:");
        for (const std::string& s : failed) std::fprintf(stderr, " %s", s.c_str());
    }
    std::fprintf(stderr, "\n");
    return failed.empty() ? 0 : 1;
}
