/*
 * Replays key scripts in child processes, one per stage, and boils each child's trace down to a
 * Replay. ReplayAll starts children through Start and waits for them; when one ends it stores the
 * exit status and standard error, and has Summarise read the trace only if the status is 0, so
 * after a failed run the trace figures keep their defaults. The children share one scratch folder
 * where files are named after the stage, so stages running together must be distinct.
 */
#include "tests/stages/stage_replay.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "art.h"
#include "inventory.h"
#include "stages.h"
#include "tests/support/scratch_dir.h"

namespace stagetest {

namespace fs = std::filesystem;

namespace {

const std::string kAssets = OV_ASSETS_DIR;
const std::string kData = OV_DATA_DIR;

using Clock = std::chrono::steady_clock;

// The integer after "key": in a trace line. The play-state fields all come
// before the object list, so the first match is the field itself.
long long Field(const std::string& line, const char* key) {
    // The quotes and the blank after the colon belong to the match: "lives" cannot hit a longer
    // key that merely contains it, and a trace written without that blank would not be found.
    const std::string pattern = std::string("\"") + key + "\": ";
    const size_t at = line.find(pattern);
    if (at == std::string::npos) throw std::runtime_error(std::string("trace line without ") + key);
    // 24 characters hold any 64-bit integer with its sign, and stoll stops at the first character
    // that is no digit, so `3, "deaths"` gives 3.
    return std::stoll(line.substr(at + pattern.size(), 24));
}

void Summarise(const std::string& tracePath, Replay* r) {
    std::ifstream in(tracePath);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        ++r->frames;
        const int lives = (int)Field(line, "lives");
        // The first line sets both values; otherwise lowestLives would stay at its default 0 and
        // no later count could be below it.
        if (r->frames == 1) r->startLives = r->lowestLives = lives;
        if (lives < r->lowestLives) r->lowestLives = lives;
        const int deaths = (int)Field(line, "deaths");
        if (deaths > r->mostDeaths) r->mostDeaths = deaths;
        // goalFrame 0 means not reached yet, so the first line with a positive counter fixes both
        // goal figures and later lines leave them alone.
        if (r->goalFrame == 0 && Field(line, "goalCounter") > 0) {
            r->goalFrame = (int)Field(line, "frame");
            r->timeLeftAtGoal = (int)Field(line, "timeLeft");
        }
        // Overwritten on every line, so the last frame's values remain, while resultShown stays
        // true once scene 2 was seen.
        r->lastScene = (int)Field(line, "scene");
        if (r->lastScene == 2) r->resultShown = true;
        r->coinsGot = (int)Field(line, "coinsGot");
        r->itemsGot = (int)Field(line, "itemsGot");
        r->rank = (int)Field(line, "rank");
    }
}

struct Running {
    pid_t pid = -1;
    size_t index = 0;
    Clock::time_point start;
};

// The strings are built before the fork, which leaves the child little more than system calls
// until execv. The child changes into dir first, so dir, the assets, the data and OV_REPLAY have
// to be absolute paths.
pid_t Start(const StageId& s, const std::string& dir) {
    const std::string trace = dir + "/" + s.Name() + ".jsonl";
    const std::string err = dir + "/" + s.Name() + ".err";
    const std::string stage = s.Name(), keys = ScriptPath(s);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open("/dev/null", O_WRONLY);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and the buffered output copied from the parent, which exit
        // would run and print a second time. The parent sees 126 when this setup fails and 127
        // when execv does.
        if (out < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(e, 2);
        const char* argv[] = {"ov_replay", "--stage", stage.c_str(), "--keys", keys.c_str(), "--data", kData.c_str(),
                              "--trace", trace.c_str(), "--no-pixels", nullptr};
        execv(OV_REPLAY, const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

// A file that is missing or empty gives empty text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string StageId::Name() const { return std::to_string(world) + "-" + std::to_string(stage); }

void PrintTo(const StageId& s, std::ostream* out) { *out << s.Name(); }

std::vector<StageId> AllStages() {
    std::vector<StageId> out;
    for (int w = 1; w <= kWorlds; ++w)
        for (int s = 1; s <= kStagesPerWorld; ++s) out.push_back({w, s});
    return out;
}

std::string SourcePath(const StageId& s) { return kAssets + "/stages/" + s.Name() + ".txt"; }
std::string ScriptPath(const StageId& s) { return kAssets + "/stages/" + s.Name() + ".keys"; }
bool HasSource(const StageId& s) { return fs::is_regular_file(SourcePath(s)); }
bool HasScript(const StageId& s) { return fs::is_regular_file(ScriptPath(s)); }

std::string ProofOf(const StageId& s) {
    // Parsed on the first call and shared by later ones; if loading throws, the next call tries
    // again.
    static const db::GlyphTable glyphs = db::ParseGlyphTable(db::ReadTextFile(kAssets + "/stagename_glyphs.txt"));
    return db::ParseStageSource(db::ReadTextFile(SourcePath(s)), glyphs, SourcePath(s)).proof;
}

int SceneAfterResult(const StageId& s) {
    if (s.world == 6 && s.stage == 6) return 6;  // the epilogue
    if (s.world == 9 && s.stage == 6) return 7;  // the ending
    return 3;                                    // stage select
}

// Showing the result is not enough: a run of 9-6 whose last frame still returns scene 2 fails, as
// that stage has to end on scene 7.
bool Replay::LeftThroughResult() const {
    return status == 0 && goalFrame > 0 && resultShown && lastScene == SceneAfterResult(id);
}

std::string Replay::Report() const {
    char line[256];
    // The time left is rounded up to whole seconds: 61 frames print as 2 s.
    std::snprintf(line, sizeof line,
                  "stage %s: goal in frame %d with %d of %d s left, run ended in frame %d with scene %d; "
                  "items %d, coins %d, rank %d, deaths %d; replayed in %.2f s",
                  id.Name().c_str(), goalFrame, (timeLeftAtGoal + 59) / 60, kFullTime / 60, frames, lastScene, itemsGot,
                  coinsGot, rank, mostDeaths, wallSeconds);
    return line;
}

std::vector<Replay> ReplayAll(const std::vector<StageId>& stages, int parallel) {
    const std::string dir = testsupport::MakeScratchDir("ov-stage-replays");
    if (dir.empty()) throw std::runtime_error("no scratch folder");
    // With 0 no child would start, and waitpid would fail for want of one.
    if (parallel < 1) parallel = 1;
    // Children end in any order; the index kept in Running puts each result in its stage's place.
    std::vector<Replay> out(stages.size());
    std::map<pid_t, Running> running;
    size_t next = 0;
    // With three stages and parallel 2, two start at once and the third when either ends. An empty
    // list skips the loop.
    while (next < stages.size() || !running.empty()) {
        while (next < stages.size() && (int)running.size() < parallel) {
            out[next].id = stages[next];
            Running r{Start(stages[next], dir), next, Clock::now()};
            if (r.pid < 0) throw std::runtime_error("cannot start ov_replay");
            running[r.pid] = r;
            ++next;
        }
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) throw std::runtime_error("waitpid failed");
        auto it = running.find(done);
        // waitpid(-1) reaps any child of this process, so one that was not started here is passed
        // over.
        if (it == running.end()) continue;
        Replay& r = out[it->second.index];
        r.wallSeconds = std::chrono::duration<double>(Clock::now() - it->second.start).count();
        // A child killed by a signal gets 128 plus its number, for example 139 for signal 11, so
        // it never counts as success.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.error = ReadAll(dir + "/" + r.id.Name() + ".err");
        if (r.status == 0) Summarise(dir + "/" + r.id.Name() + ".jsonl", &r);
        // The trace goes as soon as it is read, to keep the folder small; the error code keeps a
        // missing trace from throwing.
        std::error_code ec;
        fs::remove(dir + "/" + r.id.Name() + ".jsonl", ec);
        running.erase(it);
    }
    return out;
}

}  // namespace stagetest
