/*
 * Checks how stage files are named, read into a map and scanned for their stage name. The parsing
 * tests feed text from memory through a reader, once for the map and once for the name entry, so
 * both readings of one text can be compared. The fixture tests then go through real files under
 * mains/, including missing ones. Maps and entries are filled with known values beforehand, which
 * shows what a load overwrites, clears or leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/StageFile.h"
#include "platform/host/headless/headless.h"
#include "platform/win32/win32.h"
#include "tests/game/GameTestUtil.h"

namespace {

using Stage::MapCells;

// The stage is passed first and the world second, but the path puts the world first: (3, 2) gives
// 2-3. The unequal pairs would catch a swap that (1, 1) cannot.
TEST(StageFileName, WorldAndStageDigits) {
    char name[Stage::StageFileNameSize];
    Stage::StageFileName(name, 1, 1);
    EXPECT_STREQ("mains/1-1.dat", name);
    Stage::StageFileName(name, 6, 9);
    EXPECT_STREQ("mains/9-6.dat", name);
    Stage::StageFileName(name, 3, 2);
    EXPECT_STREQ("mains/2-3.dat", name);
}

// The map a text gives, over a map that held -1 everywhere.
std::vector<int> MapOf(const std::string& text) {
    static int map[MapCells];
    // With -1 in every cell, a 0 in the result must have been written by the load and cannot be
    // left over.
    for (int& c : map) c = -1;
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    Stage::LoadStage(&r, map);
    return std::vector<int>(map, map + MapCells);
}

std::vector<int> NameOf(const std::string& text) {
    int entry[Game::NameLength] = {0};
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    Game::ScanStageName(&r, entry);
    return std::vector<int>(entry, entry + Game::NameLength);
}

// Each mapStart ends one or more cells past the last value read, so its closing 0 also checks that
// the remainder was cleared.
struct HeaderCase {
    const char* name;
    std::string text;
    std::vector<int> mapStart;  // the first map values
    std::vector<int> entry;     // the stage-name entry
};

TEST(StageHeader, WithAndWithout) {
    // The name scan stores up to nine codes as it reads. If the entry then holds no 120, its first
    // code becomes 120: "0 0 7001 0" gives 120, 0, 7001. The map load instead starts again from
    // the first value when it finds no header.
    const HeaderCase cases[] = {
        {"three glyphs", "3 5 7 120\n1 2 3", {1, 2, 3, 0}, {3, 5, 7, 120, 0, 0, 0, 0, 0}},
        {"empty name", "120\n4 5", {4, 5, 0}, {120, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"eight glyphs and 120", "1 2 3 4 5 6 7 8 120 9 9", {9, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 120}},
        {"nine codes then 120: no header", "1 2 3 4 5 6 7 8 9 120 11",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 120, 11, 0}, {120, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"no header", "0 0 7001 0", {0, 0, 7001, 0, 0}, {120, 0, 7001, 0, 0, 0, 0, 0, 0}},
        {"a map with 120 early reads as a header", "0 0 120 5 6", {5, 6, 0}, {0, 0, 120, 0, 0, 0, 0, 0, 0}},
        {"the character after 120 is dropped", "2 120x5 6", {5, 6, 0}, {2, 120, 0, 0, 0, 0, 0, 0, 0}},
        {"damage in the header", "1 2 ? 5", {1, 2, 0}, {120, 2, 0, 0, 0, 0, 0, 0, 0}},
        {"empty file", "", {0}, {120, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> map = MapOf(c.text);
        EXPECT_EQ(c.mapStart, std::vector<int>(map.begin(), map.begin() + (long)c.mapStart.size()));
        EXPECT_EQ(c.entry, NameOf(c.text));
    }
}

TEST(StageHeader, NameScanFindsAnOlderTerminator) {
    // An entry that already holds a 120 somewhere keeps its name.
    int entry[Game::NameLength] = {4, 4, 4, 4, 120, 0, 0, 0, 0};
    // The text ends after two codes, so only the first two places change. The 120 left at index 4
    // still counts, and the leading 1 is not replaced.
    const std::string text = "1 2";
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    Game::ScanStageName(&r, entry);
    EXPECT_EQ((std::vector<int>{1, 2, 4, 4, 120, 0, 0, 0, 0}), std::vector<int>(entry, entry + 9));
}

TEST(StageMapRead, FullShortAndOverlongFiles) {
    std::string full = "5 120\n";
    // Writes 12 rows of 1400 values plus five extra, which the load must ignore.
    for (int i = 0; i < MapCells + 5; ++i) full += std::to_string(i) + (i % 1400 == 1399 ? "\n" : " ");
    std::vector<int> map = MapOf(full);
    for (int i = 0; i < MapCells; ++i) ASSERT_EQ(i, map[i]) << "cell " << i;

    // A short file, or one with damage in its map, leaves no cell of the map
    // it was read over: the rest is empty, and a trace line says so.
    struct ShortCase {
        const char* text;
        int read;
    };
    // A leading 120 is an empty header and is not counted, so "120 1 2 3" gives 3 values, while
    // both values of "7 7" count.
    const ShortCase shorts[] = {{"120 1 2 3", 3}, {"120 1 2 x 4", 2}, {"7 7", 2}, {"", 0}};
    for (const ShortCase& c : shorts) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStdout();
        map = MapOf(c.text);
        EXPECT_EQ("Stage file short: " + std::to_string(c.read) + " of 16800 map values read, the rest set to 0\n",
                  testing::internal::GetCapturedStdout());
        // With nothing read, the index would be -1.
        if (c.read > 0) {
            EXPECT_NE(0, map[c.read - 1]);
        }
        for (int i = c.read; i < MapCells; ++i) ASSERT_EQ(0, map[i]) << "cell " << i;
    }
    testing::internal::CaptureStdout();
    MapOf(full);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

class StageFiles : public gametest::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless::Reset();
    }
};

TEST_F(StageFiles, LoadsFromTheNamedFile) {
    gametest::WriteText("mains/2-3.dat", "1 120\n9008 0 12000");
    static int map[MapCells];
    std::memset(map, 0, sizeof map);
    Stage::LoadStageFile(map, 3, 2);
    EXPECT_EQ(9008, map[0]);
    EXPECT_EQ(12000, map[2]);
    EXPECT_TRUE(headless::MessageBoxes().empty());

    // The same file without the header is read from its first value, through
    // the rewound file.
    gametest::WriteText("mains/2-3.dat", "9008 0 12000 4");
    // Cleared again so that the values checked below can only come from the second load.
    std::memset(map, 0, sizeof map);
    Stage::LoadStageFile(map, 3, 2);
    EXPECT_EQ(9008, map[0]);
    EXPECT_EQ(4, map[3]);
}

TEST_F(StageFiles, MissingFileShowsTheMessageAndEmptiesTheMap) {
    static int map[MapCells];
    for (int i = 0; i < MapCells; ++i) map[i] = i % 7;
    testing::internal::CaptureStdout();
    Stage::LoadStageFile(map, 3, 2);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(1u, headless::MessageBoxes().size());
    EXPECT_EQ("stageが見つかりません", headless::MessageBoxes()[0].text);
    EXPECT_EQ("caution", headless::MessageBoxes()[0].caption);
    EXPECT_EQ((unsigned)MB_OK, headless::MessageBoxes()[0].type);
    // The trace follows the box (the headless host notes the box on the output too).
    const std::string trace = "Cannot open file instage.text\nmains/2-3.dat\n";
    // Without this check, a shorter output would make the subtraction below wrap round and substr
    // throw.
    ASSERT_GE(out.size(), trace.size());
    EXPECT_EQ(trace, out.substr(out.size() - trace.size()));
    // Nothing of the map it was read over is left to play on.
    for (int i = 0; i < MapCells; ++i) ASSERT_EQ(0, map[i]) << "cell " << i;
}

TEST_F(StageFiles, ScanNamesOfAllStages) {
    gametest::WriteText("mains/1-1.dat", "3 5 7 120\n0 0");
    gametest::WriteText("mains/9-6.dat", "0 0 0 0 0 0 0 0 0 0");
    // 2-3 is missing.
    static int names[9][6][9];
    std::memset(names, 0, sizeof names);
    // Indices are world - 1, then stage - 1, so this marks the entry of the missing 2-3.
    names[1][2][0] = 44;
    Game::ScanStageNames(names);
    EXPECT_EQ((std::vector<int>{3, 5, 7, 120, 0, 0, 0, 0, 0}), std::vector<int>(names[0][0], names[0][0] + 9));
    EXPECT_EQ(120, names[8][5][0]);
    EXPECT_EQ(44, names[1][2][0]);  // a missing file leaves its entry
    EXPECT_EQ(0, names[0][1][0]);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

}  // namespace
