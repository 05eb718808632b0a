// The player's movement, its hit search against the map, the camera and
// the look offset.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

// The first solid cell from firstCell on, in index order, that overlaps the
// player box of ps (pass-through cells are skipped); -1 when there is none.
// Only the map's cells are looked at, wherever the box is.
int FindHitCell(PlayState ps, int stageMap[MapCells], int firstCell);

// One unpaused frame's movement: gravity and the vertical move, the first
// cell pass, the vertical hit and its response; friction, the speed limit,
// the horizontal move, the camera, the second cell pass, the horizontal hit
// and its response.
PlayState MovePlayer(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], Coin coins[CoinCount],
                     Item items[ItemCount]);

// The pieces of MovePlayer that follow a hit search.
PlayState RespondToVerticalHit(PlayState ps);
PlayState ApplyFriction(PlayState ps);
PlayState RespondToHorizontalHit(PlayState ps);

// Every frame, paused or not: the look keys shift the view while held
// (never after the goal), within -640 to 640 and never left of the stage;
// the view glides back once no look key has acted for 60 frames. Uses and
// sets lookIdleTimer.
PlayState LookStep(PlayState ps, bool lookLeft, bool lookRight);

// Every frame: below y = 600 the player dies, or after the goal is held
// there.
PlayState FallOut(PlayState ps);

}  // namespace Stage
