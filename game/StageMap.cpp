/*
 * Turns the coded cells of a stage map into tables of coins, items and moving objects, and tells
 * which cells are solid or can be passed through. One scan serves both stage entry and respawn: it
 * walks the cells in index order, gives each find the next slot of its table and takes its code
 * out of the map. A respawn therefore needs a map that has its codes again, in the same cells,
 * since coins and items are matched to their slots by order alone and get their positions on entry
 * only.
 */
#include "game/StageMap.h"

namespace Stage {

int stageMap[MapCells];
int cellTimers[MapCells];
Coin stageCoins[CoinCount];
Item stageItems[ItemCount];
StageObject stageObjects[ObjectCount];

bool IsSolidCell(int cell) {
    // A tile makes a cell solid whatever its code: 14005 is solid here, and IsPassThroughCell
    // accepts it too, so a caller that asks both must choose which answer wins.
    if (CellTile(cell) != 0) return true;
    switch (CellObjectCode(cell)) {
        case 1: case 16: case 25: case 26: case 27: case 28: case 29: case 30: case 40: case 41: case 47:
            return true;
        default:
            return false;
    }
}

bool IsPassThroughCell(int cell) {
    int code = CellObjectCode(cell);
    return code == 14 || code == 15;
}

// Has to come before the entry scan, which writes only the slots it finds cells for: a coin left
// alive by a stage with more coins would otherwise stay alive. It also gives a and b their 0 for
// the spawn codes whose row writes neither.
void ClearTables(Coin coins[CoinCount], Item items[ItemCount], StageObject objects[ObjectCount]) {
    for (int i = 0; i < CoinCount; ++i) {
        coins[i].alive = 0;
        coins[i].savedAlive = 0;
        coins[i].frame = 0;
    }
    for (int i = 0; i < ObjectCount; ++i) {
        objects[i].active = 0;
        objects[i].kind = 0;
        objects[i].timer = 0;
        objects[i].anim = 0;
        objects[i].a = 0.0f;
        objects[i].b = 0.0f;
    }
    for (int i = 0; i < ItemCount; ++i) {
        items[i].alive = 0;
        items[i].savedAlive = 0;
    }
}

namespace {

// What a spawn code makes. abEntry: a and b are written by the entry scan;
// abRespawn: by the respawn scan too. centre: a and b are the cell's
// position instead of the listed values. resetAnim: anim goes to 0.
struct Spawn {
    int code;
    int kind;
    bool abEntry;
    bool abRespawn;
    bool centre;
    float a, b;
    bool resetAnim;
};

// Codes 97 and 109 share kind 9 and differ only in the sign of a, 1.2 against -1.2. Where
// abRespawn is false, a respawn leaves a and b as they are.
constexpr Spawn spawns[] = {
    {73, 1, true, false, false, 0, 0, false},
    {74, 2, true, false, false, 0, 0, false},
    {75, 3, true, true, true, 0, 0, false},
    {76, 4, false, false, false, 0, 0, false},
    {85, 5, true, false, false, 0, 0, false},
    {86, 6, true, false, false, 0, 0, false},
    {87, 7, true, true, true, 0, 0, false},
    {88, 8, false, false, false, 0, 0, false},
    {97, 9, true, true, false, 1.2f, 0, false},
    {98, 10, true, true, false, 0, 1.2f, false},
    {99, 11, true, true, true, 0, 0, false},
    {109, 9, true, true, false, -1.2f, 0, false},
    {110, 10, true, true, false, 0, -1.2f, false},
    {111, 15, true, true, true, 0, 0, false},
    {121, 17, true, true, false, 0, 0, true},
    {122, 18, true, true, false, 0, 0, true},
    {123, 19, true, true, false, 0, 0, true},
    {124, 20, true, true, false, 0, 0, true},
    {133, 21, true, true, true, 0, 0, true},
    {134, 22, true, true, true, 0, 0, true},
};

const Spawn* FindSpawn(int code) {
    for (const Spawn& s : spawns)
        if (s.code == code) return &s;
    return nullptr;
}

// The slot of the next entry; once the table is full, its last entry.
int TakeSlot(int* counter, int size) {
    int slot = *counter;
    // The counter stops at the last index: with a table of 10, the tenth entry and every later one
    // get slot 9.
    if (*counter < size - 1) ++*counter;
    else *counter = size - 1;
    return slot;
}

int CoinFrame(int code) { return code == CellYellowCoin ? 1 : code == CellRedCoin ? 7 : 13; }
int CoinValue(int code) { return code == CellYellowCoin ? 1 : code == CellRedCoin ? 5 : 20; }

// The scan shared by both forms. The counters take the slot of each coin,
// item and object in map order; a full table reuses its last entry.
template <bool entry>
void Scan(PlayState* state, int map[MapCells], int timers[MapCells], Coin coins[CoinCount], Item items[ItemCount],
          StageObject objects[ObjectCount], int* itemsMade) {
    int nextCoin = 0, nextItem = 0, nextObject = 0, madeItems = 0;
    for (int i = 0; i < MapCells; ++i) {
        timers[i] = 0;
        int code = CellObjectCode(map[i]);
        // Cell 1403 is column 3 of row 1, so its position is x 120, y 40.
        float cx = (float)(CellSize * (i % MapColumns));
        float cy = (float)(CellSize * (i / MapColumns));
        if (code == CellYellowCoin || code == CellRedCoin || code == CellBlueCoin) {
            // Only the code goes: 7012 becomes 12, so the cell keeps its tile.
            map[i] -= code * 1000;
            Coin& c = coins[TakeSlot(&nextCoin, CoinCount)];
            if (entry) {
                c.x = cx;
                c.y = cy;
                c.alive = 1;
                c.savedAlive = 1;
                state->coinsTotal += CoinValue(code);
            } else if (c.savedAlive == 1) {
                // A coin whose savedAlive is not 1 keeps its alive value; this scan does not set
                // it to 0.
                c.alive = 1;
            }
            c.frame = CoinFrame(code);
            c.tick = 0;
        } else if (code == CellItem) {
            map[i] -= code * 1000;
            Item& it = items[TakeSlot(&nextItem, ItemCount)];
            if (madeItems < ItemCount) ++madeItems;
            if (entry) {
                it.x = cx;
                it.y = cy;
                it.alive = 1;
                it.savedAlive = 1;
            } else if (it.savedAlive == 1) {
                it.alive = 1;
            }
        } else if (code == CellStart) {
            // Unlike the other cells taken out, the start cell loses its tile as well.
            map[i] = 0;
            if (entry) {
                state->respawnX = cx;
                state->respawnY = cy;
            }
        } else if (const Spawn* s = FindSpawn(code)) {
            map[i] -= code * 1000;
            StageObject& o = objects[TakeSlot(&nextObject, ObjectCount)];
            o.active = 1;
            o.kind = s->kind;
            o.timer = 0;
            o.x = cx;
            o.y = cy;
            if (entry ? s->abEntry : s->abRespawn) {
                o.a = s->centre ? cx : s->a;
                o.b = s->centre ? cy : s->b;
            }
            if (s->resetAnim) o.anim = 0;
        }
    }
    *itemsMade = madeItems;
}

}  // namespace

PlayState ScanMapOnEntry(PlayState state, int map[MapCells], int timers[MapCells], Coin coins[CoinCount],
                         Item items[ItemCount], StageObject objects[ObjectCount]) {
    int made = 0;
    Scan<true>(&state, map, timers, coins, items, objects, &made);
    // The item count is overwritten, but the scan adds to the coinsTotal that came in, so that
    // must arrive as 0 to end as this stage's total. With no start cell, the player goes to the
    // respawn position already in state.
    state.itemsTotal = made;
    state.x = state.respawnX;
    state.y = state.respawnY;
    return state;
}

void ScanMapOnRespawn(int map[MapCells], int timers[MapCells], Coin coins[CoinCount], Item items[ItemCount],
                      StageObject objects[ObjectCount]) {
    int made = 0;
    // The null state is never touched, since the scan uses it only in its entry branches.
    Scan<false>(nullptr, map, timers, coins, items, objects, &made);
}

}  // namespace Stage
