// The moving objects stand still and touch nothing for now: both steps keep
// their places in the frame.
#include "game/stage/Objects.h"

namespace Stage {

void UpdateObjects(StageObject[ObjectCount], const int[MapCells]) {}

PlayState HitObjects(PlayState ps, StageObject[ObjectCount]) { return ps; }

}  // namespace Stage
