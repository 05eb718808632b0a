#include "tools/playthrough/Composer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "game/Game.h"
#include "game/Input.h"
#include "game/PlayState.h"
#include "game/SaveFiles.h"
#include "game/menus/MenuState.h"
#include "game/menus/StageSelect.h"
#include "game/stage/Draw.h"
#include "game/stage/Result.h"
#include "game/stage/Scene.h"

namespace playthrough {

namespace {

using replay::FrameInput;

// The map animation's steps: 0 to 30, and 0 at the start of a run.
constexpr int kAnimationSteps = 31;
// Frames with nothing held before the press that enters a stage.
constexpr int kReleaseFrames = 3;
// The menus between two stages take far fewer frames than this (a page
// turn takes 80, the epilogue a few); more means the game is stuck.
constexpr int kMenuFrameLimit = 3000;
// The cursor moves of stage select, with the key of each.
constexpr std::pair<Game::SelectInput, int> kCursorKeys[] = {
    {Game::InputRight, DIK_RIGHT}, {Game::InputUp, DIK_UP}, {Game::InputDown, DIK_DOWN}, {Game::InputLeft, DIK_LEFT}};

FrameInput Keys(std::initializer_list<int> keys) {
    FrameInput in;
    in.keys.assign(keys.begin(), keys.end());
    std::sort(in.keys.begin(), in.keys.end());
    return in;
}

bool Empty(const FrameInput& in) { return in == FrameInput(); }

bool HoldsGroup(const FrameInput& in, const Game::KeyGroup& group) {
    for (int i = 0; i < group.count; ++i)
        if (std::find(in.keys.begin(), in.keys.end(), group.keys[i]) != in.keys.end()) return true;
    return false;
}

// What the result screen counts as its confirm: a confirm key, or the pad's
// move button.
bool ConfirmsResult(const FrameInput& in) {
    const bool button = Game::moveButton >= 0 && Game::moveButton < replay::kPadButtonCount &&
                        (in.padButtons & (1u << Game::moveButton)) != 0;
    return HoldsGroup(in, Game::ConfirmKeys) || button;
}

// A press of the key when the screen saw it up in the frame before;
// otherwise nothing, so that the next frame can press.
FrameInput Tap(const Game::PressPair& pair, int key) { return pair.now ? FrameInput() : Keys({key}); }

// The scene the coming frame runs: -1 for a loader step.
int ComingScene() {
    return Game::currentScene == Game::SceneTitle && Game::nextScene == Game::SceneStageSelect ? -1
                                                                                                : Game::nextScene;
}

// The first cursor move on a shortest way from one cell to another.
Game::SelectInput FirstMove(int from, int to) {
    // Breadth first over the nine cells.
    int firstMove[10];
    std::fill(firstMove, firstMove + 10, -1);
    std::vector<int> queue = {from};
    firstMove[from] = -2;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int cell = queue[i];
        for (const auto& [move, key] : kCursorKeys) {
            const int next = Game::MoveCursor(cell, move);
            if (firstMove[next] != -1) continue;
            firstMove[next] = cell == from ? (int)move : firstMove[cell];
            queue.push_back(next);
        }
    }
    return (Game::SelectInput)firstMove[to];
}

int KeyOf(Game::SelectInput move) {
    for (const auto& [m, key] : kCursorKeys)
        if (m == move) return key;
    return 0;
}

}  // namespace

Composer::Composer(std::vector<replay::KeyScript> s) : scripts(std::move(s)) {
    for (const replay::KeyScript& script : scripts) {
        scriptEnds.push_back(script.frames.empty() ? 0 : script.frames.rbegin()->first);
        usesPad = usesPad || script.usesPad;
    }
}

std::string Composer::StageName(int index) const {
    return std::to_string(index / Game::StagesPerWorld + 1) + "-" + std::to_string(index % Game::StagesPerWorld + 1);
}

const FrameInput& Composer::LastHeld() const {
    static const FrameInput nothing;
    return played.frames.empty() ? nothing : played.frames.back();
}

bool Composer::HeldNothingFor(int frames) const {
    const int n = (int)played.frames.size();
    for (int i = std::max(0, n - frames); i < n; ++i)
        if (!Empty(played.frames[i])) return false;
    return true;
}

FrameInput Composer::Fail(const std::string& message) {
    if (error.empty()) error = message;
    return FrameInput();
}

bool Composer::Next(int frame, FrameInput* held) {
    if (finished || !error.empty()) return false;
    FrameInput in = Decide(frame);
    if (finished || !error.empty()) return false;
    played.frames.push_back(in);
    *held = in;
    return true;
}

FrameInput Composer::Decide(int frame) {
    const int scene = ComingScene();
    const bool sceneChanged = scene != previousScene;
    previousScene = scene;
    if (inStage && !Game::InStage(scene)) StageLeft(frame);
    if (!error.empty()) return FrameInput();
    if (!inStage && frame - lastProgress > kMenuFrameLimit)
        return Fail("no stage was entered in " + std::to_string(kMenuFrameLimit) + " frames " +
                    (next == 0 ? "from the start" : "after stage " + StageName(next - 1)) + " (scene " +
                    std::to_string(scene) + ")");

    switch (scene) {
        case -1:
            return FrameInput();  // the loader
        case Game::SceneTitle:
            if (played.endingConfirmFrame) {
                // The title's frame after the ending, in which the save file
                // is written, ends the playthrough.
                if (played.endingConfirmFrame + 1 < frame) finished = true;
                return FrameInput();
            }
            return Title();
        case Game::SceneStageSelect:
            // On the first frame of a visit the screen first turns to a world
            // just opened; its cursor and page count from the frame after.
            if (sceneChanged) return FrameInput();
            return Select();
        case Game::ScenePlay:
        case Game::SceneCleared:
            return PlayStage(frame);
        case Game::SceneEpilogue:
            if (!played.epilogueFrame) played.epilogueFrame = frame;
            return Tap(Game::epilogueConfirm, DIK_RETURN);
        case Game::SceneEnding: {
            if (!played.endingFrame) played.endingFrame = frame;
            FrameInput in = Tap(Game::endingConfirm, DIK_RETURN);
            if (!Empty(in)) played.endingConfirmFrame = frame;
            return in;
        }
        case Game::SceneGameOver:
            return Fail("the game is over after stage " + StageName(std::max(0, next - 1)));
        default:
            return Fail("the game went to scene " + std::to_string(scene) + " after stage " +
                        StageName(std::max(0, next - 1)));
    }
}

FrameInput Composer::Title() {
    if (next >= kStageCount) return Fail("the title came back after stage 9-6 in place of the ending");
    if (Game::titleCursor != 0) return Fail("the title's cursor is not on its start entry");
    return Tap(Game::titleConfirm, DIK_RETURN);
}

FrameInput Composer::Select() {
    if (next >= kStageCount) return Fail("stage select came back after stage 9-6 in place of the ending");
    if (Game::maxWorld == 9 && !played.world9Frame) played.world9Frame = (int)played.frames.size();
    if (Game::pageScroll != 0.0f) return FrameInput();  // a page turning
    const int world = next / Game::StagesPerWorld + 1, stage = next % Game::StagesPerWorld + 1;
    if (Game::pageWorld != world) {
        if (world == 9 && Game::maxWorld < 9)
            return Fail("world 9 does not open after stage 8-6: " + std::to_string(Game::perfectStages) +
                        " stages were cleared with rank 1 and " + std::to_string(Game::noCollectStages) +
                        " without collecting, 10 of each are needed");
        return Fail("stage select shows world " + std::to_string(Game::pageWorld) + ", not world " +
                    std::to_string(world) + ", for stage " + StageName(next));
    }
    if (Game::selectCursor != stage) {
        const Game::SelectInput move = FirstMove(Game::selectCursor, stage);
        return Tap(Game::selectInputs[move], KeyOf(move));
    }
    if (stage == Game::StagesPerWorld && Game::worldItemSums[world - 1] < Game::itemQuota[world - 1])
        return Fail("stage " + StageName(next) + " stays locked: the stages before it gave " +
                    std::to_string(Game::worldItemSums[world - 1]) + " items, its world's quota in data1.dat is " +
                    std::to_string(Game::itemQuota[world - 1]));
    if (!HeldNothingFor(kReleaseFrames)) return FrameInput();
    return Tap(Game::selectInputs[Game::InputConfirm], DIK_RETURN);
}

FrameInput Composer::PlayStage(int frame) {
    if (!inStage) {
        if (Game::world != next / Game::StagesPerWorld + 1 || Game::stage != next % Game::StagesPerWorld + 1)
            return Fail("stage select entered stage " + std::to_string(Game::world) + "-" +
                        std::to_string(Game::stage) + " in place of " + StageName(next));
        inStage = true;
        lastProgress = frame;
        stageFrame = 1;
        waitLeft = 0;
        confirmSeen = false;
        StageRun run;
        run.world = Game::world;
        run.stage = Game::stage;
        run.firstFrame = frame;
        played.stages.push_back(run);
    }
    const replay::KeyScript& script = scripts[next];
    if (stageFrame > scriptEnds[next]) {
        const PlayState& p = playState;
        return Fail("stage " + StageName(next) + ": its key script ended at frame " +
                    std::to_string(scriptEnds[next]) + " and the stage was not left: " +
                    (p.goalCounter == 0 ? "the goal was not reached" : "the result was not confirmed"));
    }
    // The press that leaves the complete result waits until the map
    // animation will stand at the step a stage starts from in a run of its
    // own: the confirming frame's map draw then takes it to 0.
    const FrameInput& wanted = script.At(stageFrame);
    if (!confirmSeen && Game::nextScene == Game::SceneCleared && Stage::resultTimer > Stage::OverlayLastTick &&
        ConfirmsResult(wanted) && !ConfirmsResult(LastHeld())) {
        confirmSeen = true;
        waitLeft = (kAnimationSteps - 1 - Stage::cellAnimCounter % kAnimationSteps) % kAnimationSteps;
        played.stages.back().waited = waitLeft;
    }
    if (waitLeft > 0) {
        --waitLeft;
        return LastHeld();
    }
    return script.At(stageFrame++);
}

void Composer::StageLeft(int frame) {
    inStage = false;
    lastProgress = frame;
    StageRun& run = played.stages.back();
    run.lastFrame = frame - 1;
    const PlayState& p = playState;
    run.rank = p.rank;
    run.itemsGot = p.itemsGot;
    run.coinsGot = p.coinsGot;
    run.deaths = p.deaths;
    const std::string name = StageName(next);
    const int leftAt = stageFrame - 1;
    if (Game::nextScene == Game::SceneGameOver)
        error = "stage " + name + ": the game is over at its frame " + std::to_string(leftAt);
    else if (p.goalCounter == 0)
        error = "stage " + name + ": the goal was not reached; the stage was left at its frame " +
                std::to_string(leftAt);
    else if (p.deaths != 0)
        error = "stage " + name + ": " + std::to_string(p.deaths) + " lives were lost on the way to the goal";
    ++next;
}

}  // namespace playthrough
