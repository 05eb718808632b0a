// What a stage must hold to be played as designed: the limits of the game's
// fixed tables, one start above a floor, a goal that cannot be jumped over,
// and no visible use of the transparent tile. Also the cell classes that
// the checks and the atlas share.
#pragma once

#include <string>

#include "stages.h"

namespace db {

constexpr int kMaxCoins = 200;
constexpr int kMaxItems = 10;
constexpr int kMaxObjects = 500;
// Solid, but drawn empty: the map draws it under every device cell.
constexpr int kTransparentTile = 12;

inline int ObjectCode(int cell) { return cell / 1000; }
inline int Tile(int cell) { return cell % 100; }

bool IsCoinCode(int code);          // 7, 8, 9
int CoinValue(int code);            // 1, 5, 20; 0 for other codes
bool IsObjectSpawnCode(int code);   // the codes the map scan makes objects of
bool IsGoalCode(int code);          // 5, 6, 17, 18
constexpr int kStartCode = 12;
constexpr int kItemCode = 11;

// A cell that stops the player: a tile, or a solid device, but never a
// pass-through cell (codes 14, 15), which the player's hit search ignores.
bool SolidForPlayer(int cell);

// Throws a SourceError naming `file`, pointing at the cell (or, for a fault
// of the whole map, the "map" line) of the first rule the stage breaks.
void CheckStageRules(const StageSource& stage, const std::string& file);

}  // namespace db
