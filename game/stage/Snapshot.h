// The whole state of a stage being played, as one value: everything that a
// stage-play frame reads and an earlier frame wrote (the play state, the
// map and its tables, the rhythm, the scene's keys, pause and result state,
// the drawing's animation counters and the progress the frame updates).
// Tools that search a stage save it at one frame and put it back later to
// try another way on from there; the frames after a restore are the frames
// that followed the save.
#pragma once

#include <cstdint>

#include "game/Game.h"
#include "game/Input.h"
#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

struct StageSnapshot {
    PlayState playState;
    int map[MapCells];
    int timers[MapCells];
    Coin coins[CoinCount];
    Item items[ItemCount];
    StageObject objects[ObjectCount];

    // The scene.
    bool setUp;
    Game::PressPair keys[6];  // move, jump, roll, charge, cancel, pause
    int pausedAtFrameStart, pauseCursor, pauseSlide, lookIdleTimer;
    int commandCount, entryTimer, beatCounter;
    // Drawing and the result overlay.
    int cellAnimCounter, idleBlinkCounter;
    int pausePrevCursor, pauseWobbleCounter, pauseWobbleAngle, pauseTintAlpha;
    int resultTimer;
    float resultPanelX, resultPanelY;
    int resultPanelAngle;
    uint8_t resultConfirmDown, resultConfirmWasDown;
    // The dispatcher's scenes and the progress a stage writes.
    int currentScene, nextScene, lives, purse, world, maxWorld, stage, highestWorld;
    int bestItems[Game::WorldCount][Game::StagesPerWorld];
    int bestRank[Game::WorldCount][Game::StagesPerWorld];
    int noCollectClear[Game::WorldCount][Game::StagesPerWorld];
};

// Takes the state as it stands between two frames.
void SaveStage(StageSnapshot* snapshot);
// Puts a taken state back: the next frame plays as the frame after the save.
void RestoreStage(const StageSnapshot& snapshot);

}  // namespace Stage
