// The atlas marks. Each cell is shown by a flat shape in a colour of its
// class, so that a map of 1400 columns stays readable at 8 pixels a cell:
// whole cells for the start, the goal and checkpoints, blocks for solid
// devices, arrows for the ones that push, discs for coins and objects.
#include "atlas_marks.h"

#include "stage_rules.h"

namespace db::atlas {

namespace {

// Body and top colours of the nine terrain materials, one per row of the
// tile sheet (tiles 1-12 meadow, 13-24 forest, ... 97-99 castle).
struct MaterialLook {
    uint32_t body, top;
};
// DrawTerrain picks a row with (tile - 1) / 12, so the order of the rows is the order of the tile
// numbers and must stay so.
const MaterialLook kMaterials[9] = {
    {0xC8844A, 0x5CC83C},  // meadow
    {0x8E6440, 0x3E9A3E},  // forest
    {0xE8C47E, 0xFFF0B8},  // beach
    {0x6E6490, 0x9A8CC0},  // cave
    {0xE0A058, 0xF8C070},  // desert
    {0x9CCCF0, 0xFFFFFF},  // snow
    {0xE0D0FA, 0xFFFFFF},  // cloud
    {0x5A4448, 0xFF8A3A},  // volcano
    {0x505A90, 0xC8D0F0},  // castle
};

// DrawCode has one case for each of these and no default, so a mark added here draws nothing until
// it gets a case there.
enum class Mark { Whole, Block, Spike, Low, Top, Arrow, BlockArrow, Draft, WallBar, Inset, Outline, Disc, Star, Dot };
enum class Dir { None, Right, Left, Up, Down };

struct Look {
    Mark mark;
    uint32_t colour;
    // Read only for Arrow, BlockArrow, Draft and WallBar; the other marks look the same whichever
    // way they face, so LookOf leaves it at None.
    Dir dir = Dir::None;
};

// The tests run from top to bottom and the first match wins, so the start and the goal take
// precedence over the plain numbers below. A code that matches nothing falls through to the grey
// dot, which keeps it visible on the map. DrawCode has already dropped 0 and the moving objects by
// then.
Look LookOf(int code) {
    if (code == kStartCode) return {Mark::Whole, kStart};
    if (IsGoalCode(code)) return {Mark::Whole, kGoal};
    if (code == 3) return {Mark::Whole, kCheckpoint};
    if (code == 4) return {Mark::Whole, 0xFFB980};  // a checkpoint already taken
    if (code == 7) return {Mark::Disc, 0xFFD400};
    if (code == 8) return {Mark::Disc, 0xFF2D2D};
    if (code == 9) return {Mark::Disc, 0x2962FF};
    if (code == kItemCode) return {Mark::Star, 0x00E5FF};
    if (code == 1) return {Mark::Block, 0xB86B3C};
    if (code == 2 || (code >= 61 && code <= 64)) return {Mark::Spike, 0x8B0000};
    if (code == 10) return {Mark::Disc, 0x30E070};
    if (code == 13) return {Mark::Low, 0x1FA045};
    if (code == 14 || code == 15) return {Mark::Top, 0x8C8CFF};
    if (code == 16) return {Mark::Block, 0xFFA000};
    if (code >= 19 && code <= 21) return {Mark::Arrow, 0x5A6A7A, Dir::Right};
    if (code >= 22 && code <= 24) return {Mark::Arrow, 0x5A6A7A, Dir::Left};
    if (code >= 25 && code <= 27) return {Mark::BlockArrow, 0x00A8E8, Dir::Right};
    if (code >= 28 && code <= 30) return {Mark::BlockArrow, 0x00A8E8, Dir::Left};
    if (code >= 31 && code <= 33) return {Mark::Draft, 0x4FB8F0, Dir::Up};
    if (code >= 34 && code <= 36) return {Mark::Draft, 0x5A6ED0, Dir::Down};
    // The direction is the way the key's arrow points, not the side of the bar: DrawCode puts a
    // Right bar on the left edge of the cell and a Left bar on the right edge.
    if (code >= 37 && code <= 39) return {Mark::WallBar, 0x1FA045, Dir::Right};
    if (code >= 49 && code <= 51) return {Mark::WallBar, 0x1FA045, Dir::Left};
    if (code >= 40 && code <= 45) return {Mark::Block, 0xC8A878};
    if (code == 46) return {Mark::Outline, 0x707070};
    if (code == 47) return {Mark::Block, 0x606060};
    if (code == 48) return {Mark::Inset, 0xD03060};
    return {Mark::Dot, 0x999999};  // a code with no effect
}

// A triangle pointing `d`, inside the box (x, y, w, h).
Shape Arrow(Dir d, float x, float y, float w, float h) {
    // The corners run clockwise for some directions and anticlockwise for others; Polygon finds
    // its inside by counting edge crossings, so either order fills.
    switch (d) {
        case Dir::Right: return Polygon({x, y, x + w, y + h / 2, x, y + h});
        case Dir::Left: return Polygon({x + w, y, x, y + h / 2, x + w, y + h});
        case Dir::Up: return Polygon({x, y + h, x + w / 2, y, x + w, y + h});
        case Dir::Down: return Polygon({x, y, x + w / 2, y + h, x + w, y});
        case Dir::None: break;
    }
    // A box without size, there so that every value returns a shape. No look that draws an arrow
    // has Dir::None.
    return Box(x, y, 0, 0);
}

// Nearly black at 80%, laid under discs and crushers as a rim so that they stand out from terrain
// of a similar colour.
const Col kEdge = Hex(0x202020, 0.8f);

}  // namespace

// Zero, negative and transparent tiles leave the cell as it was.
void DrawTerrain(Canvas& cv, int tile, bool openAbove, float x, float y, float s) {
    if (tile <= 0 || tile == kTransparentTile) return;
    // Tile 12 gives 11 / 12 = row 0, tile 13 gives row 1 and tile 99 gives 98 / 12 = row 8. The
    // table has nine rows, so the tile may not exceed 108.
    const MaterialLook& m = kMaterials[(tile - 1) / 12];
    Fill(cv, Box(x, y, s, s), Hex(m.body));
    Fill(cv, Box(x, y + s - s / 8, s, s / 8), Darker(Hex(m.body), 0.25f));
    // At 8 pixels a cell this is a strip of 2 pixels. Only open cells get it, so stacked tiles
    // read as one mass with a surface.
    if (openAbove) Fill(cv, Box(x, y, s, s / 4), Hex(m.top));
}

// Moving objects are skipped here and left to DrawObject, so a caller has to make both calls to
// show every kind of code.
void DrawCode(Canvas& cv, int code, float x, float y, float s) {
    if (code == 0 || IsObjectSpawnCode(code)) return;
    const Look look = LookOf(code);
    const Col c = Hex(look.colour);
    const float cx = x + s / 2, cy = y + s / 2;
    switch (look.mark) {
        case Mark::Whole:
            Fill(cv, Box(x, y, s, s), c);
            break;
        case Mark::Block:
            // The whole cell is filled dark and the face laid over it, which leaves a border of s
            // / 8: 1 pixel around a 6 pixel face at s = 8.
            Fill(cv, Box(x, y, s, s), Darker(c, 0.35f));
            Fill(cv, Box(x + s / 8, y + s / 8, s * 0.75f, s * 0.75f), c);
            break;
        case Mark::Spike:
            Fill(cv, Polygon({x, y + s, cx, y + s * 0.15f, x + s, y + s}), c);
            break;
        case Mark::Low:
            Fill(cv, Box(x + s / 8, y + s / 2, s * 0.75f, s / 2), c);
            break;
        case Mark::Top:
            Fill(cv, Box(x, y, s, s / 4), c);
            break;
        case Mark::Arrow:
            Fill(cv, Box(x, y + s * 0.75f, s, s / 4), c);
            // The arrow ends at 0.65 of the cell's height and the bar starts at 0.75, so the two
            // stay apart.
            Fill(cv, Arrow(look.dir, x + s * 0.2f, y + s * 0.1f, s * 0.6f, s * 0.55f), c);
            break;
        case Mark::BlockArrow:
            Fill(cv, Box(x, y, s, s), c);
            Fill(cv, Arrow(look.dir, x + s * 0.25f, y + s * 0.2f, s * 0.5f, s * 0.6f), Hex(0xFFFFFF));
            break;
        case Mark::Draft:
            // Only 35% opaque, so whatever was drawn in the cell before still shows through.
            Fill(cv, Box(x, y, s, s), WithAlpha(c, 0.35f));
            Fill(cv, Arrow(look.dir, x + s * 0.2f, y + s * 0.2f, s * 0.6f, s * 0.6f), c);
            break;
        case Mark::WallBar:
            Fill(cv, Box(look.dir == Dir::Right ? x : x + s * 0.65f, y, s * 0.35f, s), c);
            break;
        case Mark::Inset:
            Fill(cv, Box(x + s / 4, y + s / 4, s / 2, s / 2), c);
            break;
        case Mark::Outline:
            // The stroke is centred on its box; moving the box in by 1 keeps the line inside the
            // cell.
            Stroke(cv, Box(x + 1, y + 1, s - 2, s - 2), 1.0f, c);
            break;
        case Mark::Disc:
            // The rim is a fixed 0.6 pixels whatever the scale: radius 3.48 under 2.88 at s = 8.
            Fill(cv, Circle(cx, cy, s * 0.36f + 0.6f), kEdge);
            Fill(cv, Circle(cx, cy, s * 0.36f), c);
            break;
        case Mark::Star:
            Fill(cv, Star(cx, cy, s * 0.5f, s * 0.24f, 5), c);
            break;
        case Mark::Dot:
            Fill(cv, Circle(cx, cy, s * 0.2f), c);
            break;
    }
}

// A code that belongs to none of the groups below draws nothing.
void DrawObject(Canvas& cv, int code, float x, float y, float s) {
    uint32_t colour = 0;
    if (code == 73 || code == 74 || code == 85 || code == 86) colour = 0xAA00FF;  // patrols
    else if (code == 75 || code == 87 || code == 99 || code == 111) colour = 0xFF4081;  // circlers
    else if (code == 76 || code == 88) colour = 0x9E9E9E;  // idle
    else if (code == 97 || code == 98 || code == 109 || code == 110) colour = 0x00897B;  // movers
    else if (code >= 121 && code <= 124) colour = 0x8D6E63;  // walkers
    else if (code == 133 || code == 134) {
        // Crushers are 80 x 80: two cells each way from the spawn cell.
        Fill(cv, Box(x, y, 2 * s, 2 * s), kEdge);
        Fill(cv, Box(x + 1, y + 1, 2 * s - 2, 2 * s - 2), Hex(0x283593));
        return;
    } else {
        return;
    }
    // Larger than the coin discs (radius 3.36 against 2.88 at s = 8), which helps to tell objects
    // from coins.
    Fill(cv, Circle(x + s / 2, y + s / 2, s * 0.42f + 0.7f), kEdge);
    Fill(cv, Circle(x + s / 2, y + s / 2, s * 0.42f), Hex(colour));
}

// Values from 1000 up are an object code times 1000: 7000 is code 7, the first coin disc. Smaller
// positive values are tiles, one from each material: 40 gives (40 - 1) / 12 = row 3, cave. The -1
// is no cell value and stands for the route line. One entry speaks for a whole range of codes, as
// 19000 does for 19 to 21.
std::vector<KeyEntry> KeyEntries() {
    return {
        {12000, "start"},         {5000, "goal"},           {3000, "checkpoint"},     {7000, "coin 1"},
        {8000, "coin 5"},         {9000, "coin 20"},        {11000, "item"},          {10000, "one-up"},
        {73000, "patrol"},        {75000, "circler"},       {76000, "idle object"},   {97000, "mover"},
        {121000, "walker"},       {133000, "crusher"},      {1000, "breakable"},      {2000, "hazard"},
        {13000, "spring"},        {14000, "pass-through"},  {16000, "boost"},         {19000, "conveyor >"},
        {22000, "conveyor <"},    {25000, "speed >"},       {28000, "speed <"},       {31000, "updraft"},
        {34000, "downdraft"},     {37000, "wall spring >"}, {49000, "wall spring <"}, {40000, "crumble"},
        {46000, "gate"},          {47000, "gate, shut"},    {48000, "stop"},          {4, "meadow"},
        {16, "forest"},           {28, "beach"},            {40, "cave"},             {52, "desert"},
        {64, "snow"},             {76, "cloud"},            {88, "volcano"},          {99, "castle"},
        {-1, "route"},
    };
}

}  // namespace db::atlas
