#include "game/stage/Physics.h"

namespace Stage {

int FindHitCell(PlayState, int[MapCells], int) { return -1; }

}  // namespace Stage
