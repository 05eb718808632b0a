// The picture generators: one per image of the inventory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "draw.h"
#include "inventory.h"

namespace db {

// The stage-name glyph alphabet: code (from 1) -> the character it shows.
struct GlyphTable {
    std::map<int, std::string> glyphs;
};
GlyphTable ParseGlyphTable(const std::string& text);

struct ArtContext {
    const Inventory* inventory = nullptr;
    GlyphTable glyphs;
};

// Draws the picture of one inventory image at its inventory size.
Canvas DrawImage(const ImageEntry& img, const ArtContext& ctx);

// Shared looks ------------------------------------------------------------

namespace look {
extern const Col kInk;        // outlines
extern const Col kWhite;
extern const Col kCream;
extern const Col kGold;
extern const Col kRed;
extern const Col kBlue;
extern const Col kGreen;
extern const Col kPurple;
extern const Col kSky;
extern const Col kNavy;
// Lettering used throughout: a fill with the dark outline.
TextStyle Label(const Col& fill, float outline);
}  // namespace look

// Shared pieces.
// A coin seen at a turn: squash 1 faces the viewer, near 0 edge-on.
// colour 0 yellow, 1 red, 2 blue.
void DrawCoin(Canvas& cv, float cx, float cy, float r, float squash, int colour);
// The item of a world (1 to 9), centred, about 2r across.
void DrawItem(Canvas& cv, int world, float cx, float cy, float r);
TextStyle BoldLabel(const Col& fill, float outline, float bold = 0.6f);
// Digits drawn in the cells of a grid of the inventory (id#0 to id#9; id#10,
// when there is one, gets the separator "/").
void DrawDigitRow(Canvas& cv, const ImageEntry& img, const std::string& grid, const TextStyle& st, float size,
                  int inset);

// Per-image generators (art_*.cpp).
void DrawPlayerSheet(Canvas& cv, const ImageEntry& img);
void DrawTurnip(Canvas& cv, float cx, float cy, float r, float angleDeg, int face);
void DrawCommandPanels(Canvas& cv, const ImageEntry& img);
void DrawReadyPanel(Canvas& cv, const ImageEntry& img);
void DrawHud(Canvas& cv, const ImageEntry& img);
void DrawPauseMenu(Canvas& cv, const ImageEntry& img);
void DrawTiles(Canvas& cv, const ImageEntry& img);
void DrawDeviceCells(Canvas& cv, const ImageEntry& img);
void DrawCoinsAndItems(Canvas& cv, const ImageEntry& img);
void DrawMovingObjects(Canvas& cv, const ImageEntry& img);
void DrawWorldBackground(Canvas& cv, int world, int x0, int y0, int w, int h, bool page);
void DrawStageSelectPages(Canvas& cv, const ImageEntry& img);
void DrawStageSelectSheet(Canvas& cv, const ImageEntry& img);
void DrawGlyphSheet(Canvas& cv, const ImageEntry& img, const GlyphTable& glyphs);
void DrawResultSheet(Canvas& cv, const ImageEntry& img);
void DrawTitle(Canvas& cv, const ImageEntry& img);
void DrawKeyConfig(Canvas& cv, const ImageEntry& img);
void DrawGameOver(Canvas& cv, const ImageEntry& img);
void DrawEpilogue(Canvas& cv, int page);
void DrawEnding(Canvas& cv, const ImageEntry& img);

// After drawing: repeats the picture's edge into the first column and row of
// every padded cell, then clears every margin line and every clear rectangle
// the inventory asks for, so that no stray anti-aliased edge breaks them.
void ApplyInventoryRules(Canvas& cv, const ImageEntry& img);

// The texels each margin rule covers (positions wrapped into the image),
// used by the builder and the tests alike. Texels named by the inventory
// are left out.
struct TexelPos {
    int x, y;
    const Rect* rect;
};
std::vector<TexelPos> MarginTexels(const ImageEntry& img);

}  // namespace db
