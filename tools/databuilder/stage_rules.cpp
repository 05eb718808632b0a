// The rules of a playable stage, checked on the parsed source in the
// game's index order (row by row from the top, each row from the left), so
// "the first cell over a limit" is the one the game's table would lose.
#include "stage_rules.h"

#include <algorithm>

namespace db {

bool IsCoinCode(int code) { return code >= 7 && code <= 9; }

int CoinValue(int code) {
    switch (code) {
        case 7: return 1;
        case 8: return 5;
        case 9: return 20;
        default: return 0;
    }
}

bool IsObjectSpawnCode(int code) {
    return (code >= 73 && code <= 76) || (code >= 85 && code <= 88) || (code >= 97 && code <= 99) ||
           (code >= 109 && code <= 111) || (code >= 121 && code <= 124) || code == 133 || code == 134;
}

bool IsGoalCode(int code) { return code == 5 || code == 6 || code == 17 || code == 18; }

bool SolidForPlayer(int cell) {
    const int code = ObjectCode(cell);
    if (code == 14 || code == 15) return false;
    if (Tile(cell) != 0) return true;
    return code == 1 || code == 16 || (code >= 25 && code <= 30) || code == 40 || code == 41 || code == 47;
}

namespace {

int At(const StageSource& s, int row, int col) { return s.cells[(size_t)row * kStageColumns + (size_t)col]; }

[[noreturn]] void FailAt(const StageSource& s, const std::string& file, int row, int col, const std::string& what) {
    throw SourceError(file, s.rowLines[(size_t)row], col + 1, what);
}

[[noreturn]] void FailMap(const StageSource& s, const std::string& file, const std::string& what) {
    throw SourceError(file, s.mapLine, 1, what);
}

// Counts cells of one kind in index order and stops at the first one past
// the table's size.
struct Limit {
    int limit;
    const char* what;
    int count = 0;
};

void CheckCounts(const StageSource& s, const std::string& file) {
    Limit coins{kMaxCoins, "coin cells (codes 7, 8, 9)"};
    Limit items{kMaxItems, "items (code 11)"};
    Limit objects{kMaxObjects, "object spawns"};
    int starts = 0;
    for (int r = 0; r < kStageRows; ++r)
        for (int c = 0; c < kStageColumns; ++c) {
            const int cell = At(s, r, c);
            if (Tile(cell) == kTransparentTile)
                FailAt(s, file, r, c,
                       "tile 12 is solid but drawn transparent (every device cell draws it); use another tile");
            const int code = ObjectCode(cell);
            Limit* l = IsCoinCode(code) ? &coins : code == kItemCode ? &items : IsObjectSpawnCode(code) ? &objects : nullptr;
            if (l && ++l->count > l->limit)
                FailAt(s, file, r, c, "more than " + std::to_string(l->limit) + " " + l->what + ": this is one too many");
            if (code == kStartCode && ++starts > 1) FailAt(s, file, r, c, "a second start cell (code 12)");
        }
    if (starts == 0) FailMap(s, file, "the map has no start cell (code 12)");
}

void CheckStartFloor(const StageSource& s, const std::string& file) {
    for (int r = 0; r < kStageRows; ++r)
        for (int c = 0; c < kStageColumns; ++c) {
            if (ObjectCode(At(s, r, c)) != kStartCode) continue;
            for (int below = r + 1; below < kStageRows; ++below)
                if (SolidForPlayer(At(s, below, c))) return;
            FailAt(s, file, r, c, "the start cell has no floor: no solid cell below it in its column");
        }
}

// A column stops every jump when it holds goal cells from the top row down
// to its first solid cell (or to the bottom of the map). Returns the first
// row of the column that breaks this, or -1 when the column is such a goal.
int GoalGap(const StageSource& s, int col) {
    int r = 0;
    while (r < kStageRows && IsGoalCode(ObjectCode(At(s, r, col)))) ++r;
    if (r == kStageRows || (r > 0 && SolidForPlayer(At(s, r, col)))) return -1;
    return r;
}

// The strongest jumps rise above the top of the map, where no cell stops
// them, and could carry the player over the goal column into the dead end
// behind it. A roof on the top row over the run-in keeps the player below
// the top of the map there, and a player on top of the roof walks off its
// end straight down into the goal.
constexpr int kRoofCells = 8;

void CheckRoof(const StageSource& s, const std::string& file, int goalCol) {
    for (int c = std::max(goalCol - kRoofCells, 0); c < goalCol; ++c)
        if (!SolidForPlayer(At(s, 0, c)))
            FailAt(s, file, 0, c,
                   "the goal can be jumped over from above the map: the " + std::to_string(kRoofCells) +
                       " cells of the top row left of the goal column must be solid, a roof over the finish");
}

void CheckGoal(const StageSource& s, const std::string& file) {
    int firstCol = -1;
    for (int c = 0; c < kStageColumns; ++c) {
        bool hasGoal = false;
        for (int r = 0; r < kStageRows && !hasGoal; ++r) hasGoal = IsGoalCode(ObjectCode(At(s, r, c)));
        if (!hasGoal) continue;
        if (GoalGap(s, c) < 0) return CheckRoof(s, file, c);
        if (firstCol < 0) firstCol = c;
    }
    if (firstCol < 0) FailMap(s, file, "the map has no goal cell (codes 5, 6, 17, 18)");
    FailAt(s, file, GoalGap(s, firstCol), firstCol,
           "the goal can be jumped over: a goal column needs goal cells from the top row down to the floor, "
           "and this cell of the first one is none");
}

}  // namespace

void CheckStageRules(const StageSource& s, const std::string& file) {
    CheckCounts(s, file);
    CheckStartFloor(s, file);
    CheckGoal(s, file);
}

}  // namespace db
