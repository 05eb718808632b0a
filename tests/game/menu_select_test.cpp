// Stage select frame by frame on the started framework, with keys and a pad
// read as the game reads them: the cursor, the world unlocks, page turns,
// the stage-6 quota, leaving the screen, the records drawn, and the whole
// screen compared with a reviewed screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/menus/StageSelect.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "platform/host/headless/video.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/GameTestUtil.h"
#include "tests/game/StageDrawHost.h"
#include "tests/game/GameInventory.h"
#include "tests/support/draw_inventory.h"

namespace {

using OvRecord::Event;
using testsupport::CallRecorder;
using testsupport::DrawInventory;

using gametest::GameInventory;

// ---------------------------------------------------------------- cursor

TEST(SelectCursor, EveryMoveFromEveryCellStaysInItsRowOrColumn) {
    // For cells 1 to 9, the cell each move leads to.
    const struct {
        Game::SelectInput move;
        int to[9];
    } moves[] = {
        {Game::InputRight, {2, 3, 1, 5, 6, 4, 8, 9, 7}},
        {Game::InputLeft, {3, 1, 2, 6, 4, 5, 9, 7, 8}},
        {Game::InputUp, {7, 8, 9, 1, 2, 3, 4, 5, 6}},
        {Game::InputDown, {4, 5, 6, 7, 8, 9, 1, 2, 3}},
    };
    for (const auto& m : moves)
        for (int cell = 1; cell <= 9; ++cell) EXPECT_EQ(m.to[cell - 1], Game::MoveCursor(cell, m.move)) << cell;
}

// ---------------------------------------------------------------- frames

// The progress state the dispatcher passes, and stage select run on it one
// frame at a time with the keys of that frame.
struct Progress {
    int world = 1, maxWorld = 1, stage = 1;
    int bestItems[9][6] = {};
    int bestRank[9][6] = {};
    int noCollectClear[9][6] = {};
    int lives = 100, coins = 0;
    int stageNames[9][6][9] = {};
    int highestWorld = 0;

    Progress() {
        for (auto& w : stageNames)
            for (auto& s : w) s[0] = Game::NameTerminator;
    }
};

struct Call {
    int result;
    std::vector<Event> events;
    std::vector<int> sounds, stops;
};

class SelectScreen {
public:
    explicit SelectScreen(gametest::StageDrawHost* host) : host(host) {}
    Call Frame(Progress* p, std::initializer_list<int> keys = {}) {
        headless::SetKeys(headless::Turn() + 1, keys);
        host->BeginFrame();
        CallRecorder recorder;
        Call call;
        call.result = Game::StageSelect(Game::SceneStageSelect, &p->world, &p->maxWorld, &p->stage, p->bestItems,
                                        p->bestRank, p->noCollectClear, p->lives, p->coins, p->stageNames,
                                        &p->highestWorld);
        host->EndFrame();
        call.events = recorder.Events();
        call.sounds = recorder.Played();
        call.stops = recorder.Stopped();
        return call;
    }
    // A press: the keys down for one frame, then up for one.
    Call Press(Progress* p, std::initializer_list<int> keys) {
        Call call = Frame(p, keys);
        Frame(p);
        return call;
    }

private:
    gametest::StageDrawHost* host;
};

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The framework started for input, in a scratch folder that holds the
// quota file when one is given.
void WriteQuotas(const char* quotas) {
    if (quotas) gametest::WriteText("data1.dat", quotas);
}
#define START_SELECT(quotas)            \
    gametest::StageDrawHost host;       \
    ASSERT_TRUE(host.Start(false));     \
    WriteQuotas(quotas);                \
    SelectScreen screen(&host)

class StageSelectFrames : public gametest::ScratchDir {};

// The highest world a page may show, as the first visit finds it.
TEST_F(StageSelectFrames, UnlockTable) {
    const struct {
        int highestWorld, perfect, noCollect;
        int maxWorld;
    } cases[] = {
        {0, 0, 0, 1},   {3, 0, 0, 4},   {7, 20, 20, 8}, {8, 9, 10, 8},  {8, 10, 9, 8},
        {8, 10, 10, 9}, {9, 10, 54, 9}, {9, 0, 0, 8},   {-4, 0, 0, 1},  {INT_MAX, 10, 10, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.highestWorld << " " << c.perfect << " " << c.noCollect);
        IN_FRESH_PROCESS({
            START_SELECT("7 8 9 10 10 11 12 12 13");
            Progress p;
            p.highestWorld = c.highestWorld;
            for (int i = 0; i < c.perfect; ++i) p.bestRank[i / 6][i % 6] = 1;
            for (int i = 0; i < c.noCollect; ++i) p.noCollectClear[8 - i / 6][i % 6] = 1;
            const Call first = screen.Frame(&p);
            EXPECT_EQ(c.maxWorld, p.maxWorld);
            // Opened at once: no turn, no page sound.
            EXPECT_EQ(0.0f, Game::pageScroll);
            EXPECT_FALSE(Has(first.sounds, Game::MusicSlot::Page));
            EXPECT_EQ(std::vector<int>{Game::MusicSlot::StageSelectMusic}, first.sounds);
        });
    }
}

// A stage 6 cleared for the first time turns the page to the next world on
// the way back; world 9 opens with a turn on the first frame in which both
// counts reach ten.
TEST_F(StageSelectFrames, UnlocksTurnThePage) {
    IN_FRESH_PROCESS({
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Progress p;
        p.highestWorld = 2;
        p.world = 3;
        p.stage = 6;
        screen.Frame(&p);
        EXPECT_EQ(3, p.maxWorld);
        EXPECT_EQ(6, Game::selectCursor);
        p.highestWorld = 3;  // as stage play leaves it after a first clear of 3-6
        Call back = screen.Frame(&p);
        EXPECT_EQ(4, p.maxWorld);
        EXPECT_EQ(1, Game::selectCursor);
        EXPECT_EQ(4, Game::shownWorld);
        EXPECT_EQ(16.0f, Game::pageScroll);  // rightward, in the same frame
        EXPECT_TRUE(Has(back.sounds, Game::MusicSlot::Page));

        for (int i = 0; i < 78; ++i) screen.Frame(&p);
        EXPECT_EQ(640.0f, Game::pageScroll);
        screen.Frame(&p);
        EXPECT_EQ(0.0f, Game::pageScroll);

        // Clearing 8-6: no turn, world 8 stays the last until the records
        // are there.
        p.highestWorld = 8;
        p.maxWorld = 8;
        Call cleared = screen.Frame(&p);
        EXPECT_EQ(8, p.maxWorld);
        EXPECT_FALSE(Has(cleared.sounds, Game::MusicSlot::Page));
        for (int i = 0; i < 10; ++i) p.bestRank[i / 6][i % 6] = 1;
        for (int i = 0; i < 10; ++i) p.noCollectClear[2 + i / 6][i % 6] = 1;
        // The counts are taken again only after a stage was entered.
        screen.Frame(&p);
        EXPECT_EQ(8, p.maxWorld);
    });
}

TEST_F(StageSelectFrames, World9OpensWithATurnOnTheVisitAfterTheRecords) {
    IN_FRESH_PROCESS({
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Progress p;
        p.highestWorld = 8;
        for (int i = 0; i < 10; ++i) p.bestRank[i / 6][i % 6] = 1;
        for (int i = 0; i < 9; ++i) p.noCollectClear[5 + i / 6][i % 6] = 1;
        screen.Frame(&p);
        EXPECT_EQ(8, p.maxWorld);
        EXPECT_EQ(Game::ScenePlay, screen.Frame(&p, {DIK_RETURN}).result);  // 1-1
        p.noCollectClear[8][5] = 1;  // the tenth, from that play
        const Call back = screen.Frame(&p);
        EXPECT_EQ(9, p.maxWorld);
        EXPECT_EQ(9, Game::shownWorld);
        EXPECT_EQ(1, Game::selectCursor);
        EXPECT_EQ(16.0f, Game::pageScroll);
        EXPECT_TRUE(Has(back.sounds, Game::MusicSlot::Page));
    });
}

TEST_F(StageSelectFrames, PageTurnsWrapAndEndEarlyOnConfirm) {
    IN_FRESH_PROCESS({
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Progress p;
        screen.Frame(&p);
        // One world open: the world keys and cells 7 and 9 turn nothing.
        for (int key : {DIK_1, DIK_2, DIK_COMMA, DIK_PERIOD}) {
            Call c = screen.Press(&p, {key});
            EXPECT_EQ(0.0f, Game::pageScroll) << key;
            EXPECT_TRUE(c.sounds.empty()) << key;
        }
        screen.Press(&p, {DIK_DOWN});
        screen.Press(&p, {DIK_DOWN});  // cell 7
        EXPECT_EQ(7, Game::selectCursor);
        EXPECT_TRUE(screen.Press(&p, {DIK_RETURN}).sounds.empty());
        EXPECT_EQ(1, Game::shownWorld);
        EXPECT_EQ(0.0f, Game::pageScroll);
    });
    IN_FRESH_PROCESS({
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Progress p;
        p.highestWorld = 2;  // three worlds open
        p.stage = 7;         // the cursor on the previous-world cell
        screen.Frame(&p);
        // Previous world from world 1 wraps to world 3, leftward.
        Call press = screen.Frame(&p, {DIK_RETURN});
        EXPECT_TRUE(Has(press.sounds, Game::MusicSlot::Page));
        EXPECT_EQ(0.0f, Game::pageScroll);  // the turn starts in the next frame
        screen.Frame(&p);
        EXPECT_EQ(3, Game::shownWorld);
        EXPECT_EQ(1, Game::leavingWorld);
        EXPECT_EQ(-16.0f, Game::pageScroll);
        // Keys during the turn are lost; a confirm ends it in the next frame.
        screen.Press(&p, {DIK_RIGHT});
        EXPECT_EQ(7, Game::selectCursor);
        Call ending = screen.Frame(&p, {DIK_RETURN});
        EXPECT_EQ(Game::SceneStageSelect, ending.result);
        EXPECT_EQ(-640.0f, Game::pageScroll);
        screen.Frame(&p);
        EXPECT_EQ(0.0f, Game::pageScroll);
        EXPECT_EQ(7, Game::selectCursor);
        // Next world from world 3, the last open, wraps to 1, rightward.
        screen.Press(&p, {DIK_2});
        EXPECT_EQ(1, Game::shownWorld);
        EXPECT_EQ(16.0f, Game::pageScroll);
        // Right and left in one frame: only right acts.
        for (int i = 0; i < 80; ++i) screen.Frame(&p);
        screen.Press(&p, {DIK_RIGHT, DIK_LEFT});
        EXPECT_EQ(8, Game::selectCursor);
    });
}

// Stage 6 opens once the world's best items add up to its quota from
// data1.dat; entering takes the page's world and the cursor's stage.
TEST_F(StageSelectFrames, QuotaRefusesStageSixOneItemShort) {
    IN_FRESH_PROCESS({
        START_SELECT("5 8 9 10 10 11 12 12 13");
        Progress p;
        p.stage = 6;
        p.bestItems[0][0] = 2;
        p.bestItems[0][3] = 2;
        screen.Frame(&p);
        Call refused = screen.Press(&p, {DIK_Z});
        EXPECT_EQ(Game::SceneStageSelect, refused.result);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::SelectRefused}, refused.sounds);
        EXPECT_TRUE(refused.stops.empty());

        // The sums are taken again after a stage was entered.
        p.bestItems[0][1] = 1;
        screen.Press(&p, {DIK_LEFT});
        EXPECT_EQ(Game::ScenePlay, screen.Frame(&p, {DIK_Z}).result);  // 1-5
        Call entered = screen.Frame(&p, {DIK_RIGHT});
        screen.Frame(&p);
        entered = screen.Frame(&p, {DIK_SPACE});
        EXPECT_EQ(Game::ScenePlay, entered.result);
        EXPECT_EQ(6, p.stage);
        EXPECT_EQ(1, p.world);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::Select}, entered.sounds);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::StageSelectMusic}, entered.stops);
        EXPECT_TRUE(std::none_of(entered.events.begin(), entered.events.end(),
                                 [](const Event& e) { return e.kind == OvRecord::Kind::Draw; }))
            << "a frame that enters a stage draws nothing";
    });
}

TEST_F(StageSelectFrames, QuotaFileMissingOrShort) {
    const struct {
        const char* file;  // null: no data1.dat
        int quotas[9];
        bool box;
    } cases[] = {
        {nullptr, {60, 60, 60, 60, 60, 60, 60, 60, 60}, true},
        {"4\n5 x 7", {4, 5, 60, 60, 60, 60, 60, 60, 60}, false},
        {"1 2 3 4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "missing");
        IN_FRESH_PROCESS({
            START_SELECT(c.file);
            Progress p;
            Call first = screen.Frame(&p);
            EXPECT_EQ(std::vector<int>(c.quotas, c.quotas + 9), std::vector<int>(Game::itemQuota, Game::itemQuota + 9));
            ASSERT_EQ(c.box ? 1u : 0u, headless::MessageBoxes().size());
            if (c.box) {
                EXPECT_EQ("data1.datが見つかりません", headless::MessageBoxes()[0].text);
                EXPECT_EQ("caution", headless::MessageBoxes()[0].caption);
                EXPECT_EQ((unsigned)MB_OK, headless::MessageBoxes()[0].type);
                EXPECT_TRUE(Has(first.sounds, Game::MusicSlot::StageSelectMusic));
            }
            // Once per run, also after leaving and coming back.
            EXPECT_EQ(Game::SceneTitle, screen.Press(&p, {DIK_ESCAPE}).result);
            screen.Frame(&p);
            EXPECT_EQ(c.box ? 1u : 0u, headless::MessageBoxes().size());
        });
    }
}

TEST_F(StageSelectFrames, LeavingForTheTitleByBackOrCellEight) {
    IN_FRESH_PROCESS({
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Progress p;
        Call back = screen.Frame(&p, {DIK_X});
        EXPECT_EQ(Game::SceneTitle, back.result);
        EXPECT_EQ((std::vector<int>{Game::MusicSlot::StageSelectMusic, Game::MusicSlot::Pause}), back.sounds);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::StageSelectMusic}, back.stops);
        // Back with confirm held from the title: the first frame does not
        // enter, the music starts again.
        Call again = screen.Frame(&p, {DIK_RETURN});
        EXPECT_EQ(Game::SceneStageSelect, again.result);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::StageSelectMusic}, again.sounds);
        // Confirm and back in one frame: confirm acts.
        screen.Frame(&p);
        screen.Press(&p, {DIK_UP});
        screen.Press(&p, {DIK_RIGHT});
        EXPECT_EQ(8, Game::selectCursor);
        Call title = screen.Frame(&p, {DIK_RETURN, DIK_ESCAPE});
        EXPECT_EQ(Game::SceneTitle, title.result);
        EXPECT_EQ(std::vector<int>{Game::MusicSlot::Pause}, title.sounds);
    });
}

// The configured pad beside the keyboard: the X and Y axes move, the move
// button enters, the pause and roll buttons leave; a button number outside
// the pad's 16 is never down.
TEST_F(StageSelectFrames, PadDrivesTheScreen) {
    IN_FRESH_PROCESS({
        const int pad = headless::AttachPad(headless::GamePad());
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Game::padIndex = 0;
        Game::moveButton = 3;
        Game::pauseButton = 6;
        Game::rollButton = 2;
        const host::PadReading idle = headless::IdleReading(pad);
        auto hold = [&](int axis, int value, int button) {
            host::PadReading r = idle;
            if (axis >= 0) r.axis[axis] = value;
            if (button >= 0) r.button[button] = 0x80;
            headless::SetPad(pad, headless::Turn() + 1, r);
        };
        auto release = [&] { headless::SetPad(pad, headless::Turn() + 1, idle); };
        Progress p;
        screen.Frame(&p);
        // Axes read normalised: the raw centre is 32767, full right 65535.
        hold(0, 65535, -1);
        screen.Frame(&p);
        release();
        screen.Frame(&p);
        EXPECT_EQ(2, Game::selectCursor);
        hold(1, 65535, -1);
        screen.Frame(&p);
        release();
        screen.Frame(&p);
        EXPECT_EQ(5, Game::selectCursor);
        hold(-1, 0, 3);
        EXPECT_EQ(Game::ScenePlay, screen.Frame(&p).result);
        release();
        screen.Frame(&p);
        EXPECT_EQ(5, p.stage);
        for (int button : {6, 2}) {
            hold(-1, 0, button);
            EXPECT_EQ(Game::SceneTitle, screen.Frame(&p).result) << button;
            release();
            screen.Frame(&p);
        }
        for (int configured : {16, -1, INT_MIN}) {
            Game::moveButton = configured;
            Game::pauseButton = configured;
            Game::rollButton = configured;
            host::PadReading all = idle;
            for (int b = 0; b < 12; ++b) all.button[b] = 0x80;
            headless::SetPad(pad, headless::Turn() + 1, all);
            EXPECT_EQ(Game::SceneStageSelect, screen.Frame(&p).result) << configured;
            release();
            screen.Frame(&p);
        }
    });
}

// ---------------------------------------------------------------- drawing

struct Drawn {
    std::string name;
    float x, y, w, h;
};

std::vector<Drawn> DrawnOf(const std::vector<Event>& events) {
    std::vector<Drawn> out;
    for (const Event& e : events)
        if (e.kind == OvRecord::Kind::Draw)
            out.push_back({GameInventory().Name(e.slot, e.src), e.dst[0], e.dst[1], e.dst[2], e.dst[3]});
    return out;
}

std::vector<Drawn> Named(const std::vector<Drawn>& drawn, const std::string& prefix) {
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
        if (d.name.rfind(prefix, 0) == 0) out.push_back(d);
    return out;
}

std::string Show(const std::vector<Drawn>& drawn) {
    std::string out;
    for (const Drawn& d : drawn)
        out += d.name + " (" + std::to_string((int)d.x) + "," + std::to_string((int)d.y) + "," +
               std::to_string((int)d.w) + "," + std::to_string((int)d.h) + ")\n";
    return out;
}

void ExpectDrawn(const std::vector<Drawn>& expected, const std::vector<Drawn>& drawn) {
    bool same = expected.size() == drawn.size();
    for (size_t i = 0; same && i < drawn.size(); ++i)
        same = expected[i].name == drawn[i].name && expected[i].x == drawn[i].x && expected[i].y == drawn[i].y &&
               expected[i].w == drawn[i].w && expected[i].h == drawn[i].h;
    EXPECT_TRUE(same) << "expected\n" << Show(expected) << "drawn\n" << Show(drawn);
}

// The figures and records of a save as the page of world 2 draws them.
// Values outside what a digit field, the rank marks or the glyph sheet
// hold are capped or draw nothing.
TEST_F(StageSelectFrames, RecordsOfASaveAsDrawn) {
    IN_FRESH_PROCESS({
        START_SELECT("7 150 9 10 10 11 12 12 13");
        Progress p;
        p.world = 2;
        p.highestWorld = 1;
        p.lives = 1000;
        p.coins = 42;
        p.bestItems[1][0] = 3;
        p.bestItems[1][1] = 4;
        p.bestRank[1][0] = 1;
        p.bestRank[1][1] = 2;
        p.bestRank[1][2] = 4;
        p.bestRank[1][3] = 5;
        p.bestRank[1][4] = -1;
        p.bestRank[1][5] = INT_MIN;
        p.noCollectClear[1][2] = 1;
        p.noCollectClear[1][3] = 2;  // not a flag the file holds
        const int names[6][9] = {
            {5, 6, 7, 8, 120},
            {120},
            {1, 119, 0, 120},
            {INT_MIN, 120 + 1, 2, 120},
            {3, 120, 4, 120},
            {9, 9, 9, 9, 9, 9, 9, 9, 9},
        };
        std::memcpy(p.stageNames[1], names, sizeof names);
        const Call call = screen.Frame(&p);
        const std::vector<Drawn> drawn = DrawnOf(call.events);
        ExpectDrawn({{"stagebg.png page#2", 0, 0, 640, 480}}, Named(drawn, "stagebg.png"));
        ExpectDrawn({{"stageselect.png lives_digit#1", 10, 238, 30, 39},
                     {"stageselect.png lives_digit#0", 40, 238, 30, 39},
                     {"stageselect.png lives_digit#0", 70, 238, 30, 39},
                     {"stageselect.png lives_digit#0", 100, 238, 30, 39}},
                    Named(drawn, "stageselect.png lives_digit"));
        ExpectDrawn({{"stageselect.png coin_digit#4", 70, 328, 30, 39},
                     {"stageselect.png coin_digit#2", 100, 328, 30, 39}},
                    Named(drawn, "stageselect.png coin_digit"));
        // Sum 7, quota 150 shown as 99, and the lock.
        ExpectDrawn({{"stageselect.png large_digit#7", 384, 100, 36, 49},
                     {"stageselect.png large_digit#9", 460, 100, 36, 49},
                     {"stageselect.png large_digit#9", 496, 100, 36, 49}},
                    Named(drawn, "stageselect.png large_digit"));
        ExpectDrawn({{"stageselect.png lock", 436, 285, 46, 72}}, Named(drawn, "stageselect.png lock"));
        ExpectDrawn({{"stageselect.png rank1", 206, 165, 24, 30},
                     {"stageselect.png rank#2", 336, 169, 24, 30},
                     {"stageselect.png rank#4", 466, 169, 24, 30}},
                    Named(drawn, "stageselect.png rank"));
        ExpectDrawn({{"stageselect.png no_collect", 490, 165, 30, 30}}, Named(drawn, "stageselect.png no_collect"));
        // Names centred by the last terminator's position; codes off the
        // sheet draw nothing; a name without a terminator draws all nine
        // glyphs from the panel's centre line.
        std::vector<Drawn> glyphs = {{"stagename.png glyph#5", 168, 215, 20, 32},
                                     {"stagename.png glyph#6", 184, 215, 20, 32},
                                     {"stagename.png glyph#7", 200, 215, 20, 32},
                                     {"stagename.png glyph#8", 216, 215, 20, 32},
                                     {"stagename.png glyph#1", 436, 215, 20, 32},
                                     {"stagename.png glyph#119", 452, 215, 20, 32},
                                     {"stagename.png glyph#2", 208, 315, 20, 32},
                                     {"stagename.png glyph#3", 306, 315, 20, 32}};
        for (int k = 0; k < 9; ++k) glyphs.push_back({"stagename.png glyph#9", 460.0f + 16 * k, 315, 20, 32});
        ExpectDrawn(glyphs, Named(drawn, "stagename.png"));
        // Labels 2-1 to 2-6.
        const std::vector<Drawn> labels = Named(drawn, "stageselect.png label");
        ASSERT_EQ(18u, labels.size());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ("stageselect.png label_digit#2", labels[3 * i].name);
            EXPECT_EQ("stageselect.png label_dash", labels[3 * i + 1].name);
            EXPECT_EQ("stageselect.png label_digit#" + std::to_string(i + 1), labels[3 * i + 2].name);
            EXPECT_EQ(155.0f + 130 * (i % 3), labels[3 * i].x);
            EXPECT_EQ(180.0f + 100 * (i / 3), labels[3 * i].y);
        }
        for (const std::string& s : GameInventory().Unlisted(call.events)) ADD_FAILURE() << s;
    });
}

TEST_F(StageSelectFrames, FiguresCappedToTheirDigitsAndSumsWithoutOverflow) {
    const struct {
        int lives, coins, firstItems, otherItems;
        const char* quotas;
        std::vector<std::string> livesShown, coinsShown, largeShown;  // digits drawn, in order
        bool lock;
    } cases[] = {
        {999, 5, 9, 0, "9", {"#9", "#9", "#9"}, {"#5"}, {"#9", "#9"}, false},
        {7, 99, 10, 0, "60", {"#7"}, {"#9", "#9"}, {"#1", "#0", "#6", "#0"}, true},
        {12345, 100, INT_MAX, INT_MAX, "-3", {"#9", "#9", "#9", "#9"}, {"#9", "#9"}, {"#9", "#9", "#0"}, false},
        {-8, -1, INT_MIN, INT_MIN, "0", {"#0"}, {"#0"}, {"#0", "#0"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        IN_FRESH_PROCESS({
            START_SELECT(c.quotas);
            Progress p;
            p.lives = c.lives;
            p.coins = c.coins;
            p.bestItems[0][0] = c.firstItems;
            for (int s = 1; s < 6; ++s) p.bestItems[0][s] = c.otherItems;
            const std::vector<Drawn> drawn = DrawnOf(screen.Frame(&p).events);
            auto suffixes = [&](const std::string& prefix) {
                std::vector<std::string> out;
                for (const Drawn& d : Named(drawn, prefix)) out.push_back(d.name.substr(prefix.size()));
                return out;
            };
            EXPECT_EQ(c.livesShown, suffixes("stageselect.png lives_digit"));
            EXPECT_EQ(c.coinsShown, suffixes("stageselect.png coin_digit"));
            EXPECT_EQ(c.largeShown, suffixes("stageselect.png large_digit"));
            EXPECT_EQ(c.lock, !Named(drawn, "stageselect.png lock").empty());
        });
    }
}

// The selected cell pulses; the frame after a cursor move restarts it.
TEST_F(StageSelectFrames, PulseRestartsAfterACursorMove) {
    IN_FRESH_PROCESS({
        START_SELECT("7 8 9 10 10 11 12 12 13");
        Progress p;
        for (int i = 0; i < 7; ++i) screen.Frame(&p);
        screen.Frame(&p, {DIK_RIGHT});
        const std::vector<Drawn> panels = Named(DrawnOf(screen.Frame(&p).events), "stageselect.png panel");
        ASSERT_EQ(6u, panels.size());
        EXPECT_EQ(270.0f - 11.4f, panels[1].x);
        EXPECT_EQ(172.0f - 2.1f, panels[1].y);
        EXPECT_EQ(120.0f * 1.19f, panels[1].w);
        EXPECT_EQ(90.0f * 1.21f, panels[1].h);
        EXPECT_EQ(140.0f, panels[0].x);
        EXPECT_EQ(120.0f, panels[0].w);
    });
}

// Every cell selected, pages at rest and turning, all records: each draw
// reads a rectangle that the image inventory lists.
TEST_F(StageSelectFrames, EveryDrawIsListedInTheInventory) {
    IN_FRESH_PROCESS({
        START_SELECT("1 2 3 4 5 6 7 8 9");
        Progress p;
        p.highestWorld = 9;
        for (int w = 0; w < 9; ++w) {
            for (int s = 0; s < 6; ++s) {
                p.bestRank[w][s] = 1 + (w + s) % 4;
                p.noCollectClear[w][s] = s % 2;
                p.bestItems[w][s] = w;
                for (int k = 0; k < 8; ++k) p.stageNames[w][s][k] = 1 + (w * 54 + s * 9 + k) % 119;
                p.stageNames[w][s][8] = 120;
            }
        }
        p.lives = 1000;
        p.coins = 99;
        std::vector<Event> all;
        auto keep = [&](const Call& c) { all.insert(all.end(), c.events.begin(), c.events.end()); };
        for (int move = 0; move < 9; ++move) {
            for (int i = 0; i < 31; ++i) keep(screen.Frame(&p));
            keep(screen.Frame(&p, {DIK_RIGHT}));
            if (move % 3 == 2) keep(screen.Frame(&p, {DIK_DOWN}));
        }
        // Nine turns to the next world, round to world 1, and one back.
        for (int turn = 0; turn < 10; ++turn) {
            keep(screen.Frame(&p, {turn < 9 ? DIK_2 : DIK_1}));
            for (int i = 0; i < 81; i += 9) keep(screen.Frame(&p));
            for (int i = 0; i < 81; ++i) screen.Frame(&p);
        }
        std::set<std::string> names;
        for (const Drawn& d : DrawnOf(all)) names.insert(d.name);
        for (int w = 1; w <= 9; ++w) EXPECT_TRUE(names.count("stagebg.png page#" + std::to_string(w))) << w;
        for (const char* n : {"rank1", "rank#2", "rank#3", "rank#4", "no_collect", "lock", "prev_main", "next_main",
                              "title_cell", "prev_arrow", "next_arrow", "panel", "label_dash"})
            EXPECT_TRUE(names.count(std::string("stageselect.png ") + n)) << n;
        std::vector<std::string> unlisted = GameInventory().Unlisted(all);
        std::sort(unlisted.begin(), unlisted.end());
        unlisted.erase(std::unique(unlisted.begin(), unlisted.end()), unlisted.end());
        for (const std::string& s : unlisted) ADD_FAILURE() << s;
    });
}

// The screen with the built data, as a player sees it: world 2 of a save
// with records, the cursor on stage 3.
TEST_F(StageSelectFrames, ScreenMatchesTheReviewedScreenshot) {
    IN_FRESH_PROCESS({
        gametest::StageDrawHost host;
        ASSERT_TRUE(host.Start(true));
        gametest::WriteText("data1.dat", "7 8 9 10 10 11 12 12 13");
        Progress p;
        p.world = 2;
        p.stage = 3;
        p.highestWorld = 2;
        p.lives = 128;
        p.coins = 37;
        p.bestItems[1][0] = 3, p.bestItems[1][1] = 2, p.bestItems[1][2] = 1;
        p.bestRank[1][0] = 1, p.bestRank[1][1] = 3, p.bestRank[1][2] = 2;
        p.noCollectClear[1][1] = 1;
        const int name[9] = {1, 2, 3, 4, 5, 120};
        std::memcpy(p.stageNames[1][2], name, sizeof name);
        SelectScreen screen(&host);
        for (int i = 0; i < 10; ++i) screen.Frame(&p);
        gametest::ExpectScreenshot(*headless::LastFrame(), "stage_select");
        host.Stop();
    });
}

}  // namespace
