/*
 * Copies the state of a stage in play between the live globals and one StageSnapshot value. Saving
 * and restoring run through the same list of pairs, and a flag picks the direction of each byte
 * copy. A variable that a frame carries over to the next therefore needs a member in StageSnapshot
 * and a line in the list. Both calls belong between two frames, as the globals are copied one
 * after another.
 */
#include "game/stage/Snapshot.h"

#include <cstring>
#include <type_traits>

#include "game/stage/Draw.h"
#include "game/stage/Result.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"

namespace Stage {

namespace {

// One list of the state for both directions, so that saving and restoring
// can never cover different things.
void Transfer(StageSnapshot& s, bool save) {
    // The first argument is the snapshot's side, the second the live one. Arrays bind by reference
    // with their full type, so sizeof covers all elements and a changed array length stops the
    // build.
    auto sync = [save](auto& kept, auto& live) {
        static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(live)>>);
        static_assert(sizeof kept == sizeof live);
        if (save) std::memcpy(&kept, &live, sizeof live);
        else std::memcpy(&live, &kept, sizeof live);
    };
    sync(s.playState, playState);
    sync(s.map, stageMap);
    sync(s.timers, cellTimers);
    sync(s.coins, stageCoins);
    sync(s.items, stageItems);
    sync(s.objects, stageObjects);

    sync(s.setUp, stageSetUp);
    // The pairs are copied by value; this order must stay that of StageSnapshot::keys.
    Game::PressPair* keys[6] = {&moveKey, &jumpKey, &rollKey, &chargeKey, &cancelKey, &pauseKey};
    for (int k = 0; k < 6; ++k) sync(s.keys[k], *keys[k]);
    sync(s.pausedAtFrameStart, pausedAtFrameStart);
    sync(s.pauseCursor, pauseCursor);
    sync(s.pauseSlide, pauseSlide);
    sync(s.lookIdleTimer, lookIdleTimer);
    sync(s.commandCount, commandCount);
    sync(s.entryTimer, entryTimer);
    sync(s.beatCounter, beatCounter);

    sync(s.cellAnimCounter, cellAnimCounter);
    sync(s.idleBlinkCounter, idleBlinkCounter);
    sync(s.pausePrevCursor, pausePrevCursor);
    sync(s.pauseWobbleCounter, pauseWobbleCounter);
    sync(s.pauseWobbleAngle, pauseWobbleAngle);
    sync(s.pauseTintAlpha, pauseTintAlpha);
    sync(s.resultTimer, resultTimer);
    sync(s.resultPanelX, resultPanelX);
    sync(s.resultPanelY, resultPanelY);
    sync(s.resultPanelAngle, resultPanelAngle);
    sync(s.resultConfirmDown, resultConfirmDown);
    sync(s.resultConfirmWasDown, resultConfirmWasDown);

    sync(s.currentScene, Game::currentScene);
    sync(s.nextScene, Game::nextScene);
    sync(s.lives, Game::lives);
    sync(s.purse, Game::coins);
    sync(s.world, Game::world);
    sync(s.maxWorld, Game::maxWorld);
    sync(s.stage, Game::stage);
    sync(s.highestWorld, Game::highestWorld);
    sync(s.bestItems, Game::bestItems);
    sync(s.bestRank, Game::bestRank);
    sync(s.noCollectClear, Game::noCollectClear);
}

}  // namespace

void SaveStage(StageSnapshot* snapshot) { Transfer(*snapshot, true); }

// The cast is sound because Transfer only reads the snapshot when save is false.
void RestoreStage(const StageSnapshot& snapshot) { Transfer(const_cast<StageSnapshot&>(snapshot), false); }

}  // namespace Stage
