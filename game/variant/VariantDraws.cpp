// The drawing functions that differ between the two executables, each
// passing this executable's TexelShift to the form that takes it as an
// argument. Nothing else in the game reads the constant.
#include "game/menus/MenuState.h"
#include "game/menus/StageSelect.h"
#include "game/stage/Draw.h"
#include "game/variant/TexelShift.h"

namespace Stage {

void DrawMap(PlayState ps, int stageMap[MapCells]) { DrawMap(ps, stageMap, TexelShift); }
void DrawCoins(Coin coins[CoinCount], PlayState ps) { DrawCoins(coins, ps, TexelShift); }
void DrawItems(const Item items[ItemCount], PlayState ps, int world) { DrawItems(items, ps, world, TexelShift); }
void DrawObjects(const StageObject objects[ObjectCount], PlayState ps) { DrawObjects(objects, ps, TexelShift); }
void DrawPauseMenu(int pauseCursor) { DrawPauseMenu(pauseCursor, TexelShift); }

}  // namespace Stage

namespace Game {

void DrawKeyConfigScreen(int step) { DrawKeyConfigScreen(step, TexelShift); }

void DrawSelectPage(int world, float dx, int lives, int coins, const int bestRank[WorldCount][StagesPerWorld],
                    const int noCollectClear[WorldCount][StagesPerWorld],
                    const int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    DrawSelectPage(world, dx, lives, coins, bestRank, noCollectClear, stageNames, TexelShift);
}

void DrawStageSelect(int lives, int coins, const int bestRank[WorldCount][StagesPerWorld],
                     const int noCollectClear[WorldCount][StagesPerWorld],
                     const int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    DrawStageSelect(lives, coins, bestRank, noCollectClear, stageNames, TexelShift);
}

}  // namespace Game
