// The progress state with its values at program start.
#include "game/Game.h"

namespace Game {

int currentScene = -1;
int nextScene = SceneTitle;
int lives = 100;
int coins = 0;
int world = 1;
int maxWorld = 1;
int stage = 1;
int highestWorld = 0;
int bestItems[WorldCount][StagesPerWorld];
int bestRank[WorldCount][StagesPerWorld];
int noCollectClear[WorldCount][StagesPerWorld];
int stageNames[WorldCount][StagesPerWorld][NameLength];
uint8_t firstFrame = 1;

}  // namespace Game
