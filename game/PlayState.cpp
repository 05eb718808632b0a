/*
 * Resets a stage attempt's record while carrying a few values over from the previous one.
 */
#include "game/PlayState.h"

namespace Stage {

// Fields not assigned here keep the old record's values: prevVx, lives, coinPurse, itemsBest and
// panelSlide. The caller must therefore pass a record in which these are already set. A new field
// carries over too unless it gets a line here.
PlayState NewPlayState(PlayState s) {
    s.x = 80;
    s.y = 0;
    s.vx = 0;
    s.vy = 0;
    s.respawnX = 80;
    s.respawnY = 0;
    s.checkpointCell = -1;
    s.scrollX = 0;
    s.lookOffset = 0;
    s.respawnRequest = 0;
    s.jumpActive = 0;
    s.moveActive = 0;
    s.hitCellV = -1;
    s.hitCellH = 0;
    s.boostApplied = 0;
    s.speedPanelApplied = 0;
    s.flowKind = 0;
    s.inUpdraft = 0;
    s.spinAngle = 0;
    s.charged = 0;
    s.spinSpeed = 0;
    s.rollLevel = 0;
    s.deathCounter = 0;
    s.paused = 0;
    s.timeLeft = 59940;
    s.commandRuns = 0;
    s.commandRunsAtCheckpoint = 0;
    s.deaths = 0;
    s.coinsGot = 0;
    s.coinsGotAtCheckpoint = 0;
    s.coinsTotal = 0;
    s.itemsGot = 0;
    s.itemsKept = 0;
    s.itemsGotAtCheckpoint = 0;
    s.itemsTotal = 0;
    s.rank = 0;
    s.barSlide = 0;
    s.goalCounter = 0;
    for (int& c : s.commands) c = 0;
    s.beatTimer = 0;
    return s;
}

}  // namespace Stage
