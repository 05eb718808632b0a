// Walkers and crushers, one frame each. Both search a window of cells round
// their place: rows r - 1 to r + 1 and columns c - 1 to c + 2 for a walker,
// rows r - 1 to r + 2 and columns c - 1 to c + 3 for a crusher, where r and c
// are trunc(y) / 40 and trunc(x) / 40.
#include "game/stage/Objects.h"
#include "game/stage/ObjectsMove.h"

namespace Stage {

namespace {

// The walkers' box, the same as the player's.
ObjectBox WalkerBox(const StageObject& o) { return {o.x + 2.0f, o.x + 38.0f, o.y + 4.0f, o.y + 40.0f}; }
// A crusher's box in its 80 x 80 square.
ObjectBox CrusherBox(const StageObject& o) { return {o.x + 4.0f, o.x + 76.0f, o.y + 8.0f, o.y + 80.0f}; }

// The first solid cell of the window round the object that touches the box.
int SearchAround(const StageObject& o, const int stageMap[MapCells], int rowsBelow, int columnsRight,
                 ObjectBox box, bool rowZeroReachesUp = false) {
    const std::optional<int> r = CellOfPosition(o.y), c = CellOfPosition(o.x);
    if (!r || !c) return -1;
    return FindObjectCell(stageMap, {*r - 1, *r + rowsBelow, *c - 1, *c + columnsRight}, box, Looking::Solid,
                          rowZeroReachesUp);
}

int WalkerSearch(const StageObject& o, const int stageMap[MapCells], bool rowZeroReachesUp = false) {
    return SearchAround(o, stageMap, 1, 2, WalkerBox(o), rowZeroReachesUp);
}

int CrusherSearch(const StageObject& o, const int stageMap[MapCells]) {
    return SearchAround(o, stageMap, 2, 3, CrusherBox(o));
}

void TurnRight(StageObject& o) {
    o.timer = 1;
    o.a = 0.8f;
}

void TurnLeft(StageObject& o) {
    o.a = -0.8f;
    o.timer = 0;
}

// A wall hit of a walker: it turns and is put beside the cell.
void TurnAtWall(StageObject& o, int hit) {
    if (hit < 0) return;
    const int column = hit % MapColumns;
    if (o.a < 0.0f) {
        TurnRight(o);
        o.x = (float)((column + 1) * CellSize);
    } else if (o.a > 0.0f) {
        TurnLeft(o);
        o.x = (float)((column - 1) * CellSize);
    }
}

// Kinds 17, 19 and 20 walking: falling, landing with a bounce (a hopper
// takes off again at once), walking and turning at walls and the map's ends.
void Walk(StageObject& o, const int stageMap[MapCells]) {
    const bool hopper = o.kind == KindHopper;
    o.b = o.b - 0.2f;
    o.y = o.y - o.b;
    if (o.y > (hopper ? 520.0f : 560.0f)) o.active = 0;

    const int vertical = WalkerSearch(o, stageMap, hopper);
    if (vertical >= 0) {
        const int row = vertical / MapColumns;
        if (o.b > 0.0f) {
            o.b = o.b * -0.4f;
            o.y = (float)((row + 1) * CellSize);
        } else if (o.b < 0.0f) {
            o.b = hopper ? 8.0f : o.b * -0.4f;
            o.y = (float)((row - 1) * CellSize);
        }
    }

    if (o.a == 0.0f) o.a = -0.8f;
    o.x = o.x + o.a;
    if (o.x <= -2.0f) TurnRight(o);
    if (o.x >= 56002.0f) TurnLeft(o);
    TurnAtWall(o, WalkerSearch(o, stageMap));
}

// Kind 18 walking: it keeps its height and turns before its box, moved down
// one cell, would reach over a cell that is not solid.
void WalkBetweenLedges(StageObject& o, const int stageMap[MapCells]) {
    const std::optional<int> r = CellOfPosition(o.y), c = CellOfPosition(o.x);
    if (r && c) {
        const ObjectBox below = {o.x + 2.0f, o.x + 38.0f, o.y + 42.0f, o.y + 78.0f};
        const int gap = FindObjectCell(stageMap, {*r + 1, *r + 1, *c - 1, *c + 1}, below, Looking::NotSolid);
        if (gap >= 0 && o.a < 0.0f) {
            TurnRight(o);
        } else if (gap >= 0 && o.a > 0.0f) {
            TurnLeft(o);
        }
    }

    if (o.a == 0.0f) o.a = -0.8f;
    o.x = o.x + o.a;
    if (o.x <= 0.0f) TurnRight(o);
    if (o.x >= 56000.0f) TurnLeft(o);

    const std::optional<int> column = CellOfPosition(o.x);
    if (r && column) {
        TurnAtWall(o, FindObjectCell(stageMap, {*r, *r, *column - 1, *column + 1}, WalkerBox(o), Looking::Solid));
    }
}

// A knocked-out walker jumps up and drifts right, slowing, and falls out of
// the stage without touching the map.
void FlyOff(StageObject& o) {
    if (o.anim == WalkerKnockedOut) {
        o.b = 6.0f;
        o.a = 4.0f;
    }
    o.b = o.b - 0.2f;
    o.y = o.y - o.b;
    if (o.a > 0.0f) o.a = o.a - 0.1f;
    o.x = o.x + o.a;
    o.anim += 1;
    if (o.y > 560.0f) o.active = 0;
}

// A crusher's rest: it counts the frames, up to 120.
void Rest(StageObject& o) {
    o.timer += 1;
    if (o.timer > 120) o.timer = 120;
}

void Land(StageObject& o) {
    o.anim = CrusherLanded;
    o.timer = 0;
}

void BackAtRest(StageObject& o) {
    o.anim = CrusherAsleep;
    o.timer = 0;
}

// Kind 21 drops downwards onto what is below it and climbs back up to its
// rest height; kind 22 the other way round. An obstacle on the way back
// becomes the new rest height.
void DropDownwards(StageObject& o, const int stageMap[MapCells]) {
    o.y = o.y + 8.0f;
    if (o.y > 400.0f) Land(o);
    const int hit = CrusherSearch(o, stageMap);
    if (hit >= 0) {
        o.y = (float)((hit / MapColumns - 2) * CellSize);
        Land(o);
    }
}

void DropUpwards(StageObject& o, const int stageMap[MapCells]) {
    o.y = o.y - 8.0f;
    if (o.y < 0.0f) Land(o);
    const int hit = CrusherSearch(o, stageMap);
    if (hit >= 0) {
        o.y = (float)((hit / MapColumns + 1) * CellSize);
        Land(o);
    }
}

void ReturnUpwards(StageObject& o, const int stageMap[MapCells]) {
    o.y = o.y - 2.0f;
    if (o.b > o.y) {
        o.y = o.b;
        BackAtRest(o);
        return;
    }
    const int hit = CrusherSearch(o, stageMap);
    if (hit >= 0) {
        o.y = (float)((hit / MapColumns + 1) * CellSize);
        o.b = o.y;
        BackAtRest(o);
    }
}

void ReturnDownwards(StageObject& o, const int stageMap[MapCells]) {
    o.y = o.y + 2.0f;
    if (o.b < o.y) {
        o.y = o.b;
        BackAtRest(o);
        return;
    }
    const int hit = CrusherSearch(o, stageMap);
    if (hit >= 0) {
        o.y = (float)((hit / MapColumns - 2) * CellSize);
        o.b = o.y;
        BackAtRest(o);
    }
}

}  // namespace

void MoveWalker(StageObject& o, const int stageMap[MapCells]) {
    if (o.anim == WalkerWalking) {
        if (o.kind == KindLedgeWalker) {
            WalkBetweenLedges(o, stageMap);
        } else {
            Walk(o, stageMap);
        }
    } else if (o.anim >= WalkerKnockedOut) {
        FlyOff(o);
    }
}

void MoveCrusher(StageObject& o, const int stageMap[MapCells]) {
    const bool down = o.kind == KindCrusherDown;
    switch (o.anim) {
    case CrusherAsleep: Rest(o); break;
    case CrusherDropping: down ? DropDownwards(o, stageMap) : DropUpwards(o, stageMap); break;
    case CrusherLanded:
        o.timer += 1;
        if (o.timer >= 60) o.anim = CrusherReturning;
        break;
    case CrusherReturning: down ? ReturnUpwards(o, stageMap) : ReturnDownwards(o, stageMap); break;
    default: break;
    }
}

}  // namespace Stage
