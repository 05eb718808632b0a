#include "tools/checker/Search.h"

#include <chrono>
#include <cmath>
#include <unordered_set>

#include "game/Game.h"
#include "game/stage/Result.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"
#include "game/stage/Snapshot.h"
#include "platform/dinput8/dinput8.h"
#include "tools/replay/DikNames.h"

namespace checker {

namespace {

using Stage::StageSnapshot;

// Frames a try may take after its last key before the player stands again.
constexpr int kSettleFrames = 420;
// Saved states waiting to be tried from; the least promising go first.
constexpr size_t kOpenLimit = 2500;
// Frames the stage may take to be left after the confirm press.
constexpr int kLeaveFrames = 600;
constexpr int kRoutePeriod = 15;
constexpr float kItemBonus = 400.0f;

// The scan code each key stands for.
constexpr int kDikCodes[] = {0, DIK_RIGHT, DIK_UP, DIK_LEFT, DIK_DOWN, DIK_RETURN};

// M move, J jump, C charge, R roll.
Key KeyOf(char command) {
    switch (command) {
        case 'M': return KeyMove;
        case 'J': return KeyJump;
        case 'C': return KeyCharge;
        default: return KeyRoll;
    }
}

// Every sequence of one to four commands, less those that cannot differ
// from a shorter one (a charge at the end charges nothing, two charges in
// a row are one), each without a wait; the plain ones also after waits,
// for moving things to come into place.
std::vector<std::vector<uint8_t>> MakeTries() {
    static const char kCommands[] = "MJCR";
    std::vector<std::string> sequences;
    std::vector<std::string> level = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> next;
        for (const std::string& s : level)
            for (int c = 0; c < 4; ++c) {
                std::string t = s + kCommands[c];
                if (t.size() >= 2 && t[t.size() - 1] == 'C' && t[t.size() - 2] == 'C') continue;
                next.push_back(t);
            }
        for (const std::string& t : next)
            if (t.back() != 'C') sequences.push_back(t);
        level = next;
    }
    static const char* kWaited[] = {"M", "J", "MM", "JJ", "MJ", "JM", "MMM", "JJJ", "MJJ", "CJ", "CM", "MMMM", "R"};
    static const int kWaits[] = {12, 30, 60, 100};
    std::vector<std::vector<uint8_t>> tries;
    auto add = [&](int wait, const std::string& commands) {
        std::vector<uint8_t> keys((size_t)wait, KeyNone);
        for (size_t i = 0; i < commands.size(); ++i) {
            keys.push_back(KeyOf(commands[i]));
            // The same key again needs a frame up in between to be a press.
            if (i + 1 < commands.size() && commands[i + 1] == commands[i]) keys.push_back(KeyNone);
        }
        tries.push_back(keys);
    };
    for (const std::string& s : sequences) add(0, s);
    for (int wait : kWaits)
        for (const char* s : kWaited) add(wait, s);
    return tries;
}

// The stage has been left: for stage select, or after 6-6 and 9-6 for the
// epilogue and the ending.
bool StageLeft() { return !Game::InStage(Game::nextScene); }

// The player could enter a command in the coming frame.
bool EntryOpen(const PlayState& ps) {
    return ps.goalCounter == 0 && ps.paused == 0 && ps.deathCounter == 0 && Stage::beatCounter == 0 &&
           ps.beatTimer == 0 && Stage::commandCount == 0 && (ps.hitCellV != -1 || ps.inUpdraft != 0);
}

}  // namespace

std::string KeyName(Key key) { return key == KeyNone ? "" : replay::DikName(kDikCodes[key]); }

struct Search::State {
    enum class Phase { Start, Try, Finish, Verify, Done };

    struct Node {
        std::unique_ptr<StageSnapshot> snapshot;  // dropped once every try from it has started
        int parent = -1;
        std::vector<uint8_t> keys;  // from the parent's state to this one
        int frames = 0;             // stage frames played to reach it
        float x = 0;
        double score = 0;
        int triesLeft = 0;
    };
    struct Try {
        int node;
        const std::vector<uint8_t>* keys;
    };

    Proof proof;
    SearchLimits limits;
    std::function<void(const Progress&)> report;
    const std::vector<std::vector<uint8_t>> tries = MakeTries();

    Phase phase = Phase::Start;
    StageSnapshot root;
    std::vector<Node> nodes;
    std::vector<int> open;
    std::vector<Try> queue;
    std::unordered_set<uint64_t> seen;
    int startLives = 0;
    float goalX = 0;
    bool goalKnown = false;  // the stage is set up and goalX taken from its map

    // The try being played: from node `from` (-1: the stage's start).
    int from = -1;
    std::vector<uint8_t> keys;
    int played = 0;
    Key held = KeyNone;

    // The best goal so far that lacks items (Proof::Goal), to fall back on.
    std::unique_ptr<StageSnapshot> fallback;
    std::vector<uint8_t> fallbackKeys;
    int fallbackItems = -1;
    long long goalSeenAt = -1;

    // The script found, and its check.
    std::vector<uint8_t> script;
    int finishFrames = 0, confirmAt = -1;
    Found found;
    std::chrono::steady_clock::time_point lastReport = std::chrono::steady_clock::now();

    State(Proof p, SearchLimits l, std::function<void(const Progress&)> r)
        : proof(p), limits(l), report(std::move(r)) {}

    void Report(bool always) {
        auto now = std::chrono::steady_clock::now();
        if (!always && now - lastReport < std::chrono::seconds(2)) return;
        lastReport = now;
        if (report) report({found.framesExplored, (int)nodes.size(), found.bestX, goalX});
    }

    // The x of the leftmost goal cell: the distance still to go.
    static float GoalX() {
        for (int column = 0; column < Stage::MapColumns; ++column)
            for (int row = 0; row < Stage::MapRows; ++row) {
                const int code = Stage::CellObjectCode(Stage::stageMap[row * Stage::MapColumns + column]);
                if (code == 5 || code == 6 || code == 17 || code == 18) return (float)(column * Stage::CellSize);
            }
        return 0;
    }

    // The keys from the start to a node, frame 1 first.
    std::vector<uint8_t> KeysTo(int node) const {
        std::vector<uint8_t> out((size_t)(node >= 0 ? nodes[(size_t)node].frames : 0), KeyNone);
        for (int n = node; n >= 0; n = nodes[(size_t)n].parent) {
            const Node& nd = nodes[(size_t)n];
            const int start = nd.parent >= 0 ? nodes[(size_t)nd.parent].frames : 0;
            for (size_t i = 0; i < nd.keys.size(); ++i) out[(size_t)start + i] = nd.keys[i];
        }
        return out;
    }

    // A coin or item that lies behind the player can no longer be reached.
    static bool LeftBehind(const PlayState& ps) {
        const float behind = ps.x - 80.0f;
        for (const Stage::Coin& c : Stage::stageCoins)
            if (c.alive && c.x + 40.0f < behind) return true;
        for (const Stage::Item& i : Stage::stageItems)
            if (i.alive && i.x + 40.0f < behind) return true;
        return false;
    }

    static uint64_t StateKey(const PlayState& ps) {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](long long v) {
            h ^= (uint64_t)v;
            h *= 1099511628211ull;
        };
        mix((long long)std::floor(ps.x / 3.0f));
        mix((long long)std::floor(ps.y / 3.0f));
        mix((long long)std::lround(ps.vx * 2.0f));
        mix(ps.coinsGot);
        mix(ps.itemsGot);
        mix(ps.checkpointCell);
        mix(ps.spinSpeed);
        return h;
    }

    void AddNode(const PlayState& ps) {
        if (proof == Proof::All && LeftBehind(ps)) return;
        if (!seen.insert(StateKey(ps)).second) return;
        Node n;
        n.snapshot = std::make_unique<StageSnapshot>();
        Stage::SaveStage(n.snapshot.get());
        n.parent = from;
        n.keys = keys;
        n.frames = (from >= 0 ? nodes[(size_t)from].frames : 0) + played;
        n.x = ps.x;
        const float bonus = proof == Proof::Goal ? kItemBonus * (float)ps.itemsGot : 0.0f;
        n.score = (double)ps.x + bonus - 0.02 * n.frames;
        if (ps.x > found.bestX) found.bestX = ps.x;
        nodes.push_back(std::move(n));
        open.push_back((int)nodes.size() - 1);
        if (open.size() > kOpenLimit) {
            auto worst = open.begin();
            for (auto it = open.begin(); it != open.end(); ++it)
                if (nodes[(size_t)*it].score < nodes[(size_t)*worst].score) worst = it;
            nodes[(size_t)*worst].snapshot.reset();
            open.erase(worst);
        }
    }

    // Starts the next try, or ends the search when there is none.
    void NextTry() {
        while (queue.empty()) {
            if (open.empty() || found.framesExplored >= limits.frames) return GiveUp();
            auto best = open.begin();
            for (auto it = open.begin(); it != open.end(); ++it)
                if (nodes[(size_t)*it].score > nodes[(size_t)*best].score) best = it;
            const int n = *best;
            open.erase(best);
            nodes[(size_t)n].triesLeft = (int)tries.size();
            for (const auto& t : tries) queue.push_back({n, &t});
        }
        const Try t = queue.back();
        queue.pop_back();
        Node& n = nodes[(size_t)t.node];
        Stage::RestoreStage(*n.snapshot);
        if (--n.triesLeft == 0) n.snapshot.reset();
        from = t.node;
        keys = *t.keys;
        played = 0;
        held = (Key)keys[0];
    }

    void GiveUp() {
        if (fallback) {
            Stage::RestoreStage(*fallback);
            return StartFinish(fallbackKeys);
        }
        phase = Phase::Done;
    }

    // The goal is reached with `path` from frame 1: wait for the result,
    // confirm it, and play on until the stage is left.
    void StartFinish(std::vector<uint8_t> path) {
        script = std::move(path);
        phase = Phase::Finish;
        finishFrames = 0;
        confirmAt = -1;
        held = KeyNone;
    }

    void AfterTryFrame() {
        ++played;
        ++found.framesExplored;
        Report(false);
        const PlayState& ps = playState;
        if (ps.deathCounter != 0 || ps.lives < startLives) return NextTry();
        if (proof == Proof::None && (ps.coinsGot != 0 || ps.itemsGot != 0)) return NextTry();
        if (ps.goalCounter > 0) return Goal(ps);
        if (fallback && found.framesExplored - goalSeenAt > limits.extraFrames) return GiveUp();
        const bool keysDone = played >= (int)keys.size();
        if (keysDone && EntryOpen(ps)) {
            AddNode(ps);
            return NextTry();
        }
        if (played > (int)keys.size() + kSettleFrames) return NextTry();
        held = keysDone ? KeyNone : (Key)keys[(size_t)played];
    }

    void Goal(const PlayState& ps) {
        std::vector<uint8_t> path = KeysTo(from);
        path.insert(path.end(), keys.begin(), keys.begin() + std::min((size_t)played, keys.size()));
        path.resize((size_t)((from >= 0 ? nodes[(size_t)from].frames : 0) + played), KeyNone);
        if (proof == Proof::All && (ps.coinsGot != ps.coinsTotal || ps.itemsGot != ps.itemsTotal)) return NextTry();
        const int wanted = std::min(limits.itemsWanted, ps.itemsTotal);
        if (proof == Proof::Goal && ps.itemsGot < wanted) {
            if (ps.itemsGot > fallbackItems) {
                fallbackItems = ps.itemsGot;
                fallback = std::make_unique<StageSnapshot>();
                Stage::SaveStage(fallback.get());
                fallbackKeys = path;
                if (goalSeenAt < 0) goalSeenAt = found.framesExplored;
            }
            return NextTry();
        }
        StartFinish(std::move(path));
    }

    void AfterFinishFrame() {
        ++finishFrames;
        ++found.framesExplored;
        script.push_back((uint8_t)held);
        held = KeyNone;
        if (StageLeft()) return StartVerify();
        if (confirmAt < 0 && Stage::resultTimer > Stage::OverlayLastTick) {
            confirmAt = finishFrames;
            held = KeyConfirm;
        }
        if (finishFrames > Stage::OverlayLastTick + kLeaveFrames + 600) phase = Phase::Done;  // never left
    }

    // Plays the script found from the start once more, as a replay of it
    // would, and takes its figures and route.
    void StartVerify() {
        found.goalFrame = 0;
        Stage::RestoreStage(root);
        phase = Phase::Verify;
        played = 0;
        held = script.empty() ? KeyNone : (Key)script[0];
    }

    void AfterVerifyFrame() {
        ++played;
        const PlayState& ps = playState;
        if (played == 1 || played % kRoutePeriod == 0) found.route.push_back({(int)std::lround(ps.x), (int)std::lround(ps.y)});
        if (found.goalFrame == 0 && ps.goalCounter > 0) {
            found.goalFrame = played;
            found.coinsGot = ps.coinsGot;
            found.coinsTotal = ps.coinsTotal;
            found.itemsGot = ps.itemsGot;
            found.itemsTotal = ps.itemsTotal;
            found.timeLeft = ps.timeLeft;
        }
        if (ps.deathCounter != 0 || ps.lives < startLives) return Finished(false);
        if (played >= (int)script.size()) {
            found.rank = ps.rank;
            found.leftFrame = played;
            return Finished(found.goalFrame > 0 && StageLeft());
        }
        held = (Key)script[(size_t)played];
    }

    void Finished(bool cleared) {
        found.cleared = cleared;
        if (cleared) found.keys = script;
        found.nodes = (int)nodes.size();
        phase = Phase::Done;
    }

    // Between two frames: takes what the last frame did and chooses the
    // next frame's key.
    bool Next(replay::FrameInput* next) {
        switch (phase) {
            case Phase::Start:
                Stage::SaveStage(&root);
                startLives = Game::lives;
                phase = Phase::Try;
                from = -1;
                keys.clear();
                played = 0;
                held = KeyNone;
                break;
            case Phase::Try:
                AfterTryFrame();
                if (!goalKnown && Stage::stageSetUp) {
                    goalX = GoalX();
                    goalKnown = true;
                }
                break;
            case Phase::Finish:
                AfterFinishFrame();
                break;
            case Phase::Verify:
                AfterVerifyFrame();
                break;
            case Phase::Done:
                break;
        }
        if (phase == Phase::Done) {
            found.goalX = goalX;
            Report(true);
            return false;
        }
        *next = replay::FrameInput();
        if (held != KeyNone) next->keys.push_back(kDikCodes[held]);
        return true;
    }
};

Search::Search(Proof proof, SearchLimits limits, std::function<void(const Progress&)> report)
    : s(std::make_unique<State>(proof, limits, std::move(report))) {}
Search::~Search() = default;
bool Search::Next(int, replay::FrameInput* next) { return s->Next(next); }
const Found& Search::Result() const { return s->found; }

std::string KeyScriptText(const std::string& stageName, Proof proof, const Found& f) {
    static const char* kProof[] = {"goal", "all", "none"};
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "# Stage %s: a key script found by ov_checker (proof %s).\n", stageName.c_str(),
                  kProof[(int)proof]);
    out += line;
    std::snprintf(line, sizeof line,
                  "# goal at frame %d, left at frame %d; coins %d of %d, items %d of %d, rank %d, time left %d\n",
                  f.goalFrame, f.leftFrame, f.coinsGot, f.coinsTotal, f.itemsGot, f.itemsTotal, f.rank, f.timeLeft);
    out += line;
    // The route, a few points to a line.
    for (size_t i = 0; i < f.route.size(); i += 12) {
        out += "# route";
        for (size_t k = i; k < std::min(f.route.size(), i + 12); ++k)
            out += " " + std::to_string(f.route[k].first) + "," + std::to_string(f.route[k].second);
        out += "\n";
    }
    for (size_t i = 0; i < f.keys.size(); ++i)
        if (f.keys[i] != KeyNone) out += std::to_string(i + 1) + " " + KeyName((Key)f.keys[i]) + "\n";
    return out;
}

}  // namespace checker
