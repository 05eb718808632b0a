// The stage atlas: the map at 8 pixels a cell, a column ruler, a line with
// the stage's counts, and the key; the route of the kept key script on top
// of the map.
#include "atlas.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "atlas_marks.h"
#include "image.h"
#include "inventory.h"
#include "stage_rules.h"

namespace db {

namespace {

// Makes one PNG per stage, showing its map, ruler, counts and key from top to bottom. BuildAtlas
// loads the stages, reads route points from the key script if there is one, and has DrawStageAtlas
// size the canvas and call the drawing helpers. The route must come after the map, which would
// otherwise cover it. A map cell packs a tile and an object code, which Tile and ObjectCode take
// apart for drawing and counting.
constexpr float kScale = kAtlasCell / 40.0f;  // atlas pixels per stage pixel
constexpr int kRulerHeight = 14;
constexpr int kTitleHeight = 20;
constexpr int kKeyWidth = 118;   // one key entry
constexpr int kKeyHeight = 22;
constexpr int kKeySwatch = 16;
// 944 pixels, so that even a very short stage leaves room for eight key entries in a row and for
// the line of counts.
constexpr int kMinWidth = 8 * kKeyWidth;

const Col kInkCol = Hex(0x202020);

// Cells are stored row by row at the full kStageColumns width, even when fewer columns are drawn.
// There is no range check, so callers must keep row and col inside the stage.
int CellAt(const StageSource& s, int row, int col) { return s.cells[(size_t)row * kStageColumns + (size_t)col]; }

// Accepts an optional minus and decimal digits, with no spaces or plus sign. On failure out is
// left as it was.
bool ParseInt(const std::string& text, int& out) {
    // At most nine characters, so the largest value is 999999999, which fits a 32-bit int and
    // keeps std::stoi from throwing.
    if (text.empty() || text.size() > 9) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // A minus sign alone.
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (!std::isdigit((unsigned char)text[k])) return false;
    out = std::stoi(text);
    return true;
}

void DrawMap(Canvas& cv, const StageSource& s, int cols) {
    const float c = kAtlasCell;
    FillRect(cv, 0, 0, cols * kAtlasCell, kStageRows * kAtlasCell, Hex(atlas::kSky));
    // Guide lines every 10 columns, darker at every 50. They are painted before the cells, so
    // terrain covers them.
    for (int col = 10; col < cols; col += 10)
        FillRect(cv, col * kAtlasCell, 0, 1, kStageRows * kAtlasCell, Hex(col % 50 ? 0xD8E0EA : 0xB8C4D2));
    for (int r = 0; r < kStageRows; ++r)
        for (int col = 0; col < cols; ++col) {
            const int cell = CellAt(s, r, col);
            // Only the tile above counts, not an object there; the top row is taken as open.
            const bool openAbove = r == 0 || Tile(CellAt(s, r - 1, col)) == 0;
            atlas::DrawTerrain(cv, Tile(cell), openAbove, col * c, r * c, c);
            atlas::DrawCode(cv, ObjectCode(cell), col * c, r * c, c);
        }
    // Objects last: a crusher covers the cells right of and below its spawn
    // (kept inside the map).
    cv.SetClip(0, 0, cols * kAtlasCell, kStageRows * kAtlasCell);
    // A pass of its own, because in the loop above the terrain of later cells would be painted
    // over an object that spreads beyond its own cell.
    for (int r = 0; r < kStageRows; ++r)
        for (int col = 0; col < cols; ++col) atlas::DrawObject(cv, ObjectCode(CellAt(s, r, col)), col * c, r * c, c);
    cv.ResetClip();
}

void DrawRoute(Canvas& cv, const std::vector<RoutePoint>& route, int cols) {
    cv.SetClip(0, 0, cols * kAtlasCell, kStageRows * kAtlasCell);
    const Col ink = Hex(atlas::kRoute);
    auto at = [](const RoutePoint& p, float& x, float& y) {
        // The shift moves a point from a cell's corner to about its middle: 0, 0 becomes 20, 22 in
        // the stage and, at 0.2 atlas pixels each, 4, 4.4 within the 8-pixel cell.
        x = (p.x + 20) * kScale;
        y = (p.y + 22) * kScale;
    };
    for (size_t i = 0; i < route.size(); ++i) {
        float x, y;
        at(route[i], x, y);
        // The first point has no line leading to it, so a route of one point is just a dot and an
        // empty one draws nothing.
        if (i > 0) {
            float px, py;
            at(route[i - 1], px, py);
            Fill(cv, Capsule(px, py, x, y, 0.8f), ink);
        }
        Fill(cv, Circle(x, y, 1.4f), ink);
    }
    cv.ResetClip();
}

void DrawRuler(Canvas& cv, int cols, int top) {
    TextStyle style;
    style.fill = Solid(kInkCol);
    for (int col = 0; col < cols; col += 10) {
        // Ticks start at the map's lower edge: 5 pixels long at every 50 columns, 3 at the other
        // tens.
        FillRect(cv, col * kAtlasCell, top, 1, col % 50 ? 3 : 5, kInkCol);
        // Only the fifties are numbered, and column 0 gets a tick without a number.
        if (col % 50 == 0 && col > 0)
            DrawText(cv, FontId::SansBold, 8, std::to_string(col), col * kAtlasCell + 2.0f, top + 8.0f, Align::Left, style);
    }
}

std::string CountsLine(const StageSource& s, const std::string& id, int cols, size_t routePoints) {
    int coinCells = 0, coinValue = 0, items = 0, objects = 0, checkpoints = 0;
    // Runs over the whole stage, not just the columns drawn. The tests add 1 for each match, so
    // coin cells and coin worth differ when one cell is worth several coins.
    for (int cell : s.cells) {
        const int code = ObjectCode(cell);
        coinCells += IsCoinCode(code);
        coinValue += CoinValue(code);
        items += code == kItemCode;
        objects += IsObjectSpawnCode(code);
        checkpoints += code == 3;
    }
    std::ostringstream out;
    out << id << "  " << s.nameText << "   " << cols << " columns   coins " << coinCells << " (worth " << coinValue
        << ")   items " << items << "   objects " << objects << "   checkpoints " << checkpoints << "   proof "
        << s.proof << "   route " << (routePoints ? std::to_string(routePoints) + " points" : std::string("none"));
    return out.str();
}

void DrawKey(Canvas& cv, int top) {
    TextStyle style;
    style.fill = Solid(kInkCol);
    // Must give the same result as perRow in DrawStageAtlas, which sets the canvas height from it;
    // otherwise the last rows could fall off the bottom.
    const int perRow = std::max(1, cv.W() / kKeyWidth);
    const std::vector<atlas::KeyEntry> entries = atlas::KeyEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        // With 8 entries a row, entry 9 goes to column 1 of row 1: x = 122 and y = top + 25.
        const float x = (float)((int)i % perRow * kKeyWidth + 4);
        const float y = (float)(top + (int)i / perRow * kKeyHeight + 3);
        const float s = kKeySwatch;
        const int cell = entries[i].cell;
        Fill(cv, Box(x, y, s, s), Hex(atlas::kSky));
        // A negative cell marks the entry for the route, which has no cell code, so it is handled
        // before the code is taken apart.
        if (cell < 0) {
            Fill(cv, Capsule(x + 2, y + s - 3, x + s - 2, y + 3, 0.8f), Hex(atlas::kRoute));
            Fill(cv, Circle(x + 2, y + s - 3, 1.4f), Hex(atlas::kRoute));
            Fill(cv, Circle(x + s - 2, y + 3, 1.4f), Hex(atlas::kRoute));
        } else if (ObjectCode(cell) == 133) {
            atlas::DrawObject(cv, ObjectCode(cell), x, y, s / 2);  // two cells each way: one swatch
        } else {
            atlas::DrawTerrain(cv, Tile(cell), true, x, y, s);
            atlas::DrawCode(cv, ObjectCode(cell), x, y, s);
            atlas::DrawObject(cv, ObjectCode(cell), x, y, s);
        }
        DrawText(cv, FontId::Sans, 11, entries[i].label, x + s + 5, y + s / 2, Align::Left, style);
    }
}

}  // namespace

// Collects the points from comment lines such as "# route 120,400 160,400". Several such lines are
// joined in file order, all other lines are skipped, and a malformed point throws a SourceError
// with its place.
std::vector<RoutePoint> ParseRoute(const std::string& keysText, const std::string& file) {
    std::vector<RoutePoint> route;
    std::istringstream in(keysText);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a Windows line ending, which would otherwise
        // become part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 5, "route") != 0) continue;
        i += 5;
        if (i < line.size() && line[i] != ' ' && line[i] != '\t') continue;  // another word, such as "routes"
        while (true) {
            i = line.find_first_not_of(" \t", i);
            if (i == std::string::npos) break;
            // The last word has no blank after it, so find_first_of returns npos and min turns
            // that into the line's length.
            const size_t end = std::min(line.find_first_of(" \t", i), line.size());
            const std::string word = line.substr(i, end - i);
            const size_t comma = word.find(',');
            RoutePoint p;
            // Splits at the first comma only. In "1,2,3" the rest is "2,3", which ParseInt
            // refuses, so extra values are an error too.
            if (comma == std::string::npos || !ParseInt(word.substr(0, comma), p.x) ||
                !ParseInt(word.substr(comma + 1), p.y))
                throw SourceError(file, lineNo, (int)i + 1, "a route point is X,Y in whole stage pixels, not \"" + word + "\"");
            route.push_back(p);
            i = end;
        }
    }
    return route;
}

// The width up to the last column with a non-zero cell in any row; empty columns before it are
// kept.
int UsedColumns(const StageSource& s) {
    int last = 0;
    for (int r = 0; r < kStageRows; ++r)
        for (int c = 0; c < kStageColumns; ++c)
            if (CellAt(s, r, c) != 0) last = std::max(last, c);
    // An entirely empty stage gives 1, so there is still a column to draw.
    return last + 1;
}

Canvas DrawStageAtlas(const StageSource& s, const std::string& id, const std::vector<RoutePoint>& route) {
    const int cols = UsedColumns(s);
    const int mapHeight = kStageRows * kAtlasCell;
    const int width = std::max(cols * kAtlasCell, kMinWidth);
    const int keyTop = mapHeight + kRulerHeight + kTitleHeight;
    const int perRow = std::max(1, width / kKeyWidth);
    // Rounds up, so a partly filled last row gets its height: 17 entries at 8 a row make (17 + 7)
    // / 8 = 3 rows.
    const int keyRows = ((int)atlas::KeyEntries().size() + perRow - 1) / perRow;
    Canvas cv(width, keyTop + keyRows * kKeyHeight + 4);
    // Paints the whole canvas white first, as the map may be narrower than the canvas and the text
    // below needs a light ground.
    FillRect(cv, 0, 0, cv.W(), cv.H(), Hex(0xFFFFFF));
    DrawMap(cv, s, cols);
    DrawRoute(cv, route, cols);
    DrawRuler(cv, cols, mapHeight);
    TextStyle style;
    style.fill = Solid(kInkCol);
    DrawText(cv, FontId::Gothic, 13, CountsLine(s, id, cols, route.size()), 4, mapHeight + kRulerHeight + 10.0f,
             Align::Left, style);
    DrawKey(cv, keyTop);
    return cv;
}

void BuildAtlas(const std::string& sourceDir, const std::string& atlasDir, const GlyphTable& glyphs) {
    for (const StageEntry& e : LoadStageSources(sourceDir, glyphs)) {
        std::vector<RoutePoint> route;
        // The key script is optional; without it the stage is drawn with an empty route.
        if (std::filesystem::exists(e.keys)) route = ParseRoute(ReadTextFile(e.keys), e.keys);
        // Each picture is written before the next stage is drawn, so an error in a later key
        // script leaves the earlier files in place.
        WriteBinaryFile(atlasDir + "/" + e.id + ".png", EncodePng(DrawStageAtlas(e.stage, e.id, route).ToImage()));
    }
}

}  // namespace db
