// The game-over screen, for now a stand-in that keeps the game runnable: it goes
// straight back to the title.
#include "game/Game.h"

namespace Game {

int GameOver() { return SceneTitle; }

}  // namespace Game
