/*
 * Plays each stage of a finished playthrough again in a process of its own and looks for the first
 * place where the two disagree. The runs go in parallel and leave a trace and an error file per
 * stage in the work folder; only when all have ended are the files read, in playing order. Traces
 * are then matched line by line, field by field, as text. An empty string means agreement all the
 * way through, and the first failure or difference ends the comparison.
 */
#include "tools/playthrough/Alone.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "game/Resources.h"

// POSIX leaves this declaration to the program; the started runs inherit the environment
// unchanged.
extern char** environ;

namespace playthrough {

namespace {

// What the playthrough carries from one stage to the next, and stage
// select's state, which a stage played alone has otherwise.
const std::set<std::string> kCarried = {"frame",  "maxWorld", "selectCursor", "pageWorld",
                                        "pageScroll", "lives", "coins"};
// The result's timer stands where the last result left it until the goal
// of this stage starts it anew; it is compared from the goal on.
const char kResultTimer[] = "resultTimer";
// A stage's outcome, compared on its last frame.
const std::set<std::string> kOutcome = {"scene", "goalCounter", "rank", "itemsGot", "coinsGot", "deaths"};

using Fields = std::vector<std::pair<std::string, std::string>>;

// The top-level fields of a trace line, each value as written.
Fields Split(const std::string& line) {
    // For {"a": 12, "b": [1, 2]} this gives a with 12 and b with [1, 2]. A line without quotes
    // gives no fields, and one cut off inside a key keeps the fields before it.
    Fields out;
    size_t i = line.find('"');
    while (i != std::string::npos && i < line.size()) {
        const size_t keyEnd = line.find('"', i + 1);
        if (keyEnd == std::string::npos) break;
        std::string key = line.substr(i + 1, keyEnd - i - 1);
        size_t v = line.find(':', keyEnd);
        if (v == std::string::npos) break;
        v += 1;
        while (v < line.size() && line[v] == ' ') ++v;
        size_t end = v;
        // A comma inside brackets belongs to the value; only one at depth 0, or a closing brace
        // there, ends it.
        int depth = 0;
        for (; end < line.size(); ++end) {
            const char c = line[end];
            if (c == '[') ++depth;
            else if (c == ']') --depth;
            else if ((c == ',' || c == '}') && depth == 0) break;
        }
        out.emplace_back(std::move(key), line.substr(v, end - v));
        // The search resumes behind the value, so quotes inside a value are not taken for the next
        // key.
        i = line.find('"', end);
    }
    return out;
}

// A sound list without the extra life, which a full coin purse gives at a
// moment of its own in the playthrough.
std::string WithoutExtraLife(const std::string& list) {
    // The list is rebuilt with one fixed separator, so two lists that differ only in spacing come
    // out equal. An empty list stays [].
    std::string out = "[";
    std::istringstream in(list.substr(1, list.size() >= 2 ? list.size() - 2 : 0));
    bool first = true;
    for (std::string item; std::getline(in, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        if (item == std::to_string(Game::MusicSlot::OneUp)) continue;
        out += (first ? "" : ", ") + item;
        first = false;
    }
    return out + "]";
}

// A file that cannot be opened gives no lines, which CompareWithAlone reports as a stage of the
// wrong length.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A missing file reads as empty, and the failure message then goes without its detail.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Also the base name of the stage's files in the work folder, so a stage may appear only once in a
// playthrough.
std::string StageName(const StageRun& run) { return std::to_string(run.world) + "-" + std::to_string(run.stage); }

// Starts ov_replay on one stage; its trace and its error output go into the
// work folder. 0 when it could not be started.
pid_t StartAlone(const AloneCheck& check, const StageRun& run, const std::string& keys) {
    const std::string name = StageName(run);
    const std::string trace = check.workDir + "/" + name + ".jsonl";
    const std::string err = check.workDir + "/" + name + ".err";
    std::vector<std::string> args = {check.replay, "--stage", name,    "--keys",      keys, "--trace",
                                     trace,        "--data",  check.dataDir, "--no-pixels"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Truncating keeps errors of an earlier run in the same folder out of this one's message.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, check.replay.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Runs every stage alone, up to check.jobs at once; the exit status of each.
std::vector<int> RunAlone(const AloneCheck& check, const Playthrough& played) {
    // A stage that could not be started keeps -1, which the caller treats as a failure like any
    // nonzero status.
    std::vector<int> status(played.stages.size(), -1);
    std::map<pid_t, size_t> running;
    size_t started = 0;
    while (started < played.stages.size() || !running.empty()) {
        // At least one run is allowed even when jobs is 0 or negative; otherwise nothing would
        // start and the outer loop would never end.
        while (started < played.stages.size() && (int)running.size() < std::max(1, check.jobs)) {
            const pid_t pid = StartAlone(check, played.stages[started], check.keyFiles[started]);
            if (pid > 0) running[pid] = started;
            ++started;
        }
        if (running.empty()) continue;
        int ws = 0;
        // Runs end in any order, so the pid leads back to the stage's index. A child that was not
        // started here is passed over.
        const pid_t done = waitpid(-1, &ws, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        // Death by a signal is told apart the way shells do it: signal 9 gives 137.
        status[it->second] = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
        running.erase(it);
    }
    return status;
}

}  // namespace

std::string TraceDifference(const std::string& together, const std::string& alone, bool outcome) {
    const Fields a = Split(together), b = Split(alone);
    std::map<std::string, std::string> other(b.begin(), b.end());
    // Taken from the run alone and compared as text; while its goal is not reached, the result
    // timer is left out.
    const bool beforeGoal = other["goalCounter"] == "0";
    for (const auto& [key, value] : a) {
        if (outcome ? !kOutcome.count(key) : kCarried.count(key) != 0) continue;
        if (key == kResultTimer && beforeGoal) continue;
        auto it = other.find(key);
        if (it == other.end()) return "\"" + key + "\" is missing alone";
        std::string mine = value, theirs = it->second;
        // Only the copies are filtered; the message below shows both lists as they were traced.
        if (key == "sounds") mine = WithoutExtraLife(mine), theirs = WithoutExtraLife(theirs);
        if (mine != theirs) return "\"" + key + "\": " + value + " (alone: " + it->second + ")";
    }
    return "";
}

std::string CompareWithAlone(const AloneCheck& check, const Playthrough& played,
                             const std::vector<std::string>& traceLines) {
    const std::vector<int> status = RunAlone(check, played);
    for (size_t k = 0; k < played.stages.size(); ++k) {
        const StageRun& run = played.stages[k];
        const std::string name = StageName(run);
        if (status[k] != 0) {
            std::string err = ReadAll(check.workDir + "/" + name + ".err");
            while (!err.empty() && err.back() == '\n') err.pop_back();
            return "stage " + name + " alone: ov_replay failed (status " + std::to_string(status[k]) + ")" +
                   (err.empty() ? "" : ": " + err);
        }
        const std::vector<std::string> alone = ReadLines(check.workDir + "/" + name + ".jsonl");
        // The run alone has no waiting, so it must be shorter by exactly that much: frames 100 to
        // 399 with 5 waited make 300, and its trace needs 295 lines.
        const int length = run.lastFrame - run.firstFrame + 1;
        if ((int)alone.size() + run.waited != length || alone.empty())
            return "stage " + name + " is left at its frame " + std::to_string(length - run.waited) +
                   " in the playthrough, at frame " + std::to_string(alone.size()) + " alone";
        // Keeps the index below in range, since the last frame compared is lastFrame.
        if (run.lastFrame > (int)traceLines.size()) return "the playthrough's trace ends inside stage " + name;
        for (size_t f = 1; f <= alone.size(); ++f) {
            const bool last = f == alone.size();
            const int frame = run.firstFrame + (int)f - 1 + (last ? run.waited : 0);
            const std::string diff = TraceDifference(traceLines[frame - 1], alone[f - 1], last);
            if (diff.empty()) continue;
            std::string why;
            if (f == 1 && k > 0)
                why = "; in its first frame a stage still sees the keys held and the player's speed in the last "
                      "frame of the stage before (" +
                      StageName(played.stages[k - 1]) + ")";
            return "stage " + name + " plays differently in the playthrough than alone, at its frame " +
                   std::to_string(f) + ": " + diff + why;
        }
    }
    return "";
}

}  // namespace playthrough
