// The moving objects: how they move, and what they and the player do to
// each other.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

void UpdateObjects(StageObject objects[ObjectCount], const int stageMap[MapCells]);
PlayState HitObjects(PlayState ps, StageObject objects[ObjectCount]);

}  // namespace Stage
