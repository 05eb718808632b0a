// The stage map, its cell encoding and the tables of coins, items and moving
// objects that the map scan fills when a stage starts and after a respawn.
#pragma once

#include <cstdint>

#include "game/PlayState.h"

namespace Stage {

constexpr int MapColumns = 1400;
constexpr int MapRows = 12;
constexpr int MapCells = MapColumns * MapRows;  // 16800
constexpr int CellSize = 40;                    // stage pixels per cell side

constexpr int CoinCount = 200;
constexpr int ItemCount = 10;
constexpr int ObjectCount = 500;

// Object codes: a cell is objectCode x 1000 + tile.
enum CellCode : int {
    CellBreakable = 1,
    CellHazard = 2,  // also 61 to 64
    CellCheckpoint = 3,
    CellCheckpointTaken = 4,
    CellGoal = 5,  // also 6, 17, 18
    CellYellowCoin = 7,
    CellRedCoin = 8,
    CellBlueCoin = 9,
    CellOneUp = 10,
    CellItem = 11,
    CellStart = 12,
    CellSpring = 13,
    CellPassThrough = 14,  // also 15
    CellBoost = 16,
    CellConveyorRight = 19,  // to 21
    CellConveyorLeft = 22,   // to 24
    CellSpeedRight = 25,     // to 27
    CellSpeedLeft = 28,      // to 30
    CellUpdraft = 31,        // to 33
    CellDowndraft = 34,      // to 36
    CellWallSpringRight = 37,  // to 39
    CellCrumble = 40,          // to 45
    CellGate = 46,
    CellGateClosed = 47,
    CellStop = 48,
    CellWallSpringLeft = 49,  // to 51
    CellObjectSpawn = 73,     // 73-76, 85-88, 97-99, 109-111, 121-124, 133, 134
};

struct Coin {
    float x;
    float y;
    int32_t alive;
    int32_t savedAlive;
    int32_t frame;  // 1-4 yellow, 7-10 red, 13-16 blue
    int32_t tick;
};

struct Item {
    float x;
    float y;
    int32_t alive;
    int32_t savedAlive;
};

struct StageObject {
    float x;
    float y;
    float a;
    float b;
    int32_t active;
    int32_t kind;
    int32_t timer;
    int32_t anim;
};

extern int stageMap[MapCells];
extern int cellTimers[MapCells];
extern Coin stageCoins[CoinCount];
extern Item stageItems[ItemCount];
extern StageObject stageObjects[ObjectCount];

// The two parts of a cell; the hundreds digit belongs to neither.
inline int CellObjectCode(int cell) { return cell / 1000; }
inline int CellTile(int cell) { return cell % 100; }
// Solid for the player's hit search and for the moving objects alike.
bool IsSolidCell(int cell);
// The player passes through object codes 14 and 15 whatever their tile.
bool IsPassThroughCell(int cell);

// Clearing on entering the stage-play scene: everything but the positions
// and the coins' animation ticks goes to 0.
void ClearTables(Coin coins[CoinCount], Item items[ItemCount], StageObject objects[ObjectCount]);

// The entry scan: takes the coins, items, start point and spawn points out
// of the map into the tables, adds up the stage's coin value and item count,
// and places the player at the start.
PlayState ScanMapOnEntry(PlayState state, int map[MapCells], int timers[MapCells], Coin coins[CoinCount],
                         Item items[ItemCount], StageObject objects[ObjectCount]);
// The respawn scan: the same cells give back the coins and items that were
// alive at the last checkpoint and every moving object, in the same slots.
void ScanMapOnRespawn(int map[MapCells], int timers[MapCells], Coin coins[CoinCount], Item items[ItemCount],
                      StageObject objects[ObjectCount]);

}  // namespace Stage
