// Inside UpdateObjects: the map search the moving objects share, and the
// movement steps kept in their own files.
#pragma once

#include <optional>

#include "game/StageMap.h"

namespace Stage {

// An object's box in stage pixels, as open intervals.
struct ObjectBox {
    float left, right, top, bottom;
};

// A block of map rows and columns to search, inclusive. Rows and columns
// outside the map may be named; they are left out of the search.
struct CellWindow {
    int firstRow, lastRow, firstColumn, lastColumn;
};

// trunc(v) as an integer; nothing for a value that is not a number or lies
// so far outside the map that no map cell can be near it.
std::optional<int> TruncatedPosition(float v);
// The map row or column of a position as trunc(v) / 40 in integer
// arithmetic (rounding toward zero); nothing as above.
std::optional<int> CellOfPosition(float v);

enum class Looking { Solid, NotSolid };

// The first cell of the window, row by row from the top and each row from
// left to right, that is solid (or, for NotSolid, not solid) and whose square
// overlaps the box; -1 when there is none. Only cells inside the map are
// read. With rowZeroReachesUp a cell of row 0 counts as reaching up to
// y = -20000.
int FindObjectCell(const int stageMap[MapCells], CellWindow window, ObjectBox box, Looking looking,
                   bool rowZeroReachesUp = false);

// anim + 1, back to 0 when it reaches n.
void AnimCycle(StageObject& o, int n);

// One frame of a walker (kinds 17 to 20): asleep, walking, hopping, walking
// between ledges, or falling out of the stage once knocked out.
void MoveWalker(StageObject& o, const int stageMap[MapCells]);
// One frame of a crusher (kinds 21, 22): resting, dropping, landed, returning.
void MoveCrusher(StageObject& o, const int stageMap[MapCells]);

}  // namespace Stage
