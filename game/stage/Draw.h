// Drawing the stage-play screen, in the frame's order: background, map,
// coins, items, moving objects, player and HUD, command bar, pause menu.
// The map and coin drawing also advance their animations.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

void DrawBackground(PlayState ps, int world);
void DrawMap(PlayState ps, int stageMap[MapCells]);
void DrawCoins(Coin coins[CoinCount], PlayState ps);
void DrawItems(const Item items[ItemCount], PlayState ps, int world);
void DrawObjects(const StageObject objects[ObjectCount], PlayState ps);
void DrawPlayerAndHud(PlayState ps);
void DrawCommandBar(PlayState ps);
void DrawPauseMenu(int pauseCursor);

}  // namespace Stage
