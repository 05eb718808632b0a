/*
 * Checks how numbers and single characters are read from text held in memory and from an open
 * file. Most tests set up a reader, drain it with a loop that ends at the first failed read, and
 * compare the list with the expected one. The others step through the calls by hand to pin what a
 * failed read, a following character read and a rewind do to the reader.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "game/TextReader.h"
#include "tests/game/GameTestUtil.h"

namespace {

// Every number a reader gives before it stops.
std::vector<int> AllNumbers(Game::TextReader* r) {
    std::vector<int> out;
    int v = 0;
    while (Game::ReadNumber(r, &v)) out.push_back(v);
    return out;
}

std::vector<int> NumbersOf(const std::string& text) {
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    return AllNumbers(&r);
}

struct Case {
    const char* text;
    std::vector<int> numbers;
};

TEST(TextReader, ReadsAsPercentD) {
    const Case cases[] = {
        {"", {}},
        {"   \n\t ", {}},
        {"1 2 3", {1, 2, 3}},
        {"1\t2\r\n3\v4\f5\n\n", {1, 2, 3, 4, 5}},
        {"  -7 +8 -0", {-7, 8, 0}},
        {"007 0010", {7, 10}},
        {"12abc 5", {12}},     // reading stops at the first non-number
        {"1 - 2", {1}},        // a sign without digits is no number
        {"1 --5", {1}},        // and reading does not resume after it
        {"3x4", {3}},
        {"2147483647 -2147483648", {INT_MAX, INT_MIN}},
        {"2147483648 -2147483649", {INT_MAX, INT_MIN}},  // held at the 32-bit range
        {"99999999999999999999999999 -99999999999999999999 4", {INT_MAX, INT_MIN, 4}},
        {"\xff\x00 1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.numbers, NumbersOf(c.text)) << '"' << c.text << '"';
}

TEST(TextReader, FailedReadLeavesValueAndStops) {
    const std::string text = "5 z 6";
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    int v = 0;
    ASSERT_TRUE(Game::ReadNumber(&r, &v));
    EXPECT_EQ(5, v);
    // 42 occurs nowhere in the text, so finding it afterwards shows that the failed read wrote
    // nothing.
    v = 42;
    EXPECT_FALSE(Game::ReadNumber(&r, &v));
    EXPECT_EQ(42, v);
    // A second try must not skip the z and reach the 6.
    EXPECT_FALSE(Game::ReadNumber(&r, &v));
    EXPECT_EQ(-1, Game::ReadCharacter(&r));
}

TEST(TextReader, CharacterAfterNumber) {
    const std::string text = "120\n7";
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    int v = 0;
    ASSERT_TRUE(Game::ReadNumber(&r, &v));
    // The number read ends at the newline without consuming it.
    EXPECT_EQ('\n', Game::ReadCharacter(&r));
    ASSERT_TRUE(Game::ReadNumber(&r, &v));
    EXPECT_EQ(7, v);
    EXPECT_EQ(-1, Game::ReadCharacter(&r));
}

TEST(TextReader, MemoryRewindStartsOver) {
    const std::string text = "1 2 x";
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    EXPECT_EQ((std::vector<int>{1, 2}), AllNumbers(&r));
    // The x has already stopped the reader, so the rewind must undo the stop as well as the
    // position.
    ASSERT_TRUE(Game::RewindReader(&r));
    EXPECT_EQ((std::vector<int>{1, 2}), AllNumbers(&r));
}

// Googletest does not let TEST and TEST_F share a suite name, so the file test has its own.
class TextReaderFile : public gametest::ScratchDir {};

TEST_F(TextReaderFile, NumbersAcrossBufferEdgesAndRewind) {
    // Enough numbers that several fall across the reader's buffer edges.
    std::string text;
    std::vector<int> expected;
    for (int i = 0; i < 3000; ++i) {
        // Values run from -50000 to at most 50002, so lengths and signs vary: i = 0 gives -50000,
        // i = 7 gives 5433.
        int v = (i * 7919) % 100003 - 50000;
        text += std::to_string(v) + (i % 13 == 0 ? "\n" : " ");
        expected.push_back(v);
    }
    gametest::WriteText("numbers.txt", text);
    std::FILE* f = std::fopen("numbers.txt", "r");
    ASSERT_NE(nullptr, f);
    Game::TextReader r;
    Game::ReaderFromFile(&r, f);
    EXPECT_EQ(expected, AllNumbers(&r));
    ASSERT_TRUE(Game::RewindReader(&r));
    int v = 0;
    ASSERT_TRUE(Game::ReadNumber(&r, &v));
    EXPECT_EQ(expected[0], v);
    // The test opened the file and closes it only after the reader's last use.
    std::fclose(f);
}

}  // namespace
