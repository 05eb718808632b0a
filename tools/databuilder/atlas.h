// The stage atlas: one picture per stage for review, the whole used map at
// a small scale with its terrain, devices, coins, items, objects,
// checkpoints, start and goal, the route its kept key script takes, and a
// key to the marks.
#pragma once

#include <string>
#include <vector>

#include "draw.h"
#include "stages.h"

namespace db {

// Pixels per cell on the atlas; the map's cell (row r, column c) covers
// [c x 8, c x 8 + 8) x [r x 8, r x 8 + 8) from the picture's top-left.
constexpr int kAtlasCell = 8;

// One point of the proven route: the player's top-left in stage pixels.
struct RoutePoint {
    int x = 0, y = 0;
};

// The route of a kept key script: the comment lines "# route X,Y X,Y ..."
// in order (one point every 15 frames; several lines follow one another).
// Every other line is left alone. Throws a SourceError naming `file` at a
// point that is not two whole numbers.
std::vector<RoutePoint> ParseRoute(const std::string& keysText, const std::string& file);

// The atlas picture of a stage: the columns up to the last one that holds
// anything, the route drawn through the player's centre (x + 20, y + 22),
// then a line naming the stage (`id`) with its counts, and the key.
Canvas DrawStageAtlas(const StageSource& stage, const std::string& id, const std::vector<RoutePoint>& route);

// Columns the atlas shows: up to the last one that holds a non-empty cell
// (at least one).
int UsedColumns(const StageSource& stage);

// Writes atlasDir/W-S.png for every source of sourceDir, with the route of
// W-S.keys beside it when there is one.
void BuildAtlas(const std::string& sourceDir, const std::string& atlasDir, const GlyphTable& glyphs);

}  // namespace db
