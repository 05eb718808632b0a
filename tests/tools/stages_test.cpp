// The stage writer: stage sources parsed into cells and written in the
// stage-file layout, its refusals with the file, line and column of the
// fault, and the fixture stage it built.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "art.h"
#include "inventory.h"
#include "stages.h"

using namespace db;

namespace {

const GlyphTable& Glyphs() {
    static GlyphTable g = ParseGlyphTable(ReadTextFile(std::string(OV_ASSETS_DIR) + "/stagename_glyphs.txt"));
    return g;
}

std::vector<long> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<long> out;
    long v;
    while (in >> v) out.push_back(v);
    return out;
}

// A small stage that keeps every rule: the name on line 1, the legend on
// lines 2 to 12, "map" on line 13 and row r on line 14 + r. The start
// stands on the floor in column 2; the goal fills column 6 from the top row
// down to the floor, under a roof on the top row to its left.
const char* const kHeader =
    "name のはら\n"
    "cell . 0\n"
    "cell = 4      ground, top\n"
    "cell # 2      ground, fill\n"
    "cell S 12000  start\n"
    "cell F 5000   goal flag\n"
    "cell | 6000   goal pole\n"
    "cell o 7000   coin\n"
    "cell i 11000  item\n"
    "cell w 121000 walker\n"
    "cell T 12     the transparent tile\n"
    "cell P 14004  pass-through over a tile\n";

std::vector<std::string> Rows() {
    std::vector<std::string> rows(12, "......|.");
    rows[0] = "######F.";
    rows[9] = "..S...|.";
    rows[10] = "========";
    rows[11] = "########";
    return rows;
}

std::string Source(const std::vector<std::string>& rows, const std::string& extraHeader = "") {
    std::string out = kHeader + extraHeader + "map\n";
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

// Rows with `n` more cells each: `fill` in row `row`, empty cells elsewhere.
std::vector<std::string> Widened(int n, int row, char fill) {
    std::vector<std::string> rows = Rows();
    for (int r = 0; r < 12; ++r) rows[(size_t)r] += std::string((size_t)n, r == row ? fill : '.');
    return rows;
}

std::vector<std::string> With(std::vector<std::string> rows, int row, int col, char c) {
    rows[(size_t)row][(size_t)col] = c;
    return rows;
}

}  // namespace

TEST(StageWriter, GridAndLegendBecomeTheNameHeaderAndTwelveRowsOf1400) {
    StageSource s = ParseStageSource("# a comment\n" + Source(With(Rows(), 9, 4, 'o')), Glyphs(), "t.txt");
    EXPECT_EQ((std::vector<int>{25, 26, 39}), s.name);
    EXPECT_EQ("のはら", s.nameText);
    std::string text = StageFileText(s);
    EXPECT_EQ(0u, text.find("25 26 39 120\n"));
    std::vector<long> v = Numbers(text);
    ASSERT_EQ(4u + 16800u, v.size());
    auto cell = [&](int row, int col) { return v[4 + (size_t)row * 1400 + (size_t)col]; };
    EXPECT_EQ(5000, cell(0, 6));
    EXPECT_EQ(6000, cell(5, 6));
    EXPECT_EQ(12000, cell(9, 2));
    EXPECT_EQ(7000, cell(9, 4));
    EXPECT_EQ(4, cell(10, 0));
    EXPECT_EQ(2, cell(11, 7));
    EXPECT_EQ(0, cell(9, 8));  // the columns past the grid are empty cells
    EXPECT_EQ(0, cell(11, 1399));
    // One line per row after the header.
    EXPECT_EQ(13, std::count(text.begin(), text.end(), '\n'));
}

TEST(StageWriter, WithoutANameTheFileStartsWithTheMap) {
    std::string source = Source(Rows());
    source.erase(0, source.find('\n') + 1);
    std::vector<long> v = Numbers(StageFileText(ParseStageSource(source, Glyphs(), "t.txt")));
    ASSERT_EQ(16800u, v.size());
    EXPECT_EQ(5000, v[6]);
}

// What the rules allow besides the plain fixture: a floor further down
// than the next row, a goal column over a pit (nothing to stand on, so
// nothing to jump from), a start over a pass-through cell with a floor
// below it, and the limits reached exactly.
TEST(StageWriter, AcceptsStagesThatKeepTheRules) {
    std::vector<std::string> pit = Rows();
    pit[10][6] = pit[11][6] = '|';
    std::vector<std::string> high = Rows();
    high[9][2] = '.';
    high[5][2] = 'S';
    const std::vector<std::string> cases[] = {
        Rows(), high, pit, With(Rows(), 10, 2, 'P'), Widened(200, 5, 'o'), Widened(10, 5, 'i'), Widened(500, 5, 'w'),
    };
    for (const auto& rows : cases) EXPECT_NO_THROW(ParseStageSource(Source(rows), Glyphs(), "t.txt")) << rows[5];
}

TEST(StageWriter, RefusesBadSourcesWithFileLineAndColumn) {
    std::vector<std::string> noGoal = Rows();
    for (std::string& r : noGoal) std::replace_if(r.begin(), r.end(), [](char c) { return c == 'F' || c == '|'; }, '.');
    std::vector<std::string> shortGoal = noGoal;  // stage 1-1's old goal: a flag on a one-cell pole
    shortGoal[8][6] = 'F';
    shortGoal[9][6] = '|';
    std::vector<std::string> gap = With(Rows(), 4, 6, '.');
    std::vector<std::string> floorless = With(With(Rows(), 10, 2, '.'), 11, 2, '.');
    std::vector<std::string> overPass = With(With(Rows(), 10, 2, 'P'), 11, 2, '.');
    std::vector<std::string> shorter = Rows(), longer = Rows(), eleven = Rows(), thirteen = Rows();
    shorter[4].pop_back();
    longer[4] += '.';
    eleven.pop_back();
    thirteen.push_back("........");
    std::vector<std::string> kana = Rows();
    kana[3] = "..の...|.";
    std::vector<std::string> wide(12, std::string(1401, '.'));
    const std::string named = std::string(kHeader).substr(std::string(kHeader).find('\n') + 1);

    struct Case {
        const char* what;
        std::string source;
        int line, column;
        const char* message;
    };
    const Case cases[] = {
        {"a character not in the legend", Source(With(Rows(), 9, 4, 'q')), 23, 5, "'q' is not in the legend"},
        {"a character counted in characters", Source(kana), 17, 3, "'の' is not in the legend"},
        {"no start", Source(With(Rows(), 9, 2, '.')), 13, 1, "no start"},
        {"a second start", Source(With(Rows(), 9, 4, 'S')), 23, 5, "a second start"},
        {"201 coins", Source(Widened(201, 5, 'o')), 19, 209, "more than 200 coin"},
        {"11 items", Source(Widened(11, 5, 'i')), 19, 19, "more than 10 items"},
        {"501 objects", Source(Widened(501, 5, 'w')), 19, 509, "more than 500 object"},
        {"a shorter row", Source(shorter), 18, 8, "rectangle: this row is shorter"},
        {"a longer row", Source(longer), 18, 9, "rectangle: this row is longer"},
        {"a row of 1401 cells", Source(wide), 14, 1401, "longer than 1400"},
        {"eleven rows", Source(eleven), 13, 1, "12 rows, found 11"},
        {"thirteen rows", Source(thirteen), 26, 1, "more than 12 rows"},
        {"a name of nine glyphs", "name ののののののののの\n" + named + "map\n", 1, 14, "at most 8 glyphs"},
        {"a name character without a glyph", "name のAの\n" + named + "map\n", 1, 7, "\"A\" has no glyph"},
        {"tile 12", Source(With(Rows(), 10, 3, 'T')), 24, 4, "tile 12 is solid but drawn transparent"},
        {"a start with no floor", Source(floorless), 23, 3, "no floor"},
        {"a start over a pass-through cell only", Source(overPass), 23, 3, "no floor"},
        {"a goal that does not reach the top row", Source(shortGoal), 14, 7, "jumped over"},
        {"a goal column with a gap", Source(gap), 18, 7, "jumped over"},
        {"no goal", Source(noGoal), 13, 1, "no goal"},
        {"a goal without a roof over its run-in", Source(With(Rows(), 0, 3, '.')), 14, 4, "from above the map"},
        {"a character listed twice", Source(Rows(), "cell . 1\n"), 13, 6, "listed twice"},
        {"a value with a hundreds digit", Source(Rows(), "cell x 150\n"), 13, 8, "150"},
        {"an object code with no meaning", Source(Rows(), "cell x 135000\n"), 13, 8, "135000"},
        {"a negative value", Source(Rows(), "cell x -1\n"), 13, 8, "-1"},
        {"an unknown line", Source(Rows(), "  size 3\n"), 13, 3, "unknown line \"size\""},
        {"a bad proof", Source(Rows(), "proof maybe\n"), 13, 7, "proof goal"},
        {"no map", std::string(kHeader), 12, 1, "no \"map\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseStageSource(c.source, Glyphs(), "stages/9-9.txt");
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            const std::string where = "stages/9-9.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
            EXPECT_EQ(0u, std::string(e.what()).find(where)) << e.what();
            EXPECT_NE(std::string::npos, e.message.find(c.message)) << e.what();
        }
    }
}

// The built fixture stage holds what a playable stage needs: one start on a
// floor, coins, items, a checkpoint, a spring and the goal.
TEST(StageWriter, BuiltFirstStageIsPlayable) {
    std::vector<long> v = Numbers(ReadTextFile(std::string(OV_DATA_DIR) + "/mains/1-1.dat"));
    ASSERT_GE(v.size(), 16800u);
    size_t header = 0;
    for (size_t i = 0; i < 9 && i < v.size(); ++i)
        if (v[i] == 120) {
            header = i + 1;
            break;
        }
    ASSERT_GT(header, 1u) << "a named stage";
    ASSERT_EQ(header + 16800, v.size());
    std::map<long, int> codes;
    int starts = 0;
    for (size_t i = 0; i < 16800; ++i) {
        long cell = v[header + i];
        ++codes[cell / 1000];
        if (cell / 1000 == 12) {
            ++starts;
            long below = v[header + i + 1400];
            EXPECT_NE(0, below % 100) << "the start stands on a tile";
        }
    }
    EXPECT_EQ(1, starts);
    for (int code : {3, 5, 7, 11, 13}) EXPECT_GT(codes[code], 0) << "object code " << code;
    EXPECT_GE(codes[11], 3) << "the quotas count on three items a stage";
}
