#include "game/stage/Physics.h"

#include <cmath>

#include "game/stage/Cells.h"
#include "game/stage/Scene.h"

namespace Stage {

int lookIdleTimer = 0;

namespace {

constexpr float Gravity = 0.2f;
constexpr float Friction = 0.1f;
constexpr float SpeedLimit = 28.0f;
constexpr float LookStepSize = 5.0f;
constexpr float LookReturn = 3.0f;
constexpr float LookLimit = 640.0f;
constexpr float FallLimit = 600.0f;

// The player box spans x + 2 to x + 38 and y + 4 to y + 40. A top-row cell
// also stops a box above the stage while the box's bottom edge is below
// y = -20000.
bool OverlapsRow(float y, int row) {
    const float top = y + 4.0f, bottom = y + 40.0f;
    if (row == 0) return 40.0f > top && bottom > -20000.0f;
    return (float)(CellSize * row + CellSize) > top && (float)(CellSize * row) < bottom;
}

bool OverlapsColumn(float x, int column) {
    const float left = x + 2.0f, right = x + 38.0f;
    return (float)(CellSize * column + CellSize) > left && (float)(CellSize * column) < right;
}

}  // namespace

int FindHitCell(PlayState ps, int stageMap[MapCells], int firstCell) {
    if (firstCell < 0) firstCell = 0;
    // Only the columns next to the box can overlap it; the range is one
    // column wider on each side than the overlap needs and is clamped to the
    // map, so a box beyond the map's right end, or a position that is not a
    // number, finds nothing and reads no cell outside the map.
    const double lo = std::floor((double)(ps.x + 2.0f) / CellSize) - 1.0;
    const double hi = std::floor((double)(ps.x + 38.0f) / CellSize) + 1.0;
    if (!(lo <= MapColumns - 1) || !(hi >= 0.0)) return -1;
    const int firstColumn = lo < 0.0 ? 0 : (int)lo;
    const int lastColumn = hi > MapColumns - 1 ? MapColumns - 1 : (int)hi;
    for (int row = 0; row < MapRows; ++row) {
        if (!OverlapsRow(ps.y, row)) continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int i = row * MapColumns + column;
            if (i < firstCell) continue;
            const int cell = stageMap[i];
            if (!IsSolidCell(cell) || IsPassThroughCell(cell)) continue;
            if (OverlapsColumn(ps.x, column)) return i;
        }
    }
    return -1;
}

PlayState RespondToVerticalHit(PlayState ps) {
    if (ps.hitCellV == -1) return ps;
    const int row = ps.hitCellV / MapColumns;
    // The response follows vy after the cell pass, not the move's direction.
    if (ps.vy < 0.0f) {
        // Landing: the box's bottom on the cell's top, bouncing a little.
        ps.y = (float)(CellSize * (row - 1));
        ps.vy = ps.vy * -0.3f;
    } else if (ps.vy > 0.0f && ps.flowKind == 2 && ps.vy < 1.0f &&
               ps.y < 40.0f * ((float)row + 0.5f)) {
        // Rising gently in an updraft: stay on the floor, a pixel above it.
        ps.y = (float)(CellSize * (row - 1) - 1);
        ps.vy = ps.vy * -0.3f;
    } else if (ps.vy > 0.0f) {
        // Ceiling: the box's top on the cell's bottom.
        ps.y = (float)(CellSize * (row + 1) - 4);
        ps.vy = ps.vy * -0.2f;
    }
    ps.inUpdraft = 0;
    return ps;
}

PlayState ApplyFriction(PlayState ps) {
    if (ps.vx > 0.0f) ps.vx = ps.vx - Friction;
    if (ps.vx < 0.0f) ps.vx = ps.vx + Friction;
    if (ps.vx > SpeedLimit) ps.vx = SpeedLimit;
    if (ps.vx < -SpeedLimit) ps.vx = -SpeedLimit;
    if (-Friction < ps.vx && ps.vx < Friction) ps.vx = 0.0f;
    return ps;
}

PlayState RespondToHorizontalHit(PlayState ps) {
    if (ps.hitCellH == -1) return ps;
    const int column = ps.hitCellH % MapColumns;
    const float left = (float)(CellSize * column);
    // The side comes from the box's place against the cell's left edge.
    if (ps.x > left) {
        ps.x = (float)(CellSize * (column + 1));
        ps.vx = ps.vx * -0.6f;
    } else if (ps.x < left) {
        ps.x = (float)(CellSize * (column - 1));
        ps.vx = ps.vx * -0.6f;
    }
    return ps;
}

PlayState MovePlayer(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], Coin coins[CoinCount],
                     Item items[ItemCount]) {
    ps.vy = ps.vy - Gravity;
    ps.y = ps.y - ps.vy;
    ps = TouchCells(ps, stageMap, cellTimers, 0, coins, items);
    ps.hitCellV = FindHitCell(ps, stageMap, 0);
    ps = RespondToVerticalHit(ps);

    ps = ApplyFriction(ps);
    ps.x = ps.x + ps.vx;
    if (ps.x <= 0.0f) ps.x = 0.0f;
    ps.scrollX = ps.x < 80.0f ? 0.0f : ps.x - 80.0f;
    ps = TouchCells(ps, stageMap, cellTimers, 0, coins, items);
    ps.hitCellH = FindHitCell(ps, stageMap, 0);
    ps = RespondToHorizontalHit(ps);
    return ps;
}

PlayState LookStep(PlayState ps, bool lookLeft, bool lookRight) {
    if (ps.goalCounter == 0 && lookLeft) {
        if (ps.lookOffset > -LookLimit) ps.lookOffset = ps.lookOffset - LookStepSize;
        lookIdleTimer = 60;
    }
    if (ps.goalCounter == 0 && lookRight) {
        if (ps.lookOffset < LookLimit) ps.lookOffset = ps.lookOffset + LookStepSize;
        lookIdleTimer = 60;
    }
    if (ps.lookOffset < -LookLimit) ps.lookOffset = -LookLimit;
    if (ps.scrollX + ps.lookOffset < 0.0f) ps.lookOffset = -ps.scrollX;
    if (ps.lookOffset > LookLimit) ps.lookOffset = LookLimit;

    if (lookIdleTimer != 0) {
        lookIdleTimer -= 1;
        if (lookIdleTimer < 0) lookIdleTimer = 0;
    }
    if (lookIdleTimer == 0) {
        if (ps.lookOffset > 0.0f) {
            ps.lookOffset = ps.lookOffset - LookReturn;
            if (ps.lookOffset < 0.0f) ps.lookOffset = 0.0f;
        }
        if (ps.lookOffset < 0.0f) {
            ps.lookOffset = ps.lookOffset + LookReturn;
            if (ps.lookOffset > 0.0f) ps.lookOffset = 0.0f;
        }
    }
    return ps;
}

PlayState FallOut(PlayState ps) {
    if (ps.y > FallLimit) {
        if (ps.goalCounter == 0) {
            if (ps.deathCounter == 0) ps.deathCounter = 1;
        } else {
            ps.y = FallLimit;
        }
    }
    return ps;
}

}  // namespace Stage
