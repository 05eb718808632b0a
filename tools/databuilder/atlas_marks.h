// The marks of the stage atlas: how one cell of a stage is shown at a small
// scale, shared by the map and its key.
#pragma once

#include <cstdint>
#include <vector>

#include "draw.h"

namespace db::atlas {

constexpr uint32_t kSky = 0xEEF3F8;
constexpr uint32_t kStart = 0x00C853;
constexpr uint32_t kGoal = 0xD500F9;
constexpr uint32_t kCheckpoint = 0xFF6D00;
constexpr uint32_t kRoute = 0x000000;

// Terrain: the cell's tile in its material's colour, with the material's
// top colour along the top when the cell above holds no tile.
void DrawTerrain(Canvas& cv, int tile, bool openAbove, float x, float y, float s);
// The cell's object code (not a moving object): devices, coins, items,
// checkpoints, start and goal.
void DrawCode(Canvas& cv, int code, float x, float y, float s);
// A moving object's spawn, coloured by its kind; crushers cover 2 x 2 cells.
void DrawObject(Canvas& cv, int code, float x, float y, float s);

// One entry of the key: a cell value to show and what it is.
struct KeyEntry {
    int cell;
    const char* label;
};
// Every mark of the atlas once, in the order the key lists them.
std::vector<KeyEntry> KeyEntries();

}  // namespace db::atlas
