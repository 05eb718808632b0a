// What the map's device cells do to the player, and their timers.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

// One pass over the map from firstCell on: advances the cell timers and
// applies every cell the player box touches. Coins and items are written
// only when a checkpoint is taken.
PlayState TouchCells(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], int firstCell,
                     Coin coins[CoinCount], Item items[ItemCount]);

}  // namespace Stage
