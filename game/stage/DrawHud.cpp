#include "game/stage/Draw.h"

namespace Stage {

void DrawPlayerAndHud(PlayState) {}
void DrawCommandBar(PlayState) {}

}  // namespace Stage
