// The stage's scenery under the camera: the world's background, the map's
// tile and device layers with the animation of the current cells, the coins
// with their spin and the items.
#include <cstdint>
#include <initializer_list>

#include "framework/OvSprite.h"
#include "game/Resources.h"
#include "game/stage/Draw.h"

namespace Stage {

namespace {

constexpr D3DCOLOR Unchanged = 0xFFFFFFFF;

// Runs 1 to 30, then 0, one step per map draw; never reset, so it runs on
// across stages, deaths and menus.
int cellAnimCounter = 0;

// Cells 40 x 40, 12 to a row of the tile and device sheets.
constexpr int SheetColumns = 12;
// Tile numbers 1 to 99 (0 reads as cell 12) and device codes 1 to 134 have
// a cell on their sheet.
constexpr int TileSheetCells = 99;
constexpr int CodeSheetCells = 134;

// Things are drawn while their screen x lies strictly inside this range.
constexpr float ViewLeft = -50.0f;
constexpr float ViewRight = 690.0f;

bool InView(float screenX) { return screenX > ViewLeft && screenX < ViewRight; }

// The camera: a stage x as a screen x.
float ScreenX(float stageX, const PlayState& ps) { return stageX - ps.scrollX - ps.lookOffset; }

// The sheet cell of number n, by the sheet's own numbering: column
// (n - 1) % 12, row (n - 1) / 12, with n = 0 read as the last cell of the
// first row. False when the sheet has no cell of that number.
bool SheetSource(int n, int sheetCells, OvRect* source) {
    if (n < 0 || n > sheetCells) return false;
    int left, top;
    if (n % SheetColumns != 0) {
        left = (n % SheetColumns) * CellSize - CellSize;
        top = (n / SheetColumns) * CellSize;
    } else {
        left = 440;
        top = ((n - 1) / SheetColumns) * CellSize;  // 0 for n = 0: division truncates
    }
    *source = OvRect((float)left, (float)top, (float)CellSize, (float)CellSize);
    return true;
}

// A float truncated toward zero as the processor does it: a value outside
// the int range (or not a number) gives the lowest int.
int TruncateToInt(float v) {
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return (int)v;
}

// The current cells: conveyors, updrafts and downdrafts without a tile step
// through the three codes of their group at counts 10, 20 and 30.
int AnimatedCell(int c, int counter) {
    switch (counter) {
        case 10:
            if (c == 19000 || c == 22000 || c == 31000 || c == 34000) return c + 1000;
            break;
        case 20:
            if (c == 20000 || c == 23000 || c == 32000 || c == 35000) return c + 1000;
            break;
        case 30:
            if (c == 21000 || c == 24000 || c == 33000 || c == 36000) return c - 2000;
            break;
        default:
            break;
    }
    return c;
}

// Coin pictures: 1-4 yellow, 7-10 red, 13-16 blue, six to a row of the
// coin sheet.
bool CoinSource(int frame, OvRect* source) {
    bool listed = (frame >= 1 && frame <= 4) || (frame >= 7 && frame <= 10) || (frame >= 13 && frame <= 16);
    if (!listed) return false;
    *source = OvRect((float)((frame - 1) % 6 * 40), (float)((frame - 1) / 6 * 40), 40.0f, 40.0f);
    return true;
}

// One picture per world, six to a row below the coins.
bool ItemSource(int world, OvRect* source) {
    if (world < 1 || world > Game::WorldCount) return false;
    *source = OvRect((float)((world - 1) % 6 * 40), (float)((world - 1) / 6 * 40 + 120), 40.0f, 40.0f);
    return true;
}

}  // namespace

void DrawBackground(PlayState ps, int world) {
    if (world < 1 || world > Game::WorldCount) return;
    int e = TruncateToInt(ps.scrollX + ps.lookOffset);
    e = e % 1024;
    const OvRect source(0.0f, 0.0f, 1024.0f, 480.0f);
    const int slot = Game::TextureSlot::WorldBackground + world - 1;
    for (int left : {-e, 1024 - e, -1024 - e}) {
        OvRect destination((float)left, 0.0f, 1024.0f, 480.0f);
        OvSprite::Draw(slot, &source, &destination, Unchanged);
    }
}

void DrawMap(PlayState ps, int stageMap[MapCells]) {
    cellAnimCounter += 1;
    if (cellAnimCounter > 30) cellAnimCounter = 0;

    // The animation touches only counts 10, 20 and 30, and each cell's new
    // value depends on that cell alone, so it is done over the whole map
    // before any cell is drawn.
    if (cellAnimCounter == 10 || cellAnimCounter == 20 || cellAnimCounter == 30) {
        for (int i = 0; i < MapCells; ++i) {
            int c = stageMap[i];
            if (c != 0) stageMap[i] = AnimatedCell(c, cellAnimCounter);
        }
    }

    // The columns in view, tested at each column's own screen x.
    int visible[MapColumns];
    float visibleX[MapColumns];
    int visibleCount = 0;
    for (int column = 0; column < MapColumns; ++column) {
        const float screenX = ScreenX((float)(column * CellSize), ps);
        if (!InView(screenX)) continue;
        visible[visibleCount] = column;
        visibleX[visibleCount++] = screenX;
    }

    // Row by row from the top, each cell's tile before its device code.
    for (int row = 0; row < MapRows; ++row) {
        for (int v = 0; v < visibleCount; ++v) {
            const int column = visible[v];
            const int c = stageMap[row * MapColumns + column];
            if (c == 0) continue;
            const OvRect destination(visibleX[v], (float)(row * CellSize), (float)CellSize, (float)CellSize);
            // A value whose tile or code has no cell on its sheet (only a
            // damaged file gives one) is not drawn at all.
            const int code = CellObjectCode(c);
            OvRect tileSource(0, 0, 0, 0), codeSource(0, 0, 0, 0);
            if (!SheetSource(CellTile(c), TileSheetCells, &tileSource)) continue;
            if (code != 0 && !SheetSource(code, CodeSheetCells, &codeSource)) continue;
            // A tile is drawn for every cell, tile 0 from the empty cell 12.
            OvSprite::Draw(Game::TextureSlot::MapTiles, &tileSource, &destination, Unchanged);
            if (code != 0) OvSprite::Draw(Game::TextureSlot::MapObjects, &codeSource, &destination, Unchanged);
        }
    }
}

void DrawCoins(Coin coins[CoinCount], PlayState ps) {
    for (int i = 0; i < CoinCount; ++i) {
        Coin& coin = coins[i];
        if (coin.alive != 1) continue;
        // Each picture shows for 10 frames, four pictures to a colour; this
        // runs for coins out of view too.
        coin.tick += 1;
        if (coin.tick >= 10) {
            coin.frame += 1;
            if (coin.frame == 5) coin.frame = 1;
            else if (coin.frame == 11) coin.frame = 7;
            else if (coin.frame == 17) coin.frame = 13;
            coin.tick = 0;
        }
        const float screenX = ScreenX(coin.x, ps);
        OvRect source(0, 0, 0, 0);
        if (!InView(screenX) || !CoinSource(coin.frame, &source)) continue;
        const OvRect destination(screenX, coin.y, 40.0f, 40.0f);
        OvSprite::Draw(Game::TextureSlot::CoinsAndItems, &source, &destination, Unchanged);
    }
}

void DrawItems(const Item items[ItemCount], PlayState ps, int world) {
    OvRect source(0, 0, 0, 0);
    if (!ItemSource(world, &source)) return;
    for (int i = 0; i < ItemCount; ++i) {
        const Item& item = items[i];
        const float screenX = ScreenX(item.x, ps);
        if (item.alive != 1 || !InView(screenX)) continue;
        const OvRect destination(screenX, item.y, 40.0f, 40.0f);
        OvSprite::Draw(Game::TextureSlot::CoinsAndItems, &source, &destination, Unchanged);
    }
}

// The moving objects are drawn with their own issue; the frame already calls
// this at their place.
void DrawObjects(const StageObject[ObjectCount], PlayState) {}

}  // namespace Stage
