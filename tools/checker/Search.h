// The stage checker's search: an automatic player on the real stage logic.
//
// It plays the stage as the replay runner does, and at every moment at
// which the player could enter commands (standing or in an updraft, no
// sequence running) it saves the whole state. From the most promising of
// those moments it tries command sequences (one to four commands, with and
// without a wait first), each played on from the saved state until the
// next such moment, a lost life or the goal. The first way to the goal that
// keeps every life and shows what the stage's proof asks for is kept,
// followed by the wait for the result and the press that confirms it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/replay/Runner.h"

namespace checker {

// What the kept script must show besides the goal.
enum class Proof { Goal, All, None };

struct SearchLimits {
    long long frames = 60'000'000;  // frames played in all before giving up
    int itemsWanted = 3;            // with Proof::Goal: items to collect when the stage has them
    long long extraFrames = 3'000'000;  // frames spent looking for more items after a first goal
};

// One frame's key: at most one key is held in a frame of a found script.
enum Key : uint8_t { KeyNone, KeyMove, KeyJump, KeyCharge, KeyRoll, KeyConfirm };
std::string KeyName(Key key);  // DIK_ name

struct Found {
    bool cleared = false;
    std::vector<uint8_t> keys;       // frame 1 first
    int goalFrame = 0, leftFrame = 0;
    int coinsGot = 0, coinsTotal = 0, itemsGot = 0, itemsTotal = 0, rank = 0, timeLeft = 0;
    std::vector<std::pair<int, int>> route;  // the player's top-left every 15 frames
    long long framesExplored = 0;
    int nodes = 0;
    float bestX = 0, goalX = 0;
};

struct Progress {
    long long frames;
    int nodes;
    float bestX, goalX;
};

class Search : public replay::Player {
public:
    Search(Proof proof, SearchLimits limits, std::function<void(const Progress&)> report);
    ~Search() override;
    bool Next(int frame, replay::FrameInput* next) override;
    const Found& Result() const;

private:
    struct State;
    std::unique_ptr<State> s;
};

// The key script file: a comment header with the figures and the route,
// then one line per frame that holds a key.
std::string KeyScriptText(const std::string& stageName, Proof proof, const Found& found);

}  // namespace checker
