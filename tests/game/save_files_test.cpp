/*
 * Checks how the save and the key configuration are written to disk and read back, each test in a
 * scratch folder with the progress reset. Written files are compared byte for byte, and reading is
 * tried on short, damaged and out-of-range text. The failure tests hang a function on
 * Game::writeFault, which is called with the name of each step and can make that step fail or
 * alter the temporary file before it is checked. Whatever goes wrong there, the old save must
 * remain whole. The last tests cover writing in place and a writer killed part way.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/Game.h"
#include "game/SafeWrite.h"
#include "game/SaveFiles.h"
#include "tests/game/GameTestUtil.h"

namespace {

using gametest::ReadText;
using gametest::WriteText;

class SaveFiles : public gametest::ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        gametest::ResetProgress();
    }
    void TearDown() override {
        // The hook is a global, and a failed assertion leaves a test before its own clean-up.
        // Cleared here, it can't make the writes of the next test fail.
        Game::writeFault = nullptr;
        ScratchDir::TearDown();
    }
};

std::string ZeroWorldLine() {
    std::string line;
    // Six stages of three numbers make 18. A space follows every number, also the last one before
    // the line break.
    for (int i = 0; i < 18; ++i) line += "0 ";
    return line + "\n";
}

// Some records, different in every field, to tell the stages apart.
void FillRecords() {
    Game::lives = 37;
    Game::coins = 42;
    Game::highestWorld = 4;
    for (int w = 0; w < 9; ++w) {
        for (int s = 0; s < 6; ++s) {
            // The remainders keep items within 0 to 10, ranks within 0 to 4 and flags at 0 or 1,
            // which reading leaves unchanged, so a round trip can be compared exactly. Stage 2-3
            // (w 1, s 2) gets 3 items, rank 8 % 5 = 3 and flag 5 % 2 = 1.
            Game::bestItems[w][s] = (w + s) % 11;
            Game::bestRank[w][s] = (w * 6 + s) % 5;
            Game::noCollectClear[w][s] = (w + 2 * s) % 2;
        }
    }
}

TEST_F(SaveFiles, StartValuesWriteTheExactBytes) {
    ASSERT_TRUE(Game::WriteSaveFile());
    // The first line holds lives, coins and highest world; one line for each of the nine worlds
    // follows.
    std::string expected = "100 0 0\n";
    for (int w = 0; w < 9; ++w) expected += ZeroWorldLine();
    EXPECT_EQ(expected, ReadText("save.dat"));
    EXPECT_FALSE(gametest::Exists("save.dat.tmp"));
}

TEST_F(SaveFiles, RecordsGoInWorldAndStageOrder) {
    Game::lives = -5;  // written as it stands
    Game::coins = 99;
    Game::highestWorld = 9;
    Game::bestItems[0][0] = 10;
    Game::bestRank[0][0] = 1;
    Game::noCollectClear[0][0] = 1;
    Game::bestItems[8][5] = 3;
    Game::bestRank[8][5] = 4;
    ASSERT_TRUE(Game::WriteSaveFile());
    std::string text = ReadText("save.dat");
    std::string first = text.substr(0, text.find('\n') + 1);
    EXPECT_EQ("-5 99 9\n", first);
    // Stage 1-1 comes first, as items, rank and flag together, and then stage 1-2.
    EXPECT_EQ(0u, text.find("-5 99 9\n10 1 1 0 0 0 "));
    // Fifteen zeros for the first five stages of world 9, then the three numbers of stage 9-6.
    std::string last = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 3 4 0 \n";
    // A shorter text would make the subtraction below wrap round and substr throw.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(last, text.substr(text.size() - last.size()));
}

TEST_F(SaveFiles, WrittenSaveReadsBack) {
    FillRecords();
    ASSERT_TRUE(Game::WriteSaveFile());
    // The copies are taken before the reset, so the values compared at the end can only have come
    // from the file.
    int items[9][6], ranks[9][6], flags[9][6];
    std::memcpy(items, Game::bestItems, sizeof items);
    std::memcpy(ranks, Game::bestRank, sizeof ranks);
    std::memcpy(flags, Game::noCollectClear, sizeof flags);
    gametest::ResetProgress();
    Game::ReadSaveFile();
    EXPECT_EQ(37, Game::lives);
    EXPECT_EQ(42, Game::coins);
    EXPECT_EQ(4, Game::highestWorld);
    EXPECT_EQ(0, std::memcmp(items, Game::bestItems, sizeof items));
    EXPECT_EQ(0, std::memcmp(ranks, Game::bestRank, sizeof ranks));
    EXPECT_EQ(0, std::memcmp(flags, Game::noCollectClear, sizeof flags));
}

TEST_F(SaveFiles, MissingSaveClearsRecordsOnly) {
    // 77 is not the start value of 100, which shows that the lives are left alone and not reset
    // along with the records.
    Game::lives = 77;
    Game::bestItems[3][2] = 5;
    Game::bestRank[1][1] = 2;
    Game::noCollectClear[8][5] = 1;
    Game::ReadSaveFile();
    EXPECT_EQ(77, Game::lives);
    EXPECT_EQ(0, Game::bestItems[3][2]);
    EXPECT_EQ(0, Game::bestRank[1][1]);
    EXPECT_EQ(0, Game::noCollectClear[8][5]);
    EXPECT_FALSE(gametest::Exists("save.dat"));
}

struct SaveCase {
    const char* name;
    std::string text;
    int lives, coins, highestWorld;
    int items00, rank00, flag00;  // stage 1-1
    int items01;                  // stage 1-2
};

TEST_F(SaveFiles, ReadingTable) {
    // Tabs, line breaks and runs of spaces all part the numbers, so this reads as 5 10 3, then 1 2
    // 1 for stage 1-1 and 4 items for stage 1-2.
    std::string spread = "5\n\n10\t\t3\n 1   2\n1\n\n\n 4";
    // Lives are held to 1 at least and 9999 at most, coins to 0 to 99, the world to 0 to 9 and
    // items to 0 to 10. A rank outside 0 to 4 becomes 0, not the nearest rank, so 5 reads as no
    // record. The flag is kept as it stands, even 77. Reading ends at the first thing that is not
    // a number: after the x, the 1 and 9 are lost.
    const SaveCase cases[] = {
        {"empty", "", 100, 0, 0, 0, 0, 0, 0},
        {"three numbers", "5 10 3", 5, 10, 3, 0, 0, 0, 0},
        {"any white space", spread, 5, 10, 3, 1, 2, 1, 4},
        {"stops at damage", "5 10 3 2 x 1 9", 5, 10, 3, 2, 0, 0, 0},
        {"binary garbage", std::string("\x01\xfe\x00\x7f", 4), 100, 0, 0, 0, 0, 0, 0},
        {"huge numbers held", "99999999999999 -99999999999 99999999999 99999999999 -9999999999 77", 9999, 0, 9, 10, 0, 77, 0},
        {"no lives", "0 0 0", 1, 0, 0, 0, 0, 0, 0},
        {"coins past the purse", "100 100 0", 100, 99, 0, 0, 0, 0, 0},
        {"negative counts", "-3 -1 -1 -4 -2 0 1", 1, 0, 0, 0, 0, 0, 1},
        {"rank 5 is no record", "100 0 0 3 5 0 2 3", 100, 0, 0, 3, 0, 0, 2},
        {"values the game writes", "1001 99 9 10 4 1", 1001, 99, 9, 10, 4, 1, 0},
    };
    for (const SaveCase& c : cases) {
        // Lives, coins and world keep their old values when the file lacks them, so without this
        // reset the empty file would show the numbers of the case before.
        gametest::ResetProgress();
        WriteText("save.dat", c.text);
        Game::ReadSaveFile();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lives, Game::lives);
        EXPECT_EQ(c.coins, Game::coins);
        EXPECT_EQ(c.highestWorld, Game::highestWorld);
        EXPECT_EQ(c.items00, Game::bestItems[0][0]);
        EXPECT_EQ(c.rank00, Game::bestRank[0][0]);
        EXPECT_EQ(c.flag00, Game::noCollectClear[0][0]);
        EXPECT_EQ(c.items01, Game::bestItems[0][1]);
    }
}

TEST_F(SaveFiles, ValuesReadStayInsideTheirTables) {
    // Every value at the far ends of the 32-bit range.
    std::string text;
    // 165 is 3 numbers at the head and 9 * 6 * 3 = 162 for the stages. With three numbers to a
    // stage the signs swap from one stage to the next, so items and ranks each meet both ends.
    for (int i = 0; i < 165; ++i) text += (i % 2 ? "-99999999999 " : "99999999999 ");
    WriteText("save.dat", text);
    Game::ReadSaveFile();
    EXPECT_GE(Game::lives, Game::MinLives);
    EXPECT_LE(Game::lives, Game::MaxLives);
    EXPECT_GE(Game::coins, 0);
    EXPECT_LE(Game::coins, 99);
    EXPECT_GE(Game::highestWorld, 0);
    EXPECT_LE(Game::highestWorld, 9);
    for (int w = 0; w < 9; ++w) {
        for (int s = 0; s < 6; ++s) {
            EXPECT_GE(Game::bestItems[w][s], 0);
            EXPECT_LE(Game::bestItems[w][s], 10);
            EXPECT_GE(Game::bestRank[w][s], 0);
            EXPECT_LE(Game::bestRank[w][s], 4);
        }
    }
}

TEST_F(SaveFiles, ConfigBytesAndRoundTrip) {
    Game::padIndex = 3;
    Game::jumpButton = 0;
    Game::moveButton = 1;
    Game::rollButton = 12;
    Game::chargeButton = 3;
    Game::cancelButton = 15;
    Game::pauseButton = 6;
    ASSERT_TRUE(Game::WriteConfigFile());
    // The order is pad, jump, move, roll, charge, cancel, pause, with no space or line break after
    // the last number.
    EXPECT_EQ("3 0 1 12 3 15 6", ReadText("config.ini"));
    gametest::ResetProgress();
    Game::ReadConfigFile();
    EXPECT_EQ(3, Game::padIndex);
    EXPECT_EQ(12, Game::rollButton);
    EXPECT_EQ(15, Game::cancelButton);
    EXPECT_EQ(6, Game::pauseButton);
}

struct ConfigCase {
    const char* name;
    bool exists;
    std::string text;
    int values[7];  // in the file's order
};

TEST_F(SaveFiles, ConfigReadingTable) {
    // A missing file gives the defaults, but a file that ends early or is damaged gives 0 for the
    // rest. Unlike in the save, numbers are not held to a useful range: 40 and -1 are kept, and
    // only those too big for an int stop at its limits.
    const ConfigCase cases[] = {
        {"missing gives the defaults", false, "", {0, 0, 1, 2, 3, 5, 6}},
        {"empty gives zeros", true, "", {0, 0, 0, 0, 0, 0, 0}},
        {"two numbers", true, "2 7", {2, 7, 0, 0, 0, 0, 0}},
        {"damaged", true, "1 2 3 ? 4 5", {1, 2, 3, 0, 0, 0, 0}},
        {"out of range kept", true, "40 -1 16 99999999999 255 -99999999999 7",
         {40, -1, 16, INT_MAX, 255, INT_MIN, 7}},
        {"extra values ignored", true, "1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const ConfigCase& c : cases) {
        gametest::ResetProgress();
        // The file of the case before has to go, or a case that wants no file would read it.
        std::remove("config.ini");
        if (c.exists) WriteText("config.ini", c.text);
        Game::ReadConfigFile();
        SCOPED_TRACE(c.name);
        int got[7] = {Game::padIndex,    Game::jumpButton,   Game::moveButton, Game::rollButton,
                      Game::chargeButton, Game::cancelButton, Game::pauseButton};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(c.values[i], got[i]) << "value " << i;
    }
    EXPECT_FALSE(gametest::Exists("config.ini.tmp"));
}

// Fails the nth asked step of the given name, once.
std::string faultStep;
int faultCountdown;
// Only calls for the chosen step count down. With a countdown of 2 the first such call leaves 1
// and passes, and the second reaches 0 and fails. Later calls go below 0, so the fault does not
// come again until the countdown is set anew.
bool CountedFault(const char* step) {
    if (faultStep != step) return false;
    return --faultCountdown == 0;
}

TEST_F(SaveFiles, WriteInterruptedAtAnyStepKeepsTheOldFile) {
    // The old file holds the start values and the new data the filled records, so the two can't be
    // mistaken for each other.
    gametest::ResetProgress();
    ASSERT_TRUE(Game::WriteSaveFile());
    const std::string old = ReadText("save.dat");
    FillRecords();
    char expectedNew[Game::SaveFileCapacity];
    size_t newSize = Game::FormatSave(expectedNew, sizeof expectedNew);
    ASSERT_GT(newSize, 0u);
    // Rounded up, so that a last piece that is not full counts too: 130 bytes in pieces of 64
    // would give (130 + 63) / 64 = 3.
    size_t pieces = (newSize + Game::SafeWritePiece - 1) / Game::SafeWritePiece;

    struct Point {
        std::string step;
        int nth;
    };
    std::vector<Point> points = {{"sync", 1}, {"close", 1}, {"check", 1}, {"rename", 1}};
    // Each piece is a write step of its own, so every one of them is made to fail in turn.
    for (size_t n = 1; n <= pieces; ++n) points.push_back({"write", (int)n});
    Game::writeFault = CountedFault;
    for (const Point& p : points) {
        faultStep = p.step;
        faultCountdown = p.nth;
        SCOPED_TRACE(p.step + " " + std::to_string(p.nth));
        EXPECT_FALSE(Game::WriteSaveFile());
        EXPECT_EQ(old, ReadText("save.dat"));
        EXPECT_FALSE(gametest::Exists("save.dat.tmp"));
    }
    Game::writeFault = nullptr;
    // With the hook gone the same write succeeds, so none of the failed attempts left anything
    // that blocks a later one.
    ASSERT_TRUE(Game::WriteSaveFile());
    EXPECT_EQ(std::string(expectedNew, newSize), ReadText("save.dat"));
}

// The temporary file is changed on disk after it was written and before it
// is checked, as a lost or damaged write would leave it: the check reads
// the disk and refuses it, and the old file stays.
enum class Damage { CutByOne, CutToEmpty, OneByteChanged, OneByteMore };
Damage damage;
// Acts just before the check and returns false every time. The step itself therefore goes ahead,
// and it is the comparison with the data that has to refuse the file. A changed byte keeps the
// length the same, so comparing sizes alone would not find it.
bool DamageTemporaryFile(const char* step) {
    if (std::string(step) != "check") return false;
    std::string text = ReadText("save.dat.tmp");
    switch (damage) {
        case Damage::CutByOne: text.pop_back(); break;
        case Damage::CutToEmpty: text.clear(); break;
        case Damage::OneByteChanged: text[text.size() / 2] ^= 1; break;
        case Damage::OneByteMore: text += ' '; break;
    }
    WriteText("save.dat.tmp", text);
    return false;
}

TEST_F(SaveFiles, TemporaryFileUnlikeTheDataIsRefused) {
    // The old save is unlike anything the game would write, so it can't be confused with new data.
    WriteText("save.dat", "5 6 7");
    FillRecords();
    Game::writeFault = DamageTemporaryFile;
    for (Damage d : {Damage::CutByOne, Damage::CutToEmpty, Damage::OneByteChanged, Damage::OneByteMore}) {
        damage = d;
        SCOPED_TRACE((int)d);
        EXPECT_FALSE(Game::WriteSaveFile());
        EXPECT_EQ("5 6 7", ReadText("save.dat"));
        EXPECT_FALSE(gametest::Exists("save.dat.tmp"));
    }
}

// Where no temporary file can be made beside the save (here a folder holds
// its name, which stops the owner of every folder alike), the save is
// written over the old file in place.
TEST_F(SaveFiles, SaveWrittenInPlaceWhenNoTemporaryFileCanBeMade) {
    FillRecords();
    char bytes[Game::SaveFileCapacity];
    // FormatSave fills the buffer and returns its length before the string copies from it,
    // whichever argument is worked out first.
    const std::string expected(bytes, Game::FormatSave(bytes, sizeof bytes));
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* name;
        bool exists;
        std::string old;
    };
    // The filled save is 345 bytes long, so over 3000 old ones a write without a cut would leave a
    // tail of nines.
    const Case cases[] = {
        {"shorter old file", true, "5 6 7"},
        {"longer old file is cut", true, std::string(3000, '9')},
        {"no old file", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("save.dat");
        if (c.exists) WriteText("save.dat", c.old);
        // From the second case on the folder is already there, and making it again does nothing.
        std::filesystem::create_directory("save.dat.tmp");
        EXPECT_TRUE(Game::WriteSaveFile());
        EXPECT_EQ(expected, ReadText("save.dat"));
        // The folder is not the writer's own temporary file, so its clean-up must leave it
        // standing.
        EXPECT_TRUE(std::filesystem::is_directory("save.dat.tmp"));
    }

    // A folder that refuses new files; it holds back only other users than
    // the superuser, so this part runs only for them.
    if (geteuid() != 0) {
        // Now only the folder's permissions stand in the way of a temporary file. Read and execute
        // rights still let the existing save be opened and overwritten, but no new name can be
        // made.
        std::filesystem::remove("save.dat.tmp");
        WriteText("save.dat", "5 6 7");
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        bool written = Game::WriteSaveFile();
        std::string now = ReadText("save.dat");
        // The rights come back before anything is checked, so the scratch folder can be emptied
        // even when the test fails.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        EXPECT_TRUE(written);
        EXPECT_EQ(expected, now);
    }

    // Nothing can be written where the save's own name is a folder too.
    std::filesystem::remove("save.dat");
    std::filesystem::create_directory("save.dat");
    // Both ways are blocked now: the temporary name and the save's own name are folders. The part
    // above may have removed the first, so it is made again.
    std::filesystem::create_directory("save.dat.tmp");
    EXPECT_FALSE(Game::WriteSaveFile());
    EXPECT_TRUE(std::filesystem::is_directory("save.dat"));
}

TEST_F(SaveFiles, WriterKilledAtAnyMomentLeavesAReadableFile) {
    // A child writes the save over and over, alternating two contents; it is
    // killed at a different moment each round. The file must always be one
    // of the two contents in full.
    gametest::ResetProgress();
    // Both contents are formatted before the first fork, as the parent needs them to judge what
    // the child leaves behind.
    char a[Game::SaveFileCapacity], b[Game::SaveFileCapacity];
    size_t sizeA = Game::FormatSave(a, sizeof a);
    FillRecords();
    size_t sizeB = Game::FormatSave(b, sizeof b);
    gametest::ResetProgress();
    // A whole save exists before the first child starts; a kill before the child's first write
    // would otherwise leave no file to read.
    ASSERT_TRUE(Game::WriteSaveFile());
    const std::string first(a, sizeA), second(b, sizeB);
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            // The child never leaves this loop, so it can't fall through into the parent's part of
            // the test; only the kill ends it.
            for (int i = 0;; ++i) {
                if (i % 2) FillRecords();
                else gametest::ResetProgress();
                Game::WriteSaveFile();
            }
        }
        // The wait grows from 200 to 6050 microseconds over the 40 rounds, which moves the kill
        // across different points of the writing.
        usleep(200 + 150 * round);
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read, or it could still change it. Waiting
        // also clears up the ended process.
        waitpid(child, &status, 0);
        std::string now = ReadText("save.dat");
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
}

}  // namespace
