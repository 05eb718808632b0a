// The pause menu's picture comes with the moving objects; until then the
// paused frame draws the stage alone.
#include "game/stage/Draw.h"

namespace Stage {

void DrawPauseMenu(int) {}

}  // namespace Stage
