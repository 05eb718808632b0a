// The stage's scenery under the camera: the world's background, the map's
// tile and device layers with the animation of the current cells, the coins
// with their spin, the items and the moving objects.
#include <cstdint>
#include <initializer_list>

#include "framework/OvSprite.h"
#include "game/Resources.h"
#include "game/stage/Draw.h"

namespace Stage {

// Runs 1 to 30, then 0, one step per map draw; never reset, so it runs on
// across stages, deaths and menus.
int cellAnimCounter = 0;

namespace {

constexpr D3DCOLOR Unchanged = 0xFFFFFFFF;

// How many texels further right (x) and lower (y) a source is read.
struct Shift {
    int x, y;
};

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
// first row, moved by shift texels. False when the sheet has no cell of
// that number.
bool SheetSource(int n, int sheetCells, Shift shift, OvRect* source) {
    if (n < 0 || n > sheetCells) return false;
    int left, top;
    if (n % SheetColumns != 0) {
        left = (n % SheetColumns) * CellSize - CellSize;
        top = (n / SheetColumns) * CellSize;
    } else {
        left = 440;
        top = ((n - 1) / SheetColumns) * CellSize;  // 0 for n = 0: division truncates
    }
    *source = OvRect((float)(left + shift.x), (float)(top + shift.y), (float)CellSize, (float)CellSize);
    return true;
}

// A float truncated toward zero as the processor does it: a value outside
// the int range (or not a number) gives the lowest int.
int TruncateToInt(float v) {
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return (int)v;
}

// The camera value v lies on a whole pixel, or less than a thousandth past
// one: v x 1000, both rounded to single precision and truncated toward zero,
// is a multiple of 1000. volatile keeps each step a float.
bool OnWholePixel(float v) {
    volatile float value = v;
    volatile float thousandths = value * 1000.0f;
    return TruncateToInt(thousandths) % 1000 == 0;
}

// The texel-shifted read of a sheet: with texelShift 1 every source is read
// one texel lower, and one texel further right as well when the camera
// value of the sprite is on a whole pixel. With texelShift 0 the camera is
// not looked at.
Shift SceneryShift(int texelShift, float cameraValue) {
    if (texelShift == 0) return {0, 0};
    return {OnWholePixel(cameraValue) ? 1 : 0, texelShift};
}

// The camera value of the map, the coins and the items: one for the frame.
float SceneryCamera(const PlayState& ps) { return ps.scrollX - ps.lookOffset; }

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
bool CoinSource(int frame, Shift shift, OvRect* source) {
    bool listed = (frame >= 1 && frame <= 4) || (frame >= 7 && frame <= 10) || (frame >= 13 && frame <= 16);
    if (!listed) return false;
    *source = OvRect((float)((frame - 1) % 6 * 40 + shift.x), (float)((frame - 1) / 6 * 40 + shift.y), 40.0f, 40.0f);
    return true;
}

// One picture per world, six to a row below the coins.
bool ItemSource(int world, Shift shift, OvRect* source) {
    if (world < 1 || world > Game::WorldCount) return false;
    *source = OvRect((float)((world - 1) % 6 * 40 + shift.x), (float)((world - 1) / 6 * 40 + 120 + shift.y), 40.0f,
                     40.0f);
    return true;
}

// ---------------------------------------------------------------- objects

// Moving objects are drawn a little further to the left than the rest: the
// large ones are 80 pixels wide.
constexpr float ObjectViewLeft = -90.0f;

bool IsWalker(int kind) { return kind >= 17 && kind <= 20; }

// The picture of an object on the moving-object sheet, by kind: a bumper
// shows frame anim / 10 of its row (three frames, the spinning star four), a
// walker the column of its kind and the row of its facing (the timer: 0
// left, 1 right), a large object one 80 x 80 picture. False for a kind or a
// frame that has no picture there.
bool ObjectSource(const StageObject& o, Shift shift, OvRect* source) {
    // left and top of the first picture, and how many pictures of anim / 10
    // follow it to the right (0: the picture does not follow anim).
    int left, top, frames = 3;
    float size = 40.0f;
    switch (o.kind) {
        case 8:
            left = 80;
            top = 160;
            frames = 4;
            break;
        case 20:
            if (o.timer != 0 && o.timer != 1) return false;
            left = 80;
            top = 80 + o.timer * 40;
            frames = 0;
            break;
        case 21: case 22:
            left = 0;
            top = 80;
            size = 80.0f;
            frames = 0;
            break;
        case 1: case 2: case 3: case 4:
            left = 120;
            top = (o.kind - 1) * 40;
            break;
        case 5: case 6: case 7:
            left = 120;
            top = (o.kind - 5) * 40;
            break;
        case 9: case 10: case 11: case 12:
            left = 120;
            top = (o.kind - 9) * 40;
            break;
        case 13: case 14: case 15: case 16:
            left = 120;
            top = (o.kind - 13) * 40;
            break;
        case 17: case 18: case 19:
            if (o.timer != 0 && o.timer != 1) return false;
            left = (o.kind - 17) * 40;
            top = o.timer * 40;
            frames = 0;
            break;
        default:
            return false;
    }
    if (frames != 0) {
        const int f = o.anim / 10;
        if (f < 0 || f >= frames) return false;
        left += f * 40;
    }
    *source = OvRect((float)(left + shift.x), (float)(top + shift.y), size, size);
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

void DrawMap(PlayState ps, int stageMap[MapCells], int texelShift) {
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

    const Shift shift = SceneryShift(texelShift, SceneryCamera(ps));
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
            if (!SheetSource(CellTile(c), TileSheetCells, shift, &tileSource)) continue;
            if (code != 0 && !SheetSource(code, CodeSheetCells, shift, &codeSource)) continue;
            // A tile is drawn for every cell, tile 0 from the empty cell 12.
            OvSprite::Draw(Game::TextureSlot::MapTiles, &tileSource, &destination, Unchanged);
            if (code != 0) OvSprite::Draw(Game::TextureSlot::MapObjects, &codeSource, &destination, Unchanged);
        }
    }
}

void DrawCoins(Coin coins[CoinCount], PlayState ps, int texelShift) {
    const Shift shift = SceneryShift(texelShift, SceneryCamera(ps));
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
        if (!InView(screenX) || !CoinSource(coin.frame, shift, &source)) continue;
        const OvRect destination(screenX, coin.y, 40.0f, 40.0f);
        OvSprite::Draw(Game::TextureSlot::CoinsAndItems, &source, &destination, Unchanged);
    }
}

void DrawItems(const Item items[ItemCount], PlayState ps, int world, int texelShift) {
    OvRect source(0, 0, 0, 0);
    if (!ItemSource(world, SceneryShift(texelShift, SceneryCamera(ps)), &source)) return;
    for (int i = 0; i < ItemCount; ++i) {
        const Item& item = items[i];
        const float screenX = ScreenX(item.x, ps);
        if (item.alive != 1 || !InView(screenX)) continue;
        const OvRect destination(screenX, item.y, 40.0f, 40.0f);
        OvSprite::Draw(Game::TextureSlot::CoinsAndItems, &source, &destination, Unchanged);
    }
}

void DrawObjects(const StageObject objects[ObjectCount], PlayState ps, int texelShift) {
    for (int i = 0; i < ObjectCount; ++i) {
        const StageObject& o = objects[i];
        const float screenX = ScreenX(o.x, ps);
        if (o.active != 1 || !(screenX > ObjectViewLeft && screenX < ViewRight)) continue;
        // Each object has a camera value of its own: its x with the scroll
        // added, where its screen x subtracts it.
        const Shift shift = SceneryShift(texelShift, o.x + ps.scrollX - ps.lookOffset);
        OvRect source(0, 0, 0, 0);
        if (!ObjectSource(o, shift, &source)) continue;
        const float size = source.width;  // the large objects are 80 x 80, the others 40 x 40
        const OvRect destination(screenX, o.y, size, size);
        if (IsWalker(o.kind) && o.anim >= 2) {
            // A knocked-out walker turns 10 degrees a frame as it falls.
            const int degrees = (int32_t)((uint32_t)o.anim * 10u);
            OvSprite::DrawRotate(Game::TextureSlot::MovingObjects, &source, &destination, DegreesToAngle(degrees),
                                 Unchanged);
        } else {
            OvSprite::Draw(Game::TextureSlot::MovingObjects, &source, &destination, Unchanged);
        }
    }
}

}  // namespace Stage
