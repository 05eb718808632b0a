// The player's movement, its hit search against the map, the camera and
// the look offset.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

// The first solid cell from firstCell on, in index order, that overlaps the
// player box of ps (pass-through cells are skipped); -1 when there is none.
int FindHitCell(PlayState ps, int stageMap[MapCells], int firstCell);

}  // namespace Stage
