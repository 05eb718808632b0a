// The stage-play scene: one call is one frame of the stage being played or
// of the cleared stage with its result. The first call after the scene was
// entered sets the stage up; then every frame runs its steps in one fixed
// order, which the traces of the stage rely on.
#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/MusicRules.h"
#include "game/PlayState.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/StageFile.h"
#include "game/StageMap.h"
#include "game/stage/Draw.h"
#include "game/stage/Objects.h"
#include "game/stage/Pause.h"
#include "game/stage/Physics.h"
#include "game/stage/Pickups.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"

PlayState playState;

namespace Stage {

bool stageSetUp = false;
Game::PressPair moveKey, jumpKey, rollKey, chargeKey, cancelKey, pauseKey;

namespace {

using namespace Game;

constexpr int MaxStageLives = 1000;
constexpr int CoinsPerLife = 100;
constexpr float GoalSlowX = 0.5f;
constexpr float GoalSlowY = 0.8f;

void SetUp(const StageProgress& p) {
    const int world = *p.world, stage = *p.stage;
    ClearTables(stageCoins, stageItems, stageObjects);
    playState = NewPlayState(playState);
    playState.lives = *p.lives;
    playState.coinPurse = *p.coins;
    playState.itemsBest = p.bestItems[world - 1][stage - 1];
    LoadStageFile(stageMap, stage, world);
    // The first frame closes an empty sequence, which keeps the entry shut
    // for about 21 frames. Commands entered in a stage that was left do not
    // carry over into this one.
    beatCounter = SequenceEnd - 1;
    playState.beatTimer = CloseEnd;
    commandCount = 0;
    entryTimer = 0;
    lookIdleTimer = 0;
    pausedAtFrameStart = 0;
    pauseSlide = 0;
    for (int& c : playState.commands) c = CommandNone;
    playState.jumpActive = 0;
    playState = ScanMapOnEntry(playState, stageMap, cellTimers, stageCoins, stageItems, stageObjects);
    OvMusic::Play((unsigned)StageMusicSlot(world), true, false);
    stageSetUp = true;
}

// The pause key: the back keys or the pad's pause button, and while paused
// its roll button too, which then must not count as a roll afterwards.
void ReadPauseKey(const PlayState& ps) {
    OvJoystickState joy;
    const bool pad = ReadConfiguredPad(&joy);
    const bool paused = ps.paused != 0;
    const bool down = IsGroupDown(BackKeys) ||
                      (pad && (IsButtonDown(joy.button, pauseButton) ||
                               (paused && IsButtonDown(joy.button, rollButton))));
    UpdatePress(&pauseKey, down);
    if (paused && down) rollKey.now = 1;
}

// The play keys. While paused the pad's jump and roll come from the Y axis
// (menu up and down) and its cancel from the move button (menu confirm),
// which then must not count as a move afterwards. Gives the look keys.
void ReadPlayKeys(const PlayState& ps, bool* lookLeft, bool* lookRight) {
    OvJoystickState joy;
    const bool pad = ReadConfiguredPad(&joy);
    const bool paused = ps.paused != 0;
    UpdatePress(&chargeKey, IsGroupDown(LeftKeys) || (pad && IsButtonDown(joy.button, chargeButton)));
    UpdatePress(&moveKey, IsGroupDown(RightKeys) || (pad && !paused && IsButtonDown(joy.button, moveButton)));
    UpdatePress(&jumpKey, IsGroupDown(UpKeys) ||
                              (pad && (paused ? AxisPushedUp(joy.y) : IsButtonDown(joy.button, jumpButton))));
    UpdatePress(&rollKey, IsGroupDown(DownKeys) ||
                              (pad && (paused ? AxisPushedDown(joy.y) : IsButtonDown(joy.button, rollButton))));
    const bool cancel = IsGroupDown(ConfirmKeys) ||
                        (pad && IsButtonDown(joy.button, paused ? moveButton : cancelButton));
    UpdatePress(&cancelKey, cancel);
    if (pad && paused && cancel) moveKey.now = 1;
    *lookLeft = IsGroupDown(LookLeftKeys) || (pad && AxisPushedLeft(joy.x));
    *lookRight = IsGroupDown(LookRightKeys) || (pad && AxisPushedRight(joy.x));
}

// The unpaused bookkeeping: panels, the lives cap, coins into lives, the
// speed kept for the cells, the time.
void Bookkeeping() {
    PlayState& ps = playState;
    EntryTimerStep();
    for (int& slide : ps.panelSlide)
        if (slide >= 0 && slide < 10) slide += 1;
    if (ps.lives > MaxStageLives) ps.lives = MaxStageLives;
    if (ps.coinPurse >= CoinsPerLife) {
        ps.coinPurse -= CoinsPerLife;
        ps.lives += 1;
        OvMusic::Play(MusicSlot::OneUp, false, true);
    }
    ps.prevVx = ps.vx;
    if (ps.goalCounter == 0 && ps.timeLeft > 0) ps.timeLeft -= 1;
    if (ps.timeLeft < 0) ps.timeLeft = 0;
}

void Draw(int world) {
    DrawBackground(playState, world);
    DrawMap(playState, stageMap);
    DrawCoins(stageCoins, playState);
    DrawItems(stageItems, playState, world);
    DrawObjects(stageObjects, playState);
    DrawPlayerAndHud(playState);
    DrawCommandBar(playState);
    if (playState.paused == 1) DrawPauseMenu(pauseCursor);
}

int Leave(int scene) {
    stageSetUp = false;
    return scene;
}

}  // namespace

}  // namespace Stage

namespace Game {

int StagePlay(int scene, int* lives, int* coins, int* stage, int* world, int bestItems[WorldCount][StagesPerWorld],
              int bestRank[WorldCount][StagesPerWorld], int noCollectClear[WorldCount][StagesPerWorld],
              int* highestWorld) {
    using namespace Stage;
    const StageProgress progress = {lives, coins, stage, world, bestItems, bestRank, noCollectClear, highestWorld};
    if (!stageSetUp) SetUp(progress);
    PlayState& ps = playState;

    // 1-2: the pause key opens, closes and slides in the pause.
    pausedAtFrameStart = ps.paused;
    ReadPauseKey(ps);
    ps = PauseKeyStep(ps);

    // 3: after the goal the player slows down.
    if (ps.goalCounter > 0) {
        ps.vx = ps.vx * GoalSlowX;
        ps.vy = ps.vy * GoalSlowY;
        ps.goalCounter += 1;
    }
    // 4: time out.
    if (ps.timeLeft <= 0 && ps.deathCounter == 0) ps.deathCounter = 1;
    // 5: the death animation, the respawn, the game over.
    if (DeathStep(&ps, progress) == SceneGameOver) return Leave(SceneGameOver);
    // 6: falling out of the stage.
    ps = FallOut(ps);
    // 7: devices that act at most once per frame.
    ps.boostApplied = 0;
    ps.speedPanelApplied = 0;
    ps.flowKind = 0;

    // 8: the mechanics.
    if (ps.paused == 0) {
        ps = MovePlayer(ps, stageMap, cellTimers, stageCoins, stageItems);
        UpdateObjects(stageObjects, stageMap);
        if (ps.goalCounter == 0) {
            ps = CollectCoins(ps, stageCoins);
            ps = CollectItems(ps, stageItems);
        }
        ps = HitObjects(ps, stageObjects);
        ps = SpinStep(ps);
    }

    // 9-10: the play keys and the look, also while paused.
    bool lookLeft = false, lookRight = false;
    ReadPlayKeys(ps, &lookLeft, &lookRight);
    ps = LookStep(ps, lookLeft, lookRight);

    // 11-12: the rhythm.
    if (ps.paused == 0) ps = RhythmTick(ps);
    const CommandPresses presses = {IsPressed(moveKey), IsPressed(jumpKey), IsPressed(rollKey),
                                    IsPressed(chargeKey), IsPressed(cancelKey)};
    ps = CloseAndEnter(ps, presses);

    // 13: the pause menu.
    if (ps.paused == 1 && PauseMenu(&ps, progress) == SceneStageSelect) return Leave(SceneStageSelect);

    // 14: the unpaused bookkeeping, also in the frame the menu closed the pause.
    if (ps.paused == 0) Bookkeeping();

    // 15-17: drawing, the goal with its result, the way out.
    Draw(*world);
    scene = GoalStep(&ps, scene, *world, *stage);
    const int next = WayOut(&ps, scene, progress);
    if (InStage(next)) return next;
    return Leave(next);
}

}  // namespace Game
