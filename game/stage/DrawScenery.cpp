#include "framework/OvSprite.h"
#include "game/Resources.h"
#include "game/stage/Draw.h"

namespace Stage {

void DrawBackground(PlayState, int world) {
    OvRect src(0, 0, 640, 480), dst(0, 0, 640, 480);
    OvSprite::Draw(Game::TextureSlot::WorldBackground + world - 1, &src, &dst, 0xFFFFFFFF);
}
void DrawMap(PlayState, int[MapCells]) {}
void DrawCoins(Coin[CoinCount], PlayState) {}
void DrawItems(const Item[ItemCount], PlayState, int) {}
void DrawObjects(const StageObject[ObjectCount], PlayState) {}

}  // namespace Stage
