#include "game/stage/Result.h"

namespace Stage {

int ResultScreen(PlayState*, int scene) { return scene; }

}  // namespace Stage
