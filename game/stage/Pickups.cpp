#include "game/stage/Pickups.h"

namespace Stage {

PlayState CollectCoins(PlayState ps, Coin[CoinCount]) { return ps; }
PlayState CollectItems(PlayState ps, Item[ItemCount]) { return ps; }

}  // namespace Stage
