#include "game/stage/Result.h"

namespace Stage {

int resultTimer = 0;

int ResultScreen(PlayState*, int scene) { return scene; }

}  // namespace Stage
