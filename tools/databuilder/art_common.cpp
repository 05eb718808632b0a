/*
 * Turns an inventory image into its finished picture. DrawImage picks a generator by file name,
 * lets it paint a canvas of the inventory's size and hands the result to ApplyInventoryRules,
 * which repairs the cell edges: padding first, then the margins listed by MarginTexels, then the
 * rectangles to be cleared. Each of these steps may overwrite the one before, so their order
 * decides what a texel ends up as. The shared colours and the reader of the glyph table are here
 * too.
 */
#include <cstdio>
#include <set>
#include <sstream>
#include <stdexcept>

#include "art.h"

namespace db {

namespace look {
// The extern declarations in art.h give these constants external linkage; without them a const at
// namespace level would be private to this source.
const Col kInk = Hex(0x2A1B3D);
const Col kWhite = Hex(0xFFFFFF);
const Col kCream = Hex(0xFFF6DC);
const Col kGold = Hex(0xFFC83A);
const Col kRed = Hex(0xF0504A);
const Col kBlue = Hex(0x3C8CF0);
const Col kGreen = Hex(0x58C84A);
const Col kPurple = Hex(0x9A5CD0);
const Col kSky = Hex(0x8ED4FF);
const Col kNavy = Hex(0x1C2A5A);

TextStyle Label(const Col& fill, float outline) {
    TextStyle s;
    s.fill = Solid(fill);
    s.outline = kInk;
    s.outlineWidth = outline;
    return s;
}
}  // namespace look

// One code and one glyph per line. Blank lines are skipped but still counted, so the number in a
// message is the line's place in the text. Any bad line throws, so no half-read table is returned.
GlyphTable ParseGlyphTable(const std::string& text) {
    GlyphTable t;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> w = SplitWords(line);
        if (w.empty()) continue;
        if (w.size() != 2) throw std::runtime_error("glyph table line " + std::to_string(lineNo) + ": CODE GLYPH");
        int code = std::stoi(w[0]);
        if (code < 1 || code > 119) throw std::runtime_error("glyph table line " + std::to_string(lineNo) + ": code out of range");
        // Counts decoded characters, not bytes: a kana takes three bytes in UTF-8 but is one
        // character.
        if (DecodeUtf8(w[1]).size() != 1)
            throw std::runtime_error("glyph table line " + std::to_string(lineNo) + ": one character per code");
        // emplace leaves an existing entry alone and reports false, which is how a repeated code
        // is caught.
        if (!t.glyphs.emplace(code, w[1]).second)
            throw std::runtime_error("glyph table line " + std::to_string(lineNo) + ": code listed twice");
    }
    return t;
}

namespace {

// The first column and row of a padded cell belong to its own picture.
bool OnPadLine(const ImageEntry& img, int x, int y) {
    for (const Rect& r : img.rects)
        if (r.pad && ((x == r.x && y >= r.y && y < r.y + r.h) || (y == r.y && x >= r.x && x < r.x + r.w))) return true;
    return false;
}

}  // namespace

// Each texel is listed once, under the first rectangle that reaches it. The rect pointers lead
// into img.rects, so the result must not outlive img or a change to that list.
std::vector<TexelPos> MarginTexels(const ImageEntry& img) {
    std::vector<TexelPos> out;
    std::set<std::pair<int, int>> seen;
    auto add = [&](int x, int y, const Rect* r) {
        // In C++ the remainder of a negative number is not positive, hence the added width: in an
        // image 256 wide, x = -1 becomes 255 and x = 256 becomes 0.
        x = ((x % img.width) + img.width) % img.width;
        y = ((y % img.height) + img.height) % img.height;
        if (img.IsNamedTexel(x, y)) return;
        if (seen.insert({x, y}).second) out.push_back({x, y, r});
    };
    // Adds the line just outside each side named in m. A corner belongs to the ring only when both
    // sides that meet there are named.
    auto ring = [&](int x, int y, int w, int h, unsigned m, const Rect* r) {
        if (m & SideLeft)
            for (int yy = y; yy < y + h; ++yy) add(x - 1, yy, r);
        if (m & SideRight)
            for (int yy = y; yy < y + h; ++yy) add(x + w, yy, r);
        if (m & SideTop)
            for (int xx = x; xx < x + w; ++xx) add(xx, y - 1, r);
        if (m & SideBottom)
            for (int xx = x; xx < x + w; ++xx) add(xx, y + h, r);
        if ((m & SideLeft) && (m & SideTop)) add(x - 1, y - 1, r);
        if ((m & SideRight) && (m & SideTop)) add(x + w, y - 1, r);
        if ((m & SideLeft) && (m & SideBottom)) add(x - 1, y + h, r);
        if ((m & SideRight) && (m & SideBottom)) add(x + w, y + h, r);
    };
    for (const Rect& r : img.rects) {
        if (r.margin) ring(r.x, r.y, r.w, r.h, r.margin, &r);
        if ((r.shiftX || r.shiftY) && !r.opaque) {
            // Whatever the size of a shift, it counts as one texel. For a 16 by 16 cell at (10,
            // 20) shifted both ways, the gained column is x = 26 with rows 21 to 36 and the gained
            // row is y = 36 with columns 11 to 26.
            int sx = r.shiftX ? 1 : 0, sy = r.shiftY ? 1 : 0;
            // The line the shifted read gains; a padded cell gains a repeated
            // edge there instead, and where that line is a padded
            // neighbour's first line, it is that neighbour's picture.
            if (sx && !r.pad)
                for (int yy = r.y + sy; yy < r.y + sy + r.h; ++yy)
                    if (!OnPadLine(img, r.x + r.w, yy)) add(r.x + r.w, yy, &r);
            if (sy && !r.pad)
                for (int xx = r.x + sx; xx < r.x + sx + r.w; ++xx)
                    if (!OnPadLine(img, xx, r.y + r.h)) add(xx, r.y + r.h, &r);
            // The shifted read needs its margin as well, one texel further on; the unshifted ring
            // was added above.
            if (r.margin) ring(r.x + sx, r.y + sy, r.w, r.h, r.margin, &r);
        }
    }
    return out;
}

namespace {

bool InSomeRect(const ImageEntry& img, int x, int y) {
    for (const Rect& r : img.rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

// Copies the picture's edge into the first column and row of every padded
// cell; where a shifted read runs past the last cell of a row or column
// (into no rectangle), the line it gains repeats the cell's own last line.
void PadCells(Canvas& cv, const ImageEntry& img) {
    for (const Rect& r : img.rects) {
        if (!r.pad) continue;
        // The column goes before the row, so the corner, copied from the texel below it, already
        // holds the picture's edge.
        for (int y = r.y + 1; y < r.y + r.h; ++y) cv.Set(r.x, y, cv.Get(r.x + 1, y));
        for (int x = r.x; x < r.x + r.w; ++x) cv.Set(x, r.y, cv.Get(x, r.y + 1));
    }
    for (const Rect& r : img.rects) {
        if (!r.pad) continue;
        int sx = r.shiftX ? 1 : 0, sy = r.shiftY ? 1 : 0, gx = r.x + r.w, gy = r.y + r.h;
        // The single texel at r.y + 1 decides for the whole column whether another rectangle lies
        // there.
        if (sx && !InSomeRect(img, gx, r.y + 1))
            for (int y = r.y + sy; y < gy; ++y) cv.Set(gx, y, cv.Get(gx - 1, y));
        // With both shifts the row runs one further, to the corner at (gx, gy), which copies the
        // end of the column written just before.
        if (sy && !InSomeRect(img, r.x + 1, gy))
            for (int x = r.x + sx; x < gx + sx; ++x) cv.Set(x, gy, cv.Get(x, gy - 1));
    }
}

}  // namespace

void ApplyInventoryRules(Canvas& cv, const ImageEntry& img) {
    PadCells(cv, img);
    int cut = 0;
    std::set<std::string> where;
    for (const TexelPos& t : MarginTexels(img)) {
        // Only texels with more than a quarter of full alpha are reported as cut drawing; fainter
        // ones are cleared without a note. The note does not stop the build.
        if (cv.Get(t.x, t.y).a > 0.25f) {
            ++cut;
            where.insert(t.rect->id);
        }
        cv.Set(t.x, t.y, {0, 0, 0, 0});
    }
    for (const Rect& r : img.rects)
        if (r.clear) cv.ClearRect(r.x, r.y, r.w, r.h);
    if (cut > 0) {
        std::string list;
        for (const std::string& id : where) list += " " + id;
        std::fprintf(stderr, "databuilder: note: %s: margins cut %d texels of drawing near%s\n", img.file.c_str(), cut,
                     list.c_str());
    }
}

// The length is tested first, so the characters read by index exist. "bg3.png" gives world 3 and
// "ed02.png" page 2. A name that matches nothing throws, so a new inventory image cannot pass as a
// blank picture.
Canvas DrawImage(const ImageEntry& img, const ArtContext& ctx) {
    Canvas cv(img.width, img.height);
    const std::string& f = img.file;
    if (f.size() == 7 && f.compare(0, 2, "bg") == 0 && f[2] >= '1' && f[2] <= '9') {
        DrawWorldBackground(cv, f[2] - '0', 0, 0, img.width, img.height, false);
    } else if (f == "stagebg.png") {
        DrawStageSelectPages(cv, img);
    } else if (f == "map_0.png") {
        DrawTiles(cv, img);
    } else if (f == "map_1.png") {
        DrawDeviceCells(cv, img);
    } else if (f == "map_2.png") {
        DrawCoinsAndItems(cv, img);
    } else if (f == "enemy.png") {
        DrawMovingObjects(cv, img);
    } else if (f == "sorvane.png") {
        DrawPlayerSheet(cv, img);
    } else if (f == "moji.png") {
        DrawCommandPanels(cv, img);
    } else if (f == "main.png") {
        DrawHud(cv, img);
    } else if (f == "submenu.png") {
        DrawPauseMenu(cv, img);
    } else if (f == "ready.png") {
        DrawReadyPanel(cv, img);
    } else if (f == "title.png") {
        DrawTitle(cv, img);
    } else if (f == "keyconfig.png") {
        DrawKeyConfig(cv, img);
    } else if (f == "stagename.png") {
        DrawGlyphSheet(cv, img, ctx.glyphs);
    } else if (f == "result_set.png") {
        DrawResultSheet(cv, img);
    } else if (f == "stageselect.png") {
        DrawStageSelectSheet(cv, img);
    } else if (f == "gameover.png") {
        DrawGameOver(cv, img);
    } else if (f.size() == 8 && f.compare(0, 2, "ed") == 0 && f[2] == '0' && f[3] >= '1' && f[3] <= '4') {
        DrawEpilogue(cv, f[3] - '0');
    } else if (f == "ending.png") {
        DrawEnding(cv, img);
    } else {
        throw std::runtime_error("no picture is drawn for " + f);
    }
    // The rules reach over the whole image, so they start with no clip in force.
    cv.ResetClip();
    ApplyInventoryRules(cv, img);
    return cv;
}

}  // namespace db
