// The stage writer: stage sources parsed into cells and written in the
// stage-file layout, its refusals, and the fixture stage it built.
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

std::string Rows(const std::vector<std::string>& top, int count = 12) {
    std::string out;
    for (int r = 0; r < count; ++r) out += (r < (int)top.size() ? top[(size_t)r] : std::string()) + "\n";
    return out;
}

std::vector<long> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<long> out;
    long v;
    while (in >> v) out.push_back(v);
    return out;
}

}  // namespace

TEST(StageWriter, GridAndLegendBecomeTheNameHeaderAndTwelveRowsOf1400) {
    const std::string source = "# a comment\nname のはら\ncell . 0\ncell = 1 ground\ncell S 12000\ncell # 7003\nmap\n" +
                               Rows({"S.#", "", "=.=="}) ;
    StageSource s = ParseStageSource(source, Glyphs());
    EXPECT_EQ((std::vector<int>{25, 26, 39}), s.name);
    std::string text = StageFileText(s);
    EXPECT_EQ(0u, text.find("25 26 39 120\n"));
    std::vector<long> v = Numbers(text);
    ASSERT_EQ(4u + 16800u, v.size());
    auto cell = [&](int row, int col) { return v[4 + (size_t)row * 1400 + (size_t)col]; };
    EXPECT_EQ(12000, cell(0, 0));
    EXPECT_EQ(7003, cell(0, 2));
    EXPECT_EQ(0, cell(0, 3));  // a short row is filled with empty cells
    EXPECT_EQ(1, cell(2, 0));
    EXPECT_EQ(0, cell(2, 1));
    EXPECT_EQ(1, cell(2, 3));
    EXPECT_EQ(0, cell(11, 1399));
    // One line per row after the header.
    EXPECT_EQ(13, std::count(text.begin(), text.end(), '\n'));
}

TEST(StageWriter, WithoutANameTheFileStartsWithTheMap) {
    std::string text = StageFileText(ParseStageSource("cell x 13000\nmap\n" + Rows({"x"}), Glyphs()));
    std::vector<long> v = Numbers(text);
    ASSERT_EQ(16800u, v.size());
    EXPECT_EQ(13000, v[0]);
}

TEST(StageWriter, RefusesMalformedSources) {
    const std::string legend = "cell . 0\n";
    struct Case {
        const char* what;
        std::string source;
        const char* message;
    };
    const Case cases[] = {
        {"eleven rows", legend + "map\n" + Rows({}, 11), "12 rows"},
        {"a character not in the legend", legend + "map\n" + Rows({"..q"}), "'q'"},
        {"a row of 1401 cells", legend + "map\n" + Rows({std::string(1401, '.')}), "1400"},
        {"text after the rows", legend + "map\n" + Rows({}) + "...\n", "after the 12 rows"},
        {"a character listed twice", legend + "cell . 1\nmap\n" + Rows({}), "twice"},
        {"a value with a hundreds digit", "cell . 150\nmap\n" + Rows({}), "150"},
        {"an object code with no meaning", "cell . 135000\nmap\n" + Rows({}), "135000"},
        {"a negative value", "cell . -1\nmap\n" + Rows({}), "-1"},
        {"a name of nine glyphs", "name ののののののののの\n" + legend + "map\n" + Rows({}), "1 to 8"},
        {"a name character without a glyph", "name のA\n" + legend + "map\n" + Rows({}), "\"A\""},
        {"an unknown line", "size 3\n" + legend + "map\n" + Rows({}), "size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseStageSource(c.source, Glyphs());
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message)) << e.what();
            EXPECT_EQ(0u, std::string(e.what()).find("line ")) << e.what();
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
