// Drawing the stage-play screen, in the frame's order: background, map,
// coins, items, moving objects, player and HUD, command bar, pause menu.
// The map and coin drawing also advance their animations.
#pragma once

#include <cstdint>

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

// Degrees in the angle unit of rotated draws (65536 to a turn), in 32-bit
// integer arithmetic, truncated.
int DegreesToAngle(int degrees);
// The screen under a white tint whose opacity is the low byte of alpha,
// from one texel of the sprite sheet: the death fade and the goal fade.
void DrawFade(uint32_t alpha);

}  // namespace Stage
