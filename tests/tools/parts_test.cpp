// The builder's parts on small inputs: the pack writer, the inventory and
// quota parsers, the margin rule and the PNG round trip.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "art.h"
#include "image.h"
#include "inventory.h"
#include "pack.h"
#include "quotas.h"

using namespace db;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Reads a little-endian number whatever the byte order of the machine. The top byte is widened to
// unsigned before the shift, because a value of 0x80 or more would otherwise run into the sign bit
// of an int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

TEST(PackWriter, LaysOutCountNamesSizesAndData) {
    std::vector<uint8_t> pack = WritePack({{"a.png", Bytes("xyz")}, {"bb.png", Bytes("")}, {"c.png", Bytes("12345")}});
    // The count takes 4 bytes, each item 32 for its name and 4 for its size, and the data 3 + 0 +
    // 5 = 8, which makes 120 in all.
    ASSERT_EQ(pack.size(), 4u + 36u * 3 + 8);
    EXPECT_EQ(U32(pack, 0), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&pack[4])), "a.png");
    for (size_t i = 4 + 5; i < 4 + 32; ++i) EXPECT_EQ(pack[i], 0) << i;  // NUL padded
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&pack[4 + 32])), "bb.png");
    // All the names come first and then all the sizes, not name and size in turn. Three names take
    // 96 bytes, so the sizes start at 4 + 96 = 100 and the data at 4 + 108 = 112.
    EXPECT_EQ(U32(pack, 4 + 96), 3u);
    EXPECT_EQ(U32(pack, 4 + 100), 0u);
    EXPECT_EQ(U32(pack, 4 + 104), 5u);
    // The data is joined without padding or separators. The empty item adds nothing, so the third
    // starts straight after the first.
    EXPECT_EQ(std::string(pack.begin() + 112, pack.end()), "xyz12345");
}

TEST(PackWriter, RoundTripsAndAllowsAFullNameField) {
    // A name of 32 characters leaves no room for a NUL, so the reader has to stop at the end of
    // the field and not search for a terminator.
    std::string full(32, 'n');
    std::vector<PackItem> in = {{full, Bytes("data")}, {"x", Bytes("more data")}};
    std::vector<PackItem> out = ReadPack(WritePack(in));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, full);
    EXPECT_EQ(out[0].data, Bytes("data"));
    EXPECT_EQ(out[1].name, "x");
    EXPECT_EQ(out[1].data, Bytes("more data"));
    EXPECT_TRUE(ReadPack(WritePack({})).empty());
}

TEST(PackWriter, RefusesNamesThatDoNotFit) {
    EXPECT_THROW(WritePack({{std::string(33, 'n'), {}}}), std::runtime_error);
    EXPECT_THROW(WritePack({{"", {}}}), std::runtime_error);
}

TEST(PackReader, RefusesDamagedPacks) {
    std::vector<uint8_t> good = WritePack({{"a.png", Bytes("abcdef")}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The table for one item ends at byte 40, so these 20 bytes stop inside the name.
    std::vector<uint8_t> shortTable(good.begin(), good.begin() + 20);
    std::vector<uint8_t> shortData(good.begin(), good.end() - 1);
    std::vector<uint8_t> trailing = good;
    // The sizes in the table must account for every byte up to the end, so even one spare byte is
    // refused.
    trailing.push_back(0);
    std::vector<uint8_t> negative = good;
    // Byte 3 is the top byte of the count, so this sets its highest bit, the sign when it is read
    // as a signed number.
    negative[3] = 0x80;
    std::vector<uint8_t> huge = good;
    // A count of 65535, whose table alone would need over 2 MB. It has to be refused by the length
    // of the file, before any entry is read.
    huge[0] = 0xFF;
    huge[1] = 0xFF;
    for (const Case& c : {Case{"empty", {}}, Case{"short table", shortTable}, Case{"short data", shortData},
                          Case{"trailing bytes", trailing}, Case{"negative count", negative}, Case{"count too large", huge}})
        EXPECT_THROW(ReadPack(c.bytes), std::runtime_error) << c.what;
}

TEST(InventoryParser, ExpandsGridsAndReadsFlags) {
    Inventory inv = ParseInventory(
        "pack p bin/p.ov\n"
        "image a.png size=100x50 slot=3 \"an image\"\n"
        "rect r 1 2 10 20 margin=lb shift=xy \"one\"\n"
        "grid g 0 30 10 10 cols=3 count=5 first=1 pitch=12x10 \"cell %d\"\n"
        "texel t 99 49 opaque \"fill\"\n");
    ASSERT_EQ(inv.packs.size(), 1u);
    EXPECT_EQ(inv.packs[0].file, "bin/p.ov");
    const ImageEntry& img = inv.Image("a.png");
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.slots, std::vector<int>{3});
    const Rect& r = img.R("r");
    EXPECT_EQ(r.margin, static_cast<unsigned>(SideLeft | SideBottom));
    EXPECT_TRUE(r.shiftX && r.shiftY);
    EXPECT_EQ(r.what, "one");
    // Cells are numbered from first, so cell 5 is the fifth one, at index 4. With 3 columns that
    // is column 1 of row 1, and the pitch of 12 x 10 puts it at 0 + 12 and 30 + 10. Its size stays
    // 10 x 10, so the pitch leaves a gap of 2 between columns.
    const Rect& g5 = img.R("g", 5);
    EXPECT_EQ(g5.x, 12);
    EXPECT_EQ(g5.y, 40);
    EXPECT_EQ(g5.what, "cell 5");
    // The last texel of a 100 x 50 image, just inside the limit that the "texel outside" case
    // below crosses.
    EXPECT_TRUE(img.IsNamedTexel(99, 49));
}

TEST(InventoryParser, RefusesMalformedLines) {
    // A valid start for most cases, so that only the line added to it can be at fault. Where the
    // pack or image line is itself the subject, the case brings its own.
    const std::string head = "pack p bin/p.ov\nimage a.png size=100x50 slot=3\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Several cases sit right at a limit. The shifted rectangle ends at column 100 and needs one
    // more for its second read. The long name has 32 characters, which WritePack would still take,
    // so the inventory is the stricter of the two. A padded cell one texel wide has no second
    // column for its first to repeat.
    const Case cases[] = {
        {"rect outside", head + "rect r 95 0 10 10\n"},
        {"shifted rect outside", head + "rect r 90 0 10 10 shift=x\n"},
        {"unknown flag", head + "rect r 0 0 10 10 shiny\n"},
        {"bad side", head + "rect r 0 0 10 10 margin=q\n"},
        {"duplicate id", head + "rect r 0 0 10 10\nrect r 0 0 5 5\n"},
        {"not a number", head + "rect r 0 0 1O 10\n"},
        {"opaque and clear", head + "rect r 0 0 10 10 opaque clear\n"},
        {"grid without count", head + "grid g 0 0 10 10 cols=2\n"},
        {"slot used twice", head + "image b.png size=10x10 slot=3\n"},
        {"slot out of range", "pack p bin/p.ov\nimage a.png size=10x10 slot=32\n"},
        {"image before pack", "image a.png size=10x10 slot=1\n"},
        {"rect before image", "pack p bin/p.ov\nrect r 0 0 1 1\n"},
        {"texel outside", head + "texel t 100 0 opaque\n"},
        {"name too long", "pack p bin/p.ov\nimage " + std::string(32, 'n') + " size=10x10 slot=1\n"},
        {"unterminated quote", head + "rect r 0 0 10 10 \"what\n"},
        {"empty pack", "pack p bin/p.ov\n"},
        {"padded cell too thin", head + "rect r 0 0 1 10 pad\n"},
        {"pad list outside the grid", head + "grid g 0 0 10 10 cols=2 count=2 first=1 pad=3\n"},
        {"pad range backwards", head + "grid g 0 0 10 10 cols=2 count=2 first=1 pad=2-1\n"},
    };
    for (const Case& c : cases) {
        // Written out instead of using EXPECT_THROW because the message matters as well: it must
        // mention a line, so that someone editing the inventory can find the mistake.
        try {
            ParseInventory(c.text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("line"), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(MarginRule, CoversRotationRingsAndShiftedLinesWithWrap) {
    Inventory inv = ParseInventory(
        "pack p bin/p.ov\n"
        "image a.png size=20x10 slot=0\n"
        "rect spin 0 0 4 4 margin=ltrb\n"
        "rect moved 10 2 3 2 shift=xy\n"
        "rect page 10 6 3 2 opaque shift=y\n"
        "texel keep 19 9 opaque\n");
    // The ring around spin lies in columns -1 and 4 and rows -1 and 4; in this 20 x 10 image the
    // -1 wraps to column 19 and row 9. The plain read of moved covers columns 10 to 12 and rows 2
    // to 3, the shifted one columns 11 to 13 and rows 3 to 4, so only what the second adds has to
    // be clear.
    std::vector<TexelPos> m = MarginTexels(inv.Image("a.png"));
    auto has = [&](int x, int y) {
        for (const TexelPos& t : m)
            if (t.x == x && t.y == y) return true;
        return false;
    };
    EXPECT_TRUE(has(4, 0));    // right of the rotated sprite
    EXPECT_TRUE(has(0, 4));    // below it
    EXPECT_TRUE(has(19, 1));   // left of it, wrapped to the last column
    EXPECT_TRUE(has(1, 9));    // above it, wrapped to the last row
    EXPECT_FALSE(has(19, 9));  // the corner is a named texel
    EXPECT_TRUE(has(13, 3));   // the column the shifted read gains
    EXPECT_TRUE(has(11, 4));   // the row it gains
    EXPECT_FALSE(has(10, 4));  // not read by either build
    EXPECT_FALSE(has(10, 8));  // an opaque page gains no transparent line
}

TEST(PadRule, RepeatsTheEdgeIntoTheFirstLinesAndPastTheLastCell) {
    // Two padded 4 x 4 cells side by side, read one texel further on as well.
    Inventory inv = ParseInventory(
        "pack p bin/p.ov\n"
        "image a.png size=9x5 slot=0\n"
        "grid c 0 0 4 4 cols=2 count=2 first=1 shift=xy pad\n");
    const ImageEntry& img = inv.Image("a.png");
    EXPECT_TRUE(MarginTexels(img).empty());  // no clear line is asked of them
    // Two cells of 4 make 8 columns and 4 rows; the ninth column and fifth row are there for the
    // shifted read.
    Canvas cv(9, 5);
    // Only the inside of each cell is painted, and its first row and column are left for
    // ApplyInventoryRules to fill. Each column has its own red and each row its own green, so a
    // copy from the wrong texel shows.
    for (int y = 1; y < 4; ++y)
        for (int x : {1, 2, 3, 5, 6, 7}) cv.Set(x, y, {x / 8.0f, y / 4.0f, 0.5f, 1});
    ApplyInventoryRules(cv, img);
    auto colour = [&](int x, int y) {
        Col c = cv.Get(x, y);
        return std::vector<float>{c.r, c.g, c.b, c.a};
    };
    // The texel at x, y must have the colour of the one at fromX, fromY. The floats can be
    // compared exactly because they are copied, not computed.
    struct Case {
        int x, y, fromX, fromY;
    };
    const Case cases[] = {
        {0, 2, 1, 2}, {0, 0, 1, 1}, {2, 0, 2, 1},  // cell 1: first column, corner, first row
        {4, 3, 5, 3}, {6, 0, 6, 1},                // cell 2
        {8, 1, 7, 1}, {8, 3, 7, 3},                // past the last cell: its last column again
        {2, 4, 2, 3}, {6, 4, 6, 3}, {8, 4, 7, 3},  // below the row: its last row again
    };
    for (const Case& c : cases) EXPECT_EQ(colour(c.x, c.y), colour(c.fromX, c.fromY)) << c.x << "," << c.y;
    EXPECT_EQ(cv.Get(4, 2).a, 1.0f);  // cell 1's shifted read ends on cell 2's repeated edge
}

TEST(PadRule, AListPadsOnlyThoseCellsAndTheirNeighboursMayReadThem) {
    Inventory inv = ParseInventory(
        "pack p bin/p.ov\n"
        "image a.png size=13x5 slot=0\n"
        "grid c 0 0 4 4 cols=3 count=3 first=1 shift=xy pad=2\n");
    const ImageEntry& img = inv.Image("a.png");
    // The number in pad=2 is a cell's number as counted from first, not its index from zero.
    EXPECT_FALSE(img.R("c", 1).pad);
    EXPECT_TRUE(img.R("c", 2).pad);
    EXPECT_FALSE(img.R("c", 3).pad);
    // A set of plain positions, to look them up by coordinates whichever rectangle asked for them.
    std::set<std::pair<int, int>> m;
    for (const TexelPos& t : MarginTexels(img)) m.insert({t.x, t.y});
    EXPECT_FALSE(m.count({4, 2}));  // cell 1 ends on cell 2's first column, its picture
    EXPECT_TRUE(m.count({1, 4}));   // below cell 1: clear
    EXPECT_FALSE(m.count({5, 4}));  // below cell 2: padded, repeats its last row
    EXPECT_TRUE(m.count({12, 2}));  // right of cell 3: clear
}

TEST(QuotaParser, ReadsNineWorldsAndRefusesUnreachableQuotas) {
    std::string nine;
    // World w gets w + 5, so the quotas run from 6 to 14. With 3 items per stage the most a world
    // can ask for is 5 x 3 = 15, and all nine fit.
    for (int w = 1; w <= 9; ++w) nine += "quota " + std::to_string(w) + " " + std::to_string(w + 5) + "\n";
    Quotas q = ParseQuotas("items-per-stage 3\n" + nine);
    EXPECT_EQ(q.perWorld.front(), 6);
    EXPECT_EQ(q.perWorld.back(), 14);
    EXPECT_EQ(QuotaFileText(q), "6\n7\n8\n9\n10\n11\n12\n13\n14\n");
    struct Case {
        const char* what;
        std::string text;
    };
    // In the first case 2 items per stage lower the limit to 10, which the quotas from world 6 on
    // (11) exceed. Most of the others add one bad line to a full set, so that a missing world
    // can't be the reason for the refusal.
    const Case bad[] = {
        {"unreachable", "items-per-stage 2\n" + nine},
        {"missing world", "items-per-stage 3\nquota 1 4\n"},
        {"world twice", "items-per-stage 3\n" + nine + "quota 4 4\n"},
        {"world 10", "items-per-stage 3\n" + nine + "quota 10 4\n"},
        {"no items per stage", nine},
        {"garbage", "items-per-stage 3\n" + nine + "quota x 4\n"},
    };
    for (const Case& c : bad) EXPECT_THROW(ParseQuotas(c.text), std::runtime_error) << c.what;
}

TEST(Png, RoundTripsRgbaAndRefusesGarbage) {
    Image img(3, 2);
    // The 24 bytes run from 0 to 253 without repeating, so swapped channels, rows or columns would
    // show. Alpha varies too, which catches colours that are changed by their transparency on the
    // way.
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<uint8_t>(i * 11);
    std::vector<uint8_t> png = EncodePng(img);
    // The builder can only give the same packs again if the encoder adds nothing that changes from
    // run to run.
    EXPECT_EQ(png, EncodePng(img));  // same image, same bytes
    Image back;
    PngInfo info;
    std::string err;
    ASSERT_TRUE(DecodePng(png, back, info, err)) << err;
    EXPECT_EQ(info.bitDepth, 8);
    EXPECT_EQ(back.rgba, img.rgba);
    // The first half still starts with a valid PNG signature, so the decoder has to notice that
    // the data stops early.
    std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    EXPECT_FALSE(DecodePng(cut, back, info, err));
    EXPECT_FALSE(DecodePng(Bytes("not a png at all"), back, info, err));
}
