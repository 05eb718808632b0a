// What the map's device cells do to the player, and their timers.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

// One pass over the map from firstCell on: advances the cell timers and
// applies every cell the player box touches. Coins and items are written
// only when a checkpoint is taken. Visits only the cells that can act: those
// in the player's columns, and the gates, crumbling blocks and wall springs
// elsewhere. A negative firstCell starts at cell 0.
PlayState TouchCells(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], int firstCell,
                     Coin coins[CoinCount], Item items[ItemCount]);

// The same pass visiting every cell from firstCell on, in index order. It is
// the reference that TouchCells must match exactly, in its result, the map,
// the timers, the coins, the items and the sounds played.
PlayState TouchCellsEveryCell(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], int firstCell,
                              Coin coins[CoinCount], Item items[ItemCount]);

}  // namespace Stage
