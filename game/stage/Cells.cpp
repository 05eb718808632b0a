#include "game/stage/Cells.h"

namespace Stage {

PlayState TouchCells(PlayState ps, int[MapCells], int[MapCells], int, Coin[CoinCount], Item[ItemCount]) { return ps; }

}  // namespace Stage
