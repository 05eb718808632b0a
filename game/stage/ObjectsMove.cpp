// The moving objects, one frame each in table order: patrols, circlers, the
// idle kinds and the movers here; walkers and crushers in ObjectsWalk.cpp.
//
// Every search of the map for an object goes through FindObjectCell, which
// reads only cells inside the 1400 x 12 map, whatever the object's place: an
// object at or beyond either end of the map, below it, or at a position that
// is not a number finds no cell there.

#include "framework/OvMath.h"
#include "game/stage/Objects.h"
#include "game/stage/ObjectsMove.h"

namespace Stage {

namespace {

// Far enough outside the map that no window of a few cells reaches it.
constexpr float PositionLimit = 1.0e6f;

}  // namespace

std::optional<int> TruncatedPosition(float v) {
    if (!(v > -PositionLimit && v < PositionLimit)) return std::nullopt;
    return (int)v;
}

std::optional<int> CellOfPosition(float v) {
    const std::optional<int> t = TruncatedPosition(v);
    if (!t) return std::nullopt;
    return *t / CellSize;
}

int FindObjectCell(const int stageMap[MapCells], CellWindow w, ObjectBox box, Looking looking,
                   bool rowZeroReachesUp) {
    const int firstRow = w.firstRow < 0 ? 0 : w.firstRow;
    const int lastRow = w.lastRow > MapRows - 1 ? MapRows - 1 : w.lastRow;
    const int firstColumn = w.firstColumn < 0 ? 0 : w.firstColumn;
    const int lastColumn = w.lastColumn > MapColumns - 1 ? MapColumns - 1 : w.lastColumn;
    for (int row = firstRow; row <= lastRow; ++row) {
        const float top = row == 0 && rowZeroReachesUp ? -20000.0f : (float)(CellSize * row);
        const float bottom = (float)(CellSize * row + CellSize);
        if (!(bottom > box.top && top < box.bottom)) continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int i = row * MapColumns + column;
            if (IsSolidCell(stageMap[i]) != (looking == Looking::Solid)) continue;
            const float left = (float)(CellSize * column);
            const float right = (float)(CellSize * column + CellSize);
            if (right > box.left && left < box.right) return i;
        }
    }
    return -1;
}

void AnimCycle(StageObject& o, int n) {
    o.anim = o.anim + 1;
    if (o.anim >= n) o.anim = 0;
}

namespace {

// Kinds 1, 2, 5 and 6: 100 frames one way, 200 back, 100 the first way again.
void Patrol(StageObject& o) {
    float& speed = o.kind == KindPatrolLeft || o.kind == KindPatrolRight ? o.a : o.b;
    if (o.timer < 100) {
        speed = -1.2f;
    } else if (o.timer < 300) {
        speed = 1.2f;
    } else if (o.timer < 400) {
        speed = -1.2f;
    } else {
        o.timer = 0;  // the speed stays as it was
    }
    switch (o.kind) {
    case KindPatrolLeft: o.x = o.x + speed; break;
    case KindPatrolRight: o.x = o.x - speed; break;
    case KindPatrolUp: o.y = o.y + speed; break;
    default: o.y = o.y - speed; break;
    }
    AnimCycle(o, 30);
    o.timer += 1;
}

// Kinds 3, 7, 11 and 15: radius 80 round (a, b), two degrees a frame.
void Circle(StageObject& o) {
    if (o.timer == 180) o.timer = 0;
    const bool negated = o.kind == KindCircleAnticlockwiseFromLeft || o.kind == KindCircleClockwiseFromLeft;
    const int step = negated ? -o.timer : o.timer;
    const int angle = step * 131072 / 360;
    const float across = 80.0f * OvMath::Cos(angle);
    const float down = 80.0f * OvMath::Sin(angle);
    switch (o.kind) {
    case KindCircleClockwise:
        o.x = o.a + across;
        o.y = o.b + down;
        break;
    case KindCircleAnticlockwiseFromLeft:
        o.x = o.a - across;
        o.y = o.b - down;
        break;
    case KindCircleAnticlockwise:
        o.x = o.a + across;
        o.y = o.b - down;
        break;
    default:
        o.x = o.a - across;
        o.y = o.b + down;
        break;
    }
    AnimCycle(o, 30);
    o.timer += 1;
}

// The movers' box, 2 pixels inside the 40 x 40 square on every side.
ObjectBox MoverBox(const StageObject& o) { return {o.x + 2.0f, o.x + 38.0f, o.y + 2.0f, o.y + 38.0f}; }

// Kind 9: along its row, reversing at the map's ends and at the first solid
// cell beside or under it.
void MoveAcross(StageObject& o, const int stageMap[MapCells]) {
    if (o.x < -2.0f) {
        o.a = 1.2f;
    } else if (o.x > 56002.0f) {
        o.a = -1.2f;
    } else {
        const std::optional<int> row = CellOfPosition(o.y), column = CellOfPosition(o.x);
        const int hit = row && column ? FindObjectCell(stageMap, {*row, *row, *column - 1, *column + 1},
                                                       MoverBox(o), Looking::Solid)
                                      : -1;
        if (hit >= 0) {
            const int c = hit % MapColumns;
            if (o.a < 0.0f) {
                o.a = 1.2f;
                o.x = (float)((c + 1) * CellSize);
            } else if (o.a > 0.0f) {
                o.a = -1.2f;
                o.x = (float)((c - 1) * CellSize);
            }
        }
    }
    o.timer = 0;
    o.x = o.x + o.a;
    AnimCycle(o, 30);
    o.timer += 1;
}

// Kind 10: the same along its column, from the top row down.
void MoveUpDown(StageObject& o, const int stageMap[MapCells]) {
    if (o.y < -2.0f) {
        o.b = 1.2f;
    } else if (o.y > 442.0f) {
        o.b = -1.2f;
    } else {
        const std::optional<int> column = TruncatedPosition(o.x / 40.0f);
        const int hit =
            column ? FindObjectCell(stageMap, {0, MapRows - 1, *column, *column}, MoverBox(o), Looking::Solid) : -1;
        if (hit >= 0) {
            const int r = hit / MapColumns;
            if (o.b < 0.0f) {
                o.b = 1.2f;
                o.y = (float)((r + 1) * CellSize);
            } else if (o.b > 0.0f) {
                o.b = -1.2f;
                o.y = (float)((r - 1) * CellSize);
            }
        }
    }
    o.timer = 0;
    o.y = o.y + o.b;
    AnimCycle(o, 30);
    o.timer += 1;
}

}  // namespace

void UpdateObjects(StageObject objects[ObjectCount], const int stageMap[MapCells]) {
    for (int i = 0; i < ObjectCount; ++i) {
        StageObject& o = objects[i];
        if (o.active != 1) continue;
        switch (o.kind) {
        case KindPatrolLeft:
        case KindPatrolUp:
        case KindPatrolRight:
        case KindPatrolDown: Patrol(o); break;
        case KindCircleClockwise:
        case KindCircleAnticlockwiseFromLeft:
        case KindCircleAnticlockwise:
        case KindCircleClockwiseFromLeft: Circle(o); break;
        case KindIdle: AnimCycle(o, 30); break;
        case KindIdleSlow: AnimCycle(o, 40); break;
        case KindMoverAcross: MoveAcross(o, stageMap); break;
        case KindMoverUpDown: MoveUpDown(o, stageMap); break;
        case KindWalker:
        case KindLedgeWalker:
        case KindHopper:
        case KindArmouredWalker: MoveWalker(o, stageMap); break;
        case KindCrusherDown:
        case KindCrusherUp: MoveCrusher(o, stageMap); break;
        default: break;  // kinds without movement
        }
    }
}

}  // namespace Stage
