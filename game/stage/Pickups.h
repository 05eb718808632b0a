// Coins and items the player picks up.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

PlayState CollectCoins(PlayState ps, Coin coins[CoinCount]);
PlayState CollectItems(PlayState ps, Item items[ItemCount]);

}  // namespace Stage
