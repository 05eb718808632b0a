// The drawings that tell the two executables apart, side by side: each
// drawing function of the same state with texel shift 0 and with 1, as
// recorded draw calls. The second build reads the stage's sheets one texel
// lower, and one further right when the sprite's camera value is on a whole
// pixel (to a thousandth); the stage-select sheet one texel further right
// and its pages one lower; the pause tint stands one pixel up and to the
// left. Nothing else of a draw differs, and every read of the second build
// is one the inventory lists in its shifted reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/PlayState.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/StageMap.h"
#include "game/menus/MenuState.h"
#include "game/menus/StageSelect.h"
#include "game/stage/Draw.h"
#include "game/variant/TexelShift.h"
#include "tests/game/GameInventory.h"
#include "tests/game/GameTestUtil.h"
#include "tests/support/draw_inventory.h"

namespace {

using OvRecord::Event;
using testsupport::CallRecorder;
using testsupport::Describe;
using testsupport::DrawInventory;

using gametest::ExpectListed;
using gametest::Object;

// The draws of one drawing, its reads checked against the inventory of its
// shift.
template <typename F>
std::vector<Event> Recorded(int texelShift, F draw) {
    CallRecorder recorder;
    draw(texelShift);
    const std::vector<Event> draws = recorder.Draws();
    ExpectListed(draws, texelShift);
    return draws;
}

bool Same(const float a[4], std::initializer_list<float> b) { return std::equal(b.begin(), b.end(), a); }

// How far the second build's read of a draw lies from the first build's.
struct Offset {
    float x, y;
};

// The two builds' draws of one state agree in everything but the source
// position, which the second build moves by the offset that `shiftOf` gives
// for the first build's draw; and but the destination of the draws that
// `movedDestination` names, which stand one pixel up and to the left.
template <typename ShiftOf>
void ExpectSideBySide(const std::vector<Event>& first, const std::vector<Event>& second, ShiftOf shiftOf,
                      bool (*movedDestination)(const Event&) = nullptr) {
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) {
        const Event& a = first[i];
        const Event& b = second[i];
        SCOPED_TRACE(testing::Message() << "draw " << i << ": " << Describe(a) << " / " << Describe(b));
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.slot, b.slot);
        EXPECT_EQ(a.colour, b.colour);
        EXPECT_EQ(a.angle, b.angle);
        const Offset s = shiftOf(a);
        EXPECT_TRUE(Same(b.src, {a.src[0] + s.x, a.src[1] + s.y, a.src[2], a.src[3]}));
        const float d = movedDestination && movedDestination(a) ? 1.0f : 0.0f;
        EXPECT_TRUE(Same(b.dst, {a.dst[0] - d, a.dst[1] - d, a.dst[2], a.dst[3]}));
    }
}

PlayState Camera(float scrollX, float lookOffset) {
    PlayState ps{};
    ps = Stage::NewPlayState(ps);
    ps.scrollX = scrollX;
    ps.lookOffset = lookOffset;
    return ps;
}

// ---------------------------------------------------------------- stage scenery

// A strip of map cells, coins of the three colours and the items of a world,
// all in view for the cameras below.
struct Scenery {
    int map[Stage::MapCells] = {};
    Stage::Coin coins[Stage::CoinCount] = {};
    Stage::Item items[Stage::ItemCount] = {};

    Scenery() {
        auto at = [&](int row, int column) -> int& { return map[row * Stage::MapColumns + column]; };
        at(3, 6) = 12;      // tile 12: the sheet's (440, 0)
        at(3, 7) = 13;      // tile 13: (0, 40)
        at(3, 8) = 5;       // tile 5
        at(11, 9) = 13000;  // a device without a tile over the empty tile 12
        at(11, 10) = 48099; // tile 99 under device 48
        coins[0] = {280, 200, 1, 1, 1, 0};
        coins[3] = {320, 200, 1, 1, 9, 0};
        coins[7] = {360, 240, 1, 1, 16, 0};
        items[0] = {400, 160, 1, 1};
        items[9] = {440, 120, 1, 1};
    }
};

struct CameraCase {
    float scrollX, lookOffset;
    bool wholePixel;  // of scrollX - lookOffset, to a thousandth
};

const CameraCase kCameras[] = {
    {120.0f, 0, true},
    {120.5f, 0, false},
    {200.0005f, 0, true},   // a fraction below one thousandth
    {200.002f, 0, false},
    {150.0f, 30.0f, true},  // the difference 120 is tested, not the sum
    {100.25f, 0.75f, false},  // a whole sum (screen x on whole pixels), a difference of 99.5
    {100.5f, 0.5f, true},
    {-3.0005f, 0, true},    // below 0: within a thousandth above a whole number's magnitude
    {-3.002f, 0, false},
    {0.0f, 0, true},
};

TEST(TexelShift, SceneryReadsOneLowerAndOneFurtherRightOnAWholePixel) {
    for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(testing::Message() << "scrollX " << c.scrollX << " lookOffset " << c.lookOffset);
        const PlayState ps = Camera(c.scrollX, c.lookOffset);
        // Each build draws its own copy, so the coins' spin starts alike.
        Scenery first, second;
        Scenery* of[2] = {&first, &second};
        auto scenery = [&](int shift) {
            Stage::DrawMap(ps, of[shift]->map, shift);
            Stage::DrawCoins(of[shift]->coins, ps, shift);
            Stage::DrawItems(of[shift]->items, ps, 4, shift);
        };
        const std::vector<Event> a = Recorded(0, scenery), b = Recorded(1, scenery);
        ASSERT_EQ(5u + 2u + 3u + 2u, a.size());  // 5 tiles, 2 devices, 3 coins, 2 items
        const Offset shift = {c.wholePixel ? 1.0f : 0.0f, 1.0f};
        ExpectSideBySide(a, b, [&](const Event&) { return shift; });
        // Tiles 12 and 13, the first two draws.
        EXPECT_TRUE(Same(b[0].src, {c.wholePixel ? 441.0f : 440.0f, 1, 40, 40})) << Describe(b[0]);
        EXPECT_TRUE(Same(b[1].src, {c.wholePixel ? 1.0f : 0.0f, 41, 40, 40})) << Describe(b[1]);
        EXPECT_TRUE(Same(a[0].src, {440, 0, 40, 40}) && Same(a[1].src, {0, 40, 40, 40}));
    }
}

// Each object is tested on its own camera value: its x plus scrollX, less
// lookOffset.
TEST(TexelShift, ObjectsReadOneLowerAndFurtherRightByTheirOwnCameraValue) {
    struct Case {
        float x, scrollX, lookOffset;
        bool wholePixel;
    };
    const Case cameras[] = {
        {100.5f, 20.5f, 0, true},    // screen x 80, tested 121
        {100.5f, 20.25f, 0, false},  // screen x 80.25, tested 120.75
        {100.25f, 20.25f, 0, false}, // a whole screen x, tested 120.5
        {130.0f, 20.0f, 30.0f, true},
        {130.0f, 20.0f, 30.5f, false},
    };
    // One kind of every row of the sheet's table, with an animation frame or
    // a facing that moves the picture.
    const Stage::StageObject kinds[] = {
        Object(8, 25, 0, 0, 40),   Object(20, 0, 1, 0, 80),   Object(21, 0, 0, 0, 120), Object(22, 3, 60, 0, 200),
        Object(2, 10, 0, 0, 0),    Object(7, 29, 0, 0, 0),    Object(12, 0, 0, 0, 0),   Object(13, 20, 0, 0, 0),
        Object(17, 1, 1, 0, 360),  Object(19, 4, 0, 0, 360),  // a knocked-out walker, turned
    };
    static Stage::StageObject objects[Stage::ObjectCount];
    for (const Case& c : cameras) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " scrollX " << c.scrollX << " lookOffset " << c.lookOffset);
        std::memset(objects, 0, sizeof objects);
        for (size_t i = 0; i < std::size(kinds); ++i) {
            objects[i * 3] = kinds[i];
            objects[i * 3].x = c.x;
        }
        const PlayState ps = Camera(c.scrollX, c.lookOffset);
        auto draw = [&](int shift) { Stage::DrawObjects(objects, ps, shift); };
        const std::vector<Event> a = Recorded(0, draw), b = Recorded(1, draw);
        ASSERT_EQ(std::size(kinds), a.size());
        const Offset shift = {c.wholePixel ? 1.0f : 0.0f, 1.0f};
        ExpectSideBySide(a, b, [&](const Event&) { return shift; });
        EXPECT_TRUE(Same(b[2].src, {c.wholePixel ? 1.0f : 0.0f, 81, 80, 80})) << Describe(b[2]);  // kind 21
    }

    // In one frame each object has its own answer.
    std::memset(objects, 0, sizeof objects);
    objects[0] = Object(21, 0, 0, 100.5f, 0);
    objects[1] = Object(21, 0, 0, 100.75f, 0);
    const std::vector<Event> b = Recorded(1, [&](int shift) { Stage::DrawObjects(objects, Camera(20.5f, 0), shift); });
    ASSERT_EQ(2u, b.size());
    EXPECT_TRUE(Same(b[0].src, {1, 81, 80, 80})) << Describe(b[0]);
    EXPECT_TRUE(Same(b[1].src, {0, 81, 80, 80})) << Describe(b[1]);
}

// ---------------------------------------------------------------- pause menu

bool IsTint(const Event& e) { return e.slot == Game::TextureSlot::SpriteSheet; }

TEST(TexelShift, PauseTintStandsOnePixelUpAndLeftInBothOfItsUses) {
    // A call with cursor 1 before each recorded one sets the menu's state
    // alike for both builds: the tint's opening alpha from 0, and a cursor
    // change that restarts the wobble.
    for (int cursor : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "cursor " << cursor);
        std::vector<Event> of[2];
        for (int shift : {0, 1}) {
            Stage::DrawPauseMenu(1, shift);
            of[shift] = Recorded(shift, [&](int s) { Stage::DrawPauseMenu(cursor, s); });
        }
        const std::vector<Event>& a = of[0];
        const std::vector<Event>& b = of[1];
        ASSERT_EQ(cursor == 0 ? 1u : 5u, b.size());
        ExpectSideBySide(a, b, [](const Event&) { return Offset{0, 0}; }, IsTint);
        EXPECT_TRUE(Same(b[0].dst, {-1, -1, 641, 481}));  // covers (-1, -1) to (640, 480)
        EXPECT_EQ(cursor == 0 ? 0x06FFFFFFu : 0x78FFFFFFu, b[0].colour);
    }
}

// ---------------------------------------------------------------- stage select

bool IsLargeDigit(const Event& e) { return e.src[2] == 36 && e.src[3] == 49; }

// Every sprite of the stage-select sheet but the large digits one further
// right, the page backgrounds one lower, the name glyphs in place.
Offset SelectShift(const Event& e) {
    if (e.slot == Game::TextureSlot::StageSelectPages) return {0, 1};
    if (e.slot == Game::TextureSlot::StageSelect && !IsLargeDigit(e)) return {1, 0};
    return {0, 0};
}

TEST(TexelShift, StageSelectSheetOneFurtherRightAndPagesOneLowerOnBothPagesOfATurn) {
    // The screen's state is the game's; it is put back at the end.
    const int savedLength = Game::stageNameLengths[4][0];
    int savedSums[9], savedQuotas[9];
    std::copy(std::begin(Game::worldItemSums), std::end(Game::worldItemSums), savedSums);
    std::copy(std::begin(Game::itemQuota), std::end(Game::itemQuota), savedQuotas);
    const int savedCursor = Game::selectCursor, savedShown = Game::shownWorld, savedLeaving = Game::leavingWorld;

    int bestRank[9][6] = {}, noCollectClear[9][6] = {}, stageNames[9][6][9] = {};
    for (auto& w : stageNames)
        for (auto& s : w) s[0] = Game::NameTerminator;
    // World 5's page turning in from the right over world 4's: every rank
    // mark, a no-collect flag, a name, a locked stage 6, two-digit figures.
    for (int i = 0; i < 4; ++i) bestRank[3][i] = bestRank[4][i] = i + 1;
    noCollectClear[4][2] = 1;
    stageNames[4][0][0] = 5, stageNames[4][0][1] = 30, stageNames[4][0][2] = Game::NameTerminator;
    Game::stageNameLengths[4][0] = 2;
    Game::worldItemSums[3] = 12, Game::itemQuota[3] = 60;
    Game::worldItemSums[4] = 7, Game::itemQuota[4] = 9;
    Game::shownWorld = 5, Game::leavingWorld = 4, Game::pageScroll = 320;
    for (int cursor : {1, 7, 8, 9}) {  // the pulsed stage panel, each cell of the bottom row
        SCOPED_TRACE(testing::Message() << "cursor " << cursor);
        Game::selectCursor = cursor;
        auto draw = [&](int shift) { Game::DrawStageSelect(1000, 42, bestRank, noCollectClear, stageNames, shift); };
        const std::vector<Event> a = Recorded(0, draw), b = Recorded(1, draw);
        ExpectSideBySide(a, b, SelectShift);

        int pages = 0, largeDigits = 0, glyphs = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            pages += b[i].slot == Game::TextureSlot::StageSelectPages;
            largeDigits += IsLargeDigit(b[i]);
            glyphs += b[i].slot == Game::TextureSlot::StageNameGlyphs;
        }
        EXPECT_EQ(2, pages);
        EXPECT_EQ(6, largeDigits);  // 12 and 60, 7 and 9
        EXPECT_EQ(2, glyphs);
        // World 4's page at rest at (640, 480), read from (640, 481).
        EXPECT_TRUE(Same(b[0].src, {0, 481, 640, 480})) << Describe(b[0]);
    }
    // Some of the second build's reads by name: the lock mark, the label
    // dash, the rank-4 mark and a lives digit.
    auto has = [](const std::vector<Event>& draws, std::initializer_list<float> src) {
        return std::any_of(draws.begin(), draws.end(), [&](const Event& e) {
            return e.slot == Game::TextureSlot::StageSelect && Same(e.src, src);
        });
    };
    const std::vector<Event> b = Recorded(1, [&](int shift) {
        Game::DrawStageSelect(1000, 42, bestRank, noCollectClear, stageNames, shift);
    });
    EXPECT_TRUE(has(b, {175, 256, 46, 72}));
    EXPECT_TRUE(has(b, {301, 362, 30, 39}));
    EXPECT_TRUE(has(b, {121, 334, 24, 24}));
    EXPECT_TRUE(has(b, {31, 129, 30, 39}));
    EXPECT_TRUE(has(b, {72, 207, 36, 49}));  // the large digit 2 in place

    Game::pageScroll = 0;
    Game::stageNameLengths[4][0] = savedLength;
    std::copy(savedSums, savedSums + 9, Game::worldItemSums);
    std::copy(savedQuotas, savedQuotas + 9, Game::itemQuota);
    Game::selectCursor = savedCursor, Game::shownWorld = savedShown, Game::leavingWorld = savedLeaving;
}

// ---------------------------------------------------------------- key configuration

// The caption, the cursor and the pad label one further right; the screen's
// picture and the digits in place.
Offset KeyConfigShift(const Event& e) {
    const bool background = e.src[2] == 640 && e.src[3] == 480;
    const bool digit = e.src[2] == 30 && e.src[3] == 32;
    return background || digit ? Offset{0, 0} : Offset{1, 0};
}

TEST(TexelShift, KeyConfigurationReadsItsCaptionCursorAndPadLabelOneFurtherRight) {
    const int savedBlink = Game::keyConfigBlink, savedPad = Game::padIndex;
    Game::keyConfigBlink = 1;  // the caption shows
    Game::padIndex = 12;
    // The pad step (caption and cursor), a button step (cursor, pad label,
    // digits) and the final step (caption, pad label, every row's digits).
    for (int step : {0, 3, 7}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        auto draw = [&](int shift) { Game::DrawKeyConfigScreen(step, shift); };
        const std::vector<Event> a = Recorded(0, draw), b = Recorded(1, draw);
        ExpectSideBySide(a, b, KeyConfigShift);
        int moved = 0;
        for (const Event& e : a) moved += KeyConfigShift(e).x != 0;
        EXPECT_EQ(2, moved);
    }
    Game::keyConfigBlink = savedBlink, Game::padIndex = savedPad;
}

// ---------------------------------------------------------------- this executable

// The drawing functions the stage-play frame and stage select call draw with
// the texel shift this test program's game code was built with.
TEST(TexelShift, TheExecutablesOwnFormsPassItsTexelShift) {
    Scenery scenery, copy;
    static Stage::StageObject objects[Stage::ObjectCount];
    std::memset(objects, 0, sizeof objects);
    objects[0] = Object(21, 0, 0, 100.5f, 0);
    const PlayState ps = Camera(120.0f, 0);
    // Each run opens the menu from cursor 0, so its wobble restarts alike.
    Stage::DrawPauseMenu(0);
    const std::vector<Event> own = Recorded(TexelShift, [&](int) {
        Stage::DrawMap(ps, scenery.map);
        Stage::DrawCoins(scenery.coins, ps);
        Stage::DrawItems(scenery.items, ps, 2);
        Stage::DrawObjects(objects, ps);
        Stage::DrawPauseMenu(1);
        Stage::DrawPauseMenu(0);
    });
    Stage::DrawPauseMenu(0);
    const std::vector<Event> given = Recorded(TexelShift, [&](int shift) {
        Stage::DrawMap(ps, copy.map, shift);
        Stage::DrawCoins(copy.coins, ps, shift);
        Stage::DrawItems(copy.items, ps, 2, shift);
        Stage::DrawObjects(objects, ps, shift);
        Stage::DrawPauseMenu(1, shift);
        Stage::DrawPauseMenu(0, shift);
    });
    ExpectSideBySide(own, given, [](const Event&) { return Offset{0, 0}; });
    ASSERT_FALSE(own.empty());
    EXPECT_EQ((float)-TexelShift, own.back().dst[0]);  // the tint
}

}  // namespace
