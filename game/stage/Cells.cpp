// The map's devices. A pass walks the map in index order; at every cell with
// an object code it closes an armed gate the player has left, runs the
// crumbling block's stages, and then either applies the cell to the player
// (when the player box overlaps it) or lets a wall spring the player has
// moved clear of relax by one state.
//
// No cell moves the player, they change its speeds and counters only, so
// the player's boxes are measured once per pass.
//
// Two passes run every frame, so TouchCells visits only the cells that can
// act: every cell of the columns the player box can overlap, and elsewhere
// the gates, crumbling blocks and wall springs that have something to
// advance, from a list kept between passes. TouchCellsEveryCell visits every
// cell and is what TouchCells is held to.
#include "game/stage/Cells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/OvMusic.h"
#include "game/Resources.h"

namespace Stage {

namespace {

namespace MusicSlot = Game::MusicSlot;

void PlayEffect(int slot) { OvMusic::Play(slot, false, true); }

// The wall springs' sound is not restarted while it still plays.
void PlaySpringSound() {
    if (!OvMusic::IsPlaying(MusicSlot::WallSpring)) PlayEffect(MusicSlot::WallSpring);
}

struct Box {
    float left, right, top, bottom;
};

// The player box, 2 pixels in from the sprite's sides and 4 from its top.
Box PlayerBox(const PlayState& ps) { return {ps.x + 2.0f, ps.x + 38.0f, ps.y + 4.0f, ps.y + 40.0f}; }

// A square of half-size n round the player's centre (x + 20, y + 22).
Box CentreBox(const PlayState& ps, int n) {
    const float cx = ps.x + 20.0f, cy = ps.y + 22.0f;
    return {cx - (float)n, cx + (float)n, cy - (float)n, cy + (float)n};
}

struct PassBoxes {
    Box player, centre5, centre17;
};

PassBoxes BoxesOf(const PlayState& ps) { return {PlayerBox(ps), CentreBox(ps, 5), CentreBox(ps, 17)}; }

// One map cell's square in stage pixels.
struct Square {
    int index, column, row;
    float left, right, top, bottom;
};

Square SquareOf(int i) {
    const int column = i % MapColumns, row = i / MapColumns;
    return {i,
            column,
            row,
            (float)(CellSize * column),
            (float)(CellSize * column + CellSize),
            (float)(CellSize * row),
            (float)(CellSize * row + CellSize)};
}

// Boxes touch only when they overlap; sharing an edge is not touching.
bool AcrossColumn(const Square& s, const Box& b) { return s.right > b.left && s.left < b.right; }
bool AcrossRow(const Square& s, const Box& b) { return s.bottom > b.top && s.top < b.bottom; }
bool Touches(const Square& s, const Box& b) { return AcrossColumn(s, b) && AcrossRow(s, b); }
bool WhollyOutside(const Square& s, const Box& b) {
    return s.right < b.left || s.left > b.right || s.bottom < b.top || s.top > b.bottom;
}

// An armed gate closes behind the player once the player box is clear of it.
void CloseGate(const Square& s, const Box& player, int map[], int timers[]) {
    const int i = s.index;
    if (timers[i] == -1 && CellObjectCode(map[i]) == CellGate && WhollyOutside(s, player)) {
        timers[i] = 0;
        map[i] = CellGateClosed * 1000;
    }
}

// A touched crumbling block holds for 200 passes, then breaks up in four
// stages of 5 passes and is gone. Each stage starts counting in the pass
// that reached it, so the stages run one after the other in one pass.
void AdvanceCrumble(int& cell, int& timer) {
    struct Phase {
        int code, passes;
    };
    static constexpr Phase phases[] = {{41, 200}, {42, 6}, {43, 6}, {44, 6}, {45, 6}};
    if (CellObjectCode(cell) == 40 && timer != 0) {
        timer += 1;
        if (timer >= 2) {
            cell = 41000;
            timer = 0;
        }
    }
    for (const Phase& phase : phases) {
        if (CellObjectCode(cell) != phase.code) continue;
        if (phase.code == 42 && timer == 0) PlayEffect(MusicSlot::Break);
        timer += 1;
        if (timer >= phase.passes) {
            cell = phase.code == 45 ? 0 : (phase.code + 1) * 1000;
            timer = 0;
        }
    }
}

// A wall spring the player has moved clear of relaxes by one state.
void RelaxWallSpring(int& cell) {
    switch (CellObjectCode(cell)) {
    case 38: cell = 37000; break;
    case 39: cell = 38000; break;
    case 50: cell = 49000; break;
    case 51: cell = 50000; break;
    default: break;
    }
}

// Boost blocks, conveyors and speed panels add a tenth in the direction of
// travel.
void SpeedStep(PlayState& ps) {
    if (ps.vx > 0.0f) {
        ps.vx = ps.vx + 0.1f;
    } else if (ps.vx < 0.0f) {
        ps.vx = ps.vx - 0.1f;
    }
}

// Conveyors and speed panels: the speed step, a push while the speed holds
// from the last frame, and a further push while the player is still slower
// than the device's minimum. Leftward devices have negative values.
struct Drive {
    float push, minimum, lift;
};

void ApplyDrive(PlayState& ps, const Drive& d) {
    SpeedStep(ps);
    if (ps.vx == ps.prevVx) ps.vx = ps.vx + d.push;
    const bool slow = d.push > 0.0f ? ps.vx < d.minimum : ps.vx > d.minimum;
    if (slow) ps.vx = ps.vx + d.lift;
}

constexpr Drive conveyorRight = {0.5f, 1.0f, 0.5f};
constexpr Drive conveyorLeft = {-0.5f, -1.0f, -0.5f};
// Speed panels 25 to 30.
constexpr Drive speedPanels[6] = {{1.0f, 0.5f, 0.5f},    {3.0f, 3.0f, 1.0f},   {5.0f, 5.0f, 1.0f},
                                  {-1.0f, -0.5f, -0.5f}, {-3.0f, -3.0f, -1.0f}, {-5.0f, -5.0f, -1.0f}};

void TakeCheckpoint(PlayState& ps, const Square& s, int map[], Coin coins[], Item items[]) {
    PlayEffect(MusicSlot::Checkpoint);
    ps.respawnX = s.left;
    ps.respawnY = s.top;
    ps.checkpointCell = s.index;
    map[s.index] += 1000;
    ps.coinsGotAtCheckpoint = ps.coinsGot;
    ps.itemsGotAtCheckpoint = ps.itemsKept;
    ps.commandRunsAtCheckpoint = ps.commandRuns;
    for (int k = 0; k < CoinCount; ++k) coins[k].savedAlive = coins[k].alive;
    for (int k = 0; k < ItemCount; ++k) items[k].savedAlive = items[k].alive;
}

// A spring under the player's lower half throws it up, and back to the left
// unless it runs right faster than 3.
void ApplySpring(PlayState& ps, const Square& s, const Box& player) {
    if (!((float)(CellSize * s.row + 20) < player.bottom)) return;
    if (ps.vx > 3.0f) {
        ps.vy = 8.0f;
    } else {
        ps.vx = -4.0f;
        ps.vy = 8.0f;
    }
    PlayEffect(MusicSlot::Jump);
}

// The spring that throws the player back to the right (37 relaxed, 38 half,
// 39 fully compressed); the player presses it moving left.
void PressWallSpringRight(PlayState& ps, const Square& s, const Box& player, int& cell) {
    switch (CellObjectCode(cell)) {
    case 37:
        if (ps.vx <= 0.0f) cell = 38000;
        if (ps.vx <= -19.0f) {
            ps.vx = -ps.vx;
            cell = 37000;
            PlaySpringSound();
        }
        break;
    case 38:
        if (ps.vx == 0.0f) cell = 39000;
        if (player.left < (float)(CellSize * s.column + 34) && ps.vx <= 0.0f) cell = 39000;
        break;
    case 39:
        if (player.left < (float)(CellSize * s.column + 26) || ps.vx == 0.0f) {
            if (ps.vx <= -6.0f) {
                ps.vx = -ps.vx;
                cell = 37000;
            } else if (ps.vx <= 0.0f) {
                ps.vx = 8.0f;
                cell = 37000;
            }
            PlaySpringSound();
        } else {
            cell = 37000;
        }
        break;
    default: break;
    }
}

// Its mirror (49, 50, 51), pressed by a player moving right; after a hit at
// 19 or more it is left fully compressed.
void PressWallSpringLeft(PlayState& ps, const Square& s, const Box& player, int& cell) {
    switch (CellObjectCode(cell)) {
    case 49:
        if (ps.vx >= 0.0f) cell = 50000;
        if (ps.vx >= 19.0f) {
            cell = 51000;
            ps.vx = -ps.vx;
            PlaySpringSound();
        }
        break;
    case 50:
        if (ps.vx == 0.0f) cell = 51000;
        if (player.right > (float)(CellSize * s.column + 6) && ps.vx >= 0.0f) cell = 51000;
        break;
    case 51:
        if (player.right > (float)(CellSize * s.column + 14) || ps.vx == 0.0f) {
            if (ps.vx >= 6.0f) {
                ps.vx = -ps.vx;
                cell = 49000;
            } else if (ps.vx >= 0.0f) {
                ps.vx = -8.0f;
                cell = 49000;
            }
            PlaySpringSound();
        } else {
            cell = 49000;
        }
        break;
    default: break;
    }
}

// What a cell that the player box overlaps does, by its object code.
void ApplyCell(PlayState& ps, const PassBoxes& b, const Square& s, int map[], int timers[], Coin coins[],
               Item items[]) {
    int& cell = map[s.index];
    const int code = CellObjectCode(cell);
    switch (code) {
    case CellBreakable:
        if (ps.spinSpeed != 0) {
            PlayEffect(MusicSlot::BlockBreak);
            cell = 0;
            ps.vx = ps.vx * 0.9f;
            ps.vy = ps.vy * 0.4f;
        }
        break;
    case 2: case 61: case 62: case 63: case 64:
        if (Touches(s, b.centre5) && ps.goalCounter == 0) ps.deathCounter = 1;
        break;
    case CellCheckpoint:
        if (Touches(s, b.centre17)) TakeCheckpoint(ps, s, map, coins, items);
        break;
    case 5: case 6: case 17: case 18:
        if (ps.goalCounter == 0) ps.goalCounter = 1;
        break;
    case CellOneUp:
        if (Touches(s, b.centre5)) {
            ps.lives += 1;
            cell = 0;
            PlayEffect(MusicSlot::OneUp);
        }
        break;
    case CellSpring: ApplySpring(ps, s, b.player); break;
    case CellBoost:
        if (ps.boostApplied == 0) {
            SpeedStep(ps);
            ps.boostApplied = 1;
        }
        break;
    case 19: case 20: case 21:
    case 22: case 23: case 24:
        if (ps.flowKind == 0) {
            ApplyDrive(ps, code <= 21 ? conveyorRight : conveyorLeft);
            ps.flowKind = 1;
        }
        break;
    case 25: case 26: case 27: case 28: case 29: case 30:
        if (ps.speedPanelApplied == 0) {
            ApplyDrive(ps, speedPanels[code - 25]);
            ps.speedPanelApplied = 1;
        }
        break;
    case 31: case 32: case 33:
        if (ps.flowKind == 0) {
            if (-10.0f < ps.vy && ps.vy < 4.0f) ps.vy = ps.vy + 0.4f;
            ps.flowKind = 2;
            ps.inUpdraft = 1;
        }
        break;
    case 34: case 35: case 36:
        if (ps.flowKind == 0) {
            if (ps.vy > -8.0f) ps.vy = ps.vy - 0.1f;
            ps.flowKind = 3;
        }
        break;
    case 37: case 38: case 39: PressWallSpringRight(ps, s, b.player, cell); break;
    case 40:
        if (timers[s.index] == 0) timers[s.index] = 1;
        break;
    case CellGate:
        if (Touches(s, b.centre5)) timers[s.index] = -1;
        break;
    case CellStop:
        if (ps.vx != 0.0f && ps.speedPanelApplied == 0) PlayEffect(MusicSlot::Stop);
        ps.vx = 0.0f;
        break;
    case 49: case 50: case 51: PressWallSpringLeft(ps, s, b.player, cell); break;
    default: break;
    }
}

// Every step of the pass for cell i, on the cell's value as the earlier
// steps leave it. Only cell i of the map and of the timers is written.
void VisitCell(PlayState& ps, const PassBoxes& b, int i, int map[], int timers[], Coin coins[], Item items[]) {
    if (CellObjectCode(map[i]) == 0) return;
    const Square s = SquareOf(i);
    CloseGate(s, b.player, map, timers);
    AdvanceCrumble(map[i], timers[i]);
    if (!AcrossColumn(s, b.player)) {
        RelaxWallSpring(map[i]);
        return;
    }
    if (!AcrossRow(s, b.player) || ps.deathCounter != 0) return;
    ApplyCell(ps, b, s, map, timers, coins, items);
}

// Outside the player's columns only gates, crumbling blocks and wall springs
// do anything, all of them object codes 38 to 51: an armed gate, a touched
// crumbling block or one of its later stages, a pressed wall spring.
bool MayActAway(int cell) { return (unsigned)cell - 38000u < 14000u; }

bool ActsAway(int cell, int timer) {
    switch (CellObjectCode(cell)) {
    case 38: case 39: case 41: case 42: case 43: case 44: case 45: case 50: case 51: return true;
    case 40: return timer != 0;
    case CellGate: return timer == -1;
    default: return false;
    }
}

// One bit per cell of a block of 32.
struct BlockBits {
    uint32_t bit[32];
};

constexpr BlockBits MakeBlockBits() {
    BlockBits b{};
    for (int k = 0; k < 32; ++k) b.bit[k] = 1u << k;
    return b;
}

constexpr BlockBits blockBits = MakeBlockBits();

// The cells with values in that range, found once and kept in index order
// from pass to pass together with a copy of the map they were found in.
// Between passes the stage can be read again and the drawing animates cells,
// so every pass first compares the copy with the map and, on any difference,
// looks again. Cells changed by the pass itself are noted as they change and
// the list is brought up to date after the pass.
class AwayCells {
public:
    void Follow(const int map[]) {
        if (std::memcmp(copy, map, sizeof copy) == 0) return;
        std::memcpy(copy, map, sizeof copy);
        cells.clear();
        for (int block = 0; block < MapCells; block += 32)
            for (uint32_t mask = MaskOf(map + block); mask != 0; mask &= mask - 1)
                cells.push_back(block + std::countr_zero(mask));
    }

    const std::vector<int>& Cells() const { return cells; }

    void Note(int i, int cell) {
        if (copy[i] == cell) return;
        const bool listed = MayActAway(copy[i]);
        copy[i] = cell;
        if (listed != MayActAway(cell)) changed.push_back(i);
    }

    void Settle() {
        for (int i : changed) {
            const auto at = std::lower_bound(cells.begin(), cells.end(), i);
            if (MayActAway(copy[i])) {
                cells.insert(at, i);
            } else {
                cells.erase(at);
            }
        }
        changed.clear();
    }

private:
    // The bits of a block of 32 cells, a loop the compiler makes on several
    // cells at once.
    static uint32_t MaskOf(const int* block) {
        uint32_t mask = 0;
        for (int k = 0; k < 32; ++k) mask |= MayActAway(block[k]) ? blockBits.bit[k] : 0u;
        return mask;
    }
    static_assert(MapCells % 32 == 0);

    int copy[MapCells] = {};  // all 0: no cell listed
    std::vector<int> cells, changed;
};

AwayCells awayCells;

// The columns whose cells the player box can overlap, with one more on each
// side to absorb the rounding of the division; first > last for none.
struct ColumnSpan {
    int first, last;
};

ColumnSpan ColumnsNear(const Box& player) {
    constexpr float mapWidth = (float)(MapColumns * CellSize);
    if (!(player.right > 0.0f) || !(player.left < mapWidth)) return {1, 0};
    const double left = std::max((double)player.left, -2.0 * CellSize);
    const double right = std::min((double)player.right, (double)mapWidth + 2.0 * CellSize);
    const int first = (int)std::floor(left / CellSize) - 1;
    const int last = (int)std::floor(right / CellSize) + 1;
    return {std::max(first, 0), std::min(last, MapColumns - 1)};
}

}  // namespace

PlayState TouchCellsEveryCell(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], int firstCell,
                              Coin coins[CoinCount], Item items[ItemCount]) {
    const PassBoxes boxes = BoxesOf(ps);
    for (int i = std::max(firstCell, 0); i < MapCells; ++i)
        VisitCell(ps, boxes, i, stageMap, cellTimers, coins, items);
    return ps;
}

// Row by row: the listed cells left of the player's columns, those columns
// whole, then the listed cells to their right, which keeps the index order.
PlayState TouchCells(PlayState ps, int stageMap[MapCells], int cellTimers[MapCells], int firstCell,
                     Coin coins[CoinCount], Item items[ItemCount]) {
    awayCells.Follow(stageMap);
    const PassBoxes boxes = BoxesOf(ps);
    auto visit = [&](int i) {
        VisitCell(ps, boxes, i, stageMap, cellTimers, coins, items);
        awayCells.Note(i, stageMap[i]);
    };
    const std::vector<int>& away = awayCells.Cells();
    const int first = std::clamp(firstCell, 0, MapCells);
    size_t next = std::lower_bound(away.begin(), away.end(), first) - away.begin();
    auto visitAwayBefore = [&](int end) {
        for (; next < away.size() && away[next] < end; ++next)
            if (ActsAway(stageMap[away[next]], cellTimers[away[next]])) visit(away[next]);
    };
    const ColumnSpan near = ColumnsNear(boxes.player);
    for (int row = first / MapColumns; row < MapRows; ++row) {
        const int rowStart = row * MapColumns, rowEnd = rowStart + MapColumns;
        if (near.first <= near.last) {
            const int nearBegin = std::max(first, rowStart + near.first);
            const int nearEnd = std::max(first, rowStart + near.last + 1);
            visitAwayBefore(nearBegin);
            for (int i = nearBegin; i < nearEnd; ++i) visit(i);
            while (next < away.size() && away[next] < nearEnd) ++next;
        }
        visitAwayBefore(rowEnd);
    }
    awayCells.Settle();
    return ps;
}

}  // namespace Stage
