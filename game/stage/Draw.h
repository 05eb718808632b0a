// Drawing the stage-play screen, in the frame's order: background, map,
// coins, items, moving objects, player and HUD, command bar, pause menu.
// The map and coin drawing also advance their animations.
#pragma once

#include <cstdint>

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

// The map animation's step, 0 to 30, advanced by every map draw and never
// reset, so it runs on across stages, deaths and menus.
extern int cellAnimCounter;
// What the other drawings keep from one frame to the next: the idle
// blink's step, and the pause menu's last cursor, wobble and opening tint.
extern int idleBlinkCounter;
extern int pausePrevCursor, pauseWobbleCounter, pauseWobbleAngle, pauseTintAlpha;

void DrawBackground(PlayState ps, int world);
void DrawMap(PlayState ps, int stageMap[MapCells]);
void DrawCoins(Coin coins[CoinCount], PlayState ps);
void DrawItems(const Item items[ItemCount], PlayState ps, int world);
void DrawObjects(const StageObject objects[ObjectCount], PlayState ps);
void DrawPlayerAndHud(PlayState ps);
void DrawCommandBar(PlayState ps);
void DrawPauseMenu(int pauseCursor);

// The drawings that the two executables make differently, with the
// executable's texel shift as an argument (0 or 1); the forms above pass
// the executable's own. With texelShift 1 the map, coins, items and objects
// read their sheets one texel lower, and one further right when the camera
// value of the sprite is on a whole pixel; the pause tint stands one pixel
// up and to the left.
void DrawMap(PlayState ps, int stageMap[MapCells], int texelShift);
void DrawCoins(Coin coins[CoinCount], PlayState ps, int texelShift);
void DrawItems(const Item items[ItemCount], PlayState ps, int world, int texelShift);
void DrawObjects(const StageObject objects[ObjectCount], PlayState ps, int texelShift);
void DrawPauseMenu(int pauseCursor, int texelShift);

// Degrees in the angle unit of rotated draws (65536 to a turn), in 32-bit
// integer arithmetic, truncated.
int DegreesToAngle(int degrees);
// The screen under a white tint whose opacity is the low byte of alpha,
// from one texel of the sprite sheet: the death fade and the goal fade.
void DrawFade(uint32_t alpha);

}  // namespace Stage
