// The built game data, as the make step left it in the output folder:
// packs, images, sounds and the quota file against the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "image.h"
#include "art.h"
#include "inventory.h"
#include "pack.h"
#include "quotas.h"
#include "wav_reader.h"

using namespace db;
namespace fs = std::filesystem;

namespace {

const std::string kData = OV_DATA_DIR;
const std::string kAssets = OV_ASSETS_DIR;

// Parsed on first use and then shared by the tests. A parse error is thrown inside the test that
// asks for the inventory, not while the program starts, and the next call tries again.
const Inventory& Inv() {
    static Inventory inv = LoadInventory(kAssets + "/inventory.txt");
    return inv;
}

const std::vector<SoundEntry>& Sounds() {
    static std::vector<SoundEntry> s = LoadSoundList(kAssets + "/sounds.txt");
    return s;
}

// Every image of every pack, decoded once.
struct Decoded {
    PngInfo info;
    Image img;
};

// Goes from the pack list through ReadPack and DecodePng to a map keyed by the image's name alone,
// without its pack. An image that can't be decoded throws, so every test that needs the map fails
// with that image's name; the map is never left half filled.
const std::map<std::string, Decoded>& Images() {
    static std::map<std::string, Decoded> all = [] {
        std::map<std::string, Decoded> m;
        for (const PackEntry& p : Inv().packs) {
            std::vector<PackItem> items = ReadPack(ReadBinaryFile(kData + "/" + p.file));
            for (const PackItem& it : items) {
                Decoded d;
                std::string err;
                if (!DecodePng(it.data, d.img, d.info, err)) throw std::runtime_error(it.name + ": " + err);
                m[it.name] = d;
            }
        }
        return m;
    }();
    return all;
}

}  // namespace

TEST(GameData, EveryPackHoldsExactlyItsImagesInOrder) {
    std::set<std::string> files;
    for (const PackEntry& p : Inv().packs) files.insert(p.file);
    // The four paths are spelled out here instead of being taken from the inventory, so renaming a
    // pack there fails this test.
    EXPECT_EQ(files, (std::set<std::string>{"bin/bg.ov", "bin/map.ov", "bin/player.ov", "bin/other.ov"}));
    for (const PackEntry& p : Inv().packs) {
        std::vector<PackItem> items = ReadPack(ReadBinaryFile(kData + "/" + p.file));
        std::vector<std::string> names;
        for (const PackItem& it : items) names.push_back(it.name);
        // The vectors are compared element by element, so a missing, extra or misplaced image
        // fails.
        EXPECT_EQ(names, p.images) << p.file;
    }
}

TEST(GameData, TextureSlotsZeroToTwentyNineEachHaveOneImage) {
    std::map<int, std::string> bySlot;
    for (const ImageEntry& e : Inv().images)
        for (int s : e.slots) bySlot[s] = e.file;
    for (int s = 0; s <= 29; ++s) EXPECT_TRUE(bySlot.count(s)) << "slot " << s;
    // With slots 0 to 29 all found above, a size of 30 means that no image claims a slot outside
    // that range. The size must be checked before the lookups below, because operator[] adds an
    // entry for a missing key.
    EXPECT_EQ(bySlot.size(), 30u);
    EXPECT_EQ(bySlot[0], "sorvane.png");
    EXPECT_EQ(bySlot[19], "stagebg.png");
    EXPECT_EQ(bySlot[29], "ending.png");
}

TEST(GameData, EveryImageIsAn8BitRgbaPngOfItsInventorySize) {
    for (const ImageEntry& e : Inv().images) {
        auto it = Images().find(e.file);
        ASSERT_NE(it, Images().end()) << e.file;
        const Decoded& d = it->second;
        EXPECT_EQ(d.info.width, e.width) << e.file;
        EXPECT_EQ(d.info.height, e.height) << e.file;
        EXPECT_EQ(d.info.bitDepth, 8) << e.file;
        EXPECT_EQ(d.info.colorType, 6) << e.file;  // RGBA
        EXPECT_FALSE(d.info.interlaced) << e.file;
    }
}

TEST(GameData, EveryRectangleAndItsShiftedReadLieInsideItsImage) {
    for (const ImageEntry& e : Inv().images) {
        const Decoded& d = Images().at(e.file);
        for (const Rect& r : e.rects) {
            // A rectangle may also be read one texel further right or down, which moves its far
            // edge by one. At x = 90 and w = 10 it fits an image 100 wide, but with shiftX it
            // needs 101.
            int sx = r.shiftX ? 1 : 0, sy = r.shiftY ? 1 : 0;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w + sx <= d.img.width &&
                        r.y + r.h + sy <= d.img.height)
                << e.file << " " << r.id;
        }
        for (const Texel& t : e.texels)
            EXPECT_TRUE(t.x < d.img.width && t.y < d.img.height) << e.file << " " << t.id;
    }
}

TEST(GameData, OpaqueTexelsAndRectanglesAreOpaqueAndClearOnesEmpty) {
    for (const ImageEntry& e : Inv().images) {
        const Image& img = Images().at(e.file).img;
        for (const Texel& t : e.texels) EXPECT_EQ(img.Alpha(t.x, t.y), 255) << e.file << " " << t.id;
        for (const Rect& r : e.rects) {
            if (!r.opaque && !r.clear) continue;
            // Both reads: the plain one and the one a texel further on.
            int x1 = r.x + r.w + (r.shiftX ? 1 : 0), y1 = r.y + r.h + (r.shiftY ? 1 : 0);
            // Bad texels are counted and reported once per rectangle, so a wrong picture gives one
            // message and not thousands.
            int wrong = 0;
            for (int y = r.y; y < y1; ++y)
                for (int x = r.x; x < x1; ++x) wrong += r.opaque ? img.Alpha(x, y) != 255 : img.Alpha(x, y) != 0;
            EXPECT_EQ(wrong, 0) << e.file << " " << r.id;
        }
    }
}

TEST(GameData, TheFillTexelsAreTheOnesTheirNeighboursRepeat) {
    const ImageEntry& e = Inv().Image("sorvane.png");
    const Image& img = Images().at("sorvane.png").img;
    // Looks up two texels by id and compares their four RGBA bytes. The ASSERT leaves only this
    // lambda, so after a missing id the remaining pairs are still compared.
    auto same = [&](const char* a, const char* b) {
        const Texel *ta = nullptr, *tb = nullptr;
        for (const Texel& t : e.texels) {
            if (t.id == a) ta = &t;
            if (t.id == b) tb = &t;
        }
        ASSERT_TRUE(ta && tb);
        EXPECT_TRUE(std::equal(img.At(ta->x, ta->y), img.At(ta->x, ta->y) + 4, img.At(tb->x, tb->y))) << a << " " << b;
    };
    same("tint", "tint_guard");
    same("fill", "fill_guard_r");
    same("fill", "fill_guard_b");
}

TEST(GameData, MarginsAreTransparent) {
    for (const ImageEntry& e : Inv().images) {
        const Image& img = Images().at(e.file).img;
        int wrong = 0;
        std::string first;
        // MarginTexels works out from the inventory entry alone which texels must stay clear; this
        // test holds the built image to that list. Only the first offender is named, with its
        // rectangle, and the rest are counted.
        for (const TexelPos& t : MarginTexels(e))
            if (img.Alpha(t.x, t.y) != 0) {
                if (wrong++ == 0) first = t.rect->id + " at " + std::to_string(t.x) + "," + std::to_string(t.y);
            }
        EXPECT_EQ(wrong, 0) << e.file << ": first " << first;
    }
}

TEST(GameData, PaddedCellsRepeatTheirEdgeInBothReads) {
    for (const ImageEntry& e : Inv().images) {
        const Image& img = Images().at(e.file).img;
        auto same = [&](int ax, int ay, int bx, int by) {
            return std::equal(img.At(ax, ay), img.At(ax, ay) + 4, img.At(bx, by));
        };
        // Tells whether a line just past a cell belongs to another rectangle. If it does, the
        // shifted read ends on that neighbour's picture and there is no repeated edge to look for.
        auto inSomeRect = [&](int x, int y) {
            for (const Rect& p : e.rects)
                if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) return true;
            return false;
        };
        for (const Rect& r : e.rects) {
            if (!r.pad) continue;
            int wrong = 0;
            // The plain read starts on the first column and row.
            for (int y = r.y; y < r.y + r.h; ++y) wrong += !same(r.x, y, r.x + 1, y);
            for (int x = r.x; x < r.x + r.w; ++x) wrong += !same(x, r.y, x, r.y + 1);
            // The shifted read ends one line past the cell: on the next cell's
            // first line, or past the last cell on a repeat of this one's.
            int sx = r.shiftX ? 1 : 0, sy = r.shiftY ? 1 : 0, gx = r.x + r.w, gy = r.y + r.h;
            // The probe sits one row down, at r.y + 1, to ask about the cell beside this one. The
            // loop starts at r.y + sy because a read that is also shifted down skips the first
            // row.
            if (sx && !inSomeRect(gx, r.y + 1))
                for (int y = r.y + sy; y < gy; ++y) wrong += !same(gx, y, gx - 1, y);
            if (sy && !inSomeRect(r.x + 1, gy))
                for (int x = r.x + sx; x < gx; ++x) wrong += !same(x, gy, x, gy - 1);
            EXPECT_EQ(wrong, 0) << e.file << " " << r.id;
        }
    }
}

namespace {

// The edges are half-open, so rectangles that merely touch do not overlap: with a covering columns
// 0 to 9 and b starting at 10, the test 10 < 10 fails.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Where ink crosses the edge between two rectangles that lie side by side:
// a visible texel on a's edge line next to (or diagonally next to) a visible
// texel on b's edge line. Pictures kept inside their own rectangles leave a
// clear line between them, so ink across an edge is a drawing that runs
// over into its neighbour. Returns the first such texel of b, or "".
std::string InkAcross(const Image& img, const Rect& a, const Rect& b) {
    constexpr int kVisible = 32;  // alpha from which a texel shows on screen
    int ax, bx, ay, by;           // a's and b's edge lines (column or row)
    bool column = true;
    // Each branch picks the last line of one rectangle and the first line of the other. With a at
    // x = 0, w = 10 and b at x = 10, ax is 9 and bx is 10. Only the pair that fits the value of
    // column is set, and only that pair is read below.
    if (a.x + a.w == b.x) ax = b.x - 1, bx = b.x;
    else if (b.x + b.w == a.x) ax = a.x, bx = a.x - 1;
    else if (a.y + a.h == b.y) ay = b.y - 1, by = b.y, column = false;
    else if (b.y + b.h == a.y) ay = a.y, by = a.y - 1, column = false;
    else return "";
    // The stretch of the edge that both rectangles share. Two rectangles can line up on one axis
    // and still lie apart on the other; then lo is not below hi, the loop does not run and the
    // answer is "".
    int lo = column ? std::max(a.y, b.y) : std::max(a.x, b.x);
    int hi = column ? std::min(a.y + a.h, b.y + b.h) : std::min(a.x + a.w, b.x + b.w);
    for (int k = lo; k < hi; ++k)
        for (int d = -1; d <= 1; ++d) {
            int j = k + d;
            if (j < lo || j >= hi) continue;
            bool across = column ? img.Alpha(ax, j) >= kVisible && img.Alpha(bx, k) >= kVisible
                                 : img.Alpha(j, ay) >= kVisible && img.Alpha(k, by) >= kVisible;
            if (across) return column ? std::to_string(bx) + "," + std::to_string(k) : std::to_string(k) + "," + std::to_string(by);
        }
    return "";
}

}  // namespace

TEST(GameData, NoDrawingRunsIntoTheRectangleBesideIt) {
    for (const ImageEntry& e : Inv().images) {
        const Image& img = Images().at(e.file).img;
        for (size_t i = 0; i < e.rects.size(); ++i)
            for (size_t j = i + 1; j < e.rects.size(); ++j) {
                const Rect &a = e.rects[i], &b = e.rects[j];
                // Pictures that fill their rectangles to the edge meet their
                // neighbours by design.
                if (Overlap(a, b) || a.opaque || b.opaque || a.pad || b.pad) continue;
                EXPECT_EQ(InkAcross(img, a, b), "") << e.file << ": ink across the edge of " << a.id << " and " << b.id;
            }
    }
}

TEST(GameData, SpritesAreNotBlank) {
    // Device codes that stay in a map and so are drawn: every one has a picture.
    std::set<std::string> devices;
    // The ids have the form that a grid gives its cells, a name and a number joined by #. In
    // map_1.png a rectangle whose id is not in this set is skipped below, so a new drawn code has
    // to be added here to be checked.
    for (int c : {1, 2, 3, 4, 5, 6, 10, 61, 62, 63, 64}) devices.insert("code#" + std::to_string(c));
    for (int c = 13; c <= 51; ++c) devices.insert("code#" + std::to_string(c));
    for (const ImageEntry& e : Inv().images) {
        const Image& img = Images().at(e.file).img;
        for (const Rect& r : e.rects) {
            bool inClear = false;
            // A rectangle that starts at the same corner as a clear one is meant to be empty, and
            // another test already holds it to that.
            for (const Rect& c : e.rects) inClear |= c.clear && c.x == r.x && c.y == r.y;
            // Codes the map scan removes have no picture; the rank-5 mark is kept empty.
            if (inClear || r.id == "rank5" || (e.file == "map_1.png" && !devices.count(r.id))) continue;
            // Drawn means a real share of inked texels, not a stray edge: the
            // sparsest picture, the middle dot of the name glyphs, inks 3 %.
            int ink = 0;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ink += img.Alpha(x, y) > 128;
            // Multiplying by 50 asks for at least 2 % without fractions. A 16 x 16 cell has 256
            // texels, so 6 inked ones pass (300) and 5 do not (250).
            EXPECT_GE(ink * 50, r.w * r.h) << e.file << " " << r.id << ": " << ink << " inked texels";
        }
    }
}

TEST(GameData, SmallKanaAreSmallAndLowBesideTheirFullSizeKana) {
    const ImageEntry& e = Inv().Image("stagename.png");
    const Image& img = Images().at("stagename.png").img;
    GlyphTable table = ParseGlyphTable(ReadTextFile(kAssets + "/stagename_glyphs.txt"));
    // Searches the glyph table backwards, from character to code. It returns 0 for a character
    // that is not there, which the ASSERT in the loop below relies on.
    auto codeOf = [&](const std::string& ch) {
        for (const auto& [code, text] : table.glyphs)
            if (text == ch) return code;
        return 0;
    };
    struct Ink {
        // An empty box starts inside out, with its minimum far above its maximum. The first inked
        // texel sets both, and if there is none y1 stays below y0, which is how the ASSERTs below
        // notice a blank glyph.
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    };
    auto inkOf = [&](int code) {
        const Rect& r = e.R("glyph", code);
        Ink k;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (img.Alpha(x, y) >= 128) {
                    // Measured from the cell's own corner, so that boxes from different cells can
                    // be compared.
                    k.x0 = std::min(k.x0, x - r.x), k.x1 = std::max(k.x1, x - r.x);
                    k.y0 = std::min(k.y0, y - r.y), k.y1 = std::max(k.y1, y - r.y);
                }
        return k;
    };
    const std::pair<const char*, const char*> pairs[] = {{"ぁ", "あ"}, {"ぃ", "い"}, {"ぅ", "う"}, {"ぇ", "え"}, {"ぉ", "お"},
                                                         {"っ", "つ"}, {"ゃ", "や"}, {"ゅ", "ゆ"}, {"ょ", "よ"}};
    for (const auto& [small, full] : pairs) {
        int sc = codeOf(small), fc = codeOf(full);
        ASSERT_TRUE(sc && fc) << small << " " << full;
        Ink s = inkOf(sc), f = inkOf(fc);
        ASSERT_GE(f.y1, f.y0) << full << " has no ink";
        ASSERT_GE(s.y1, s.y0) << small << " has no ink";
        int sh = s.y1 - s.y0 + 1, fh = f.y1 - f.y0 + 1;
        // At most 80 % of the full height, in whole numbers: beside a kana 20 texels high, the
        // small one may have 16.
        EXPECT_LE(sh * 10, fh * 8) << small << " is " << sh << " texels high beside " << fh;
        EXPECT_LE(s.x1 - s.x0, f.x1 - f.x0) << small << " is wider than " << full;
        // On the same line as the full-size kana, so its top sits lower.
        EXPECT_GE(s.y1, f.y1 - 1) << small;
        // The top must be lower by a fifth of the full height, rounded down: 4 texels for a height
        // of 24.
        EXPECT_GE(s.y0 - f.y0, fh / 5) << small;
    }
}

TEST(GameData, BackgroundsRepeatWithoutASeam) {
    for (const ImageEntry& e : Inv().images) {
        const Image& img = Images().at(e.file).img;
        for (const Rect& r : e.rects) {
            if (!r.tileX) continue;
            // The mean difference per colour channel between two columns, over the full height of
            // the rectangle. Alpha is left out.
            auto colDiff = [&](int a, int b) {
                double sum = 0;
                for (int y = r.y; y < r.y + r.h; ++y)
                    for (int k = 0; k < 3; ++k) sum += std::abs(img.At(a, y)[k] - img.At(b, y)[k]);
                return sum / (r.h * 3);
            };
            // The step from the last column back to the first is an ordinary
            // one: no sharper than 95 % of the steps between neighbouring
            // columns inside the picture (a few sharp outlines do not raise
            // the bar, as the sharpest edge would).
            std::vector<double> steps;
            for (int x = r.x; x + 1 < r.x + r.w; ++x) steps.push_back(colDiff(x, x + 1));
            // A picture 640 columns wide has 639 steps, so this is index 607. nth_element puts the
            // value that belongs there in place without sorting the rest; the iterator stays valid
            // because it only moves elements.
            auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 95 / 100);
            std::nth_element(steps.begin(), at, steps.end());
            EXPECT_LE(colDiff(r.x + r.w - 1, r.x), *at) << e.file;
        }
    }
}

TEST(GameData, SoundsAre16Bit44100PcmWithHeadroom) {
    std::set<int> slots;
    for (const SoundEntry& s : Sounds()) {
        WavData w;
        std::string why;
        ASSERT_TRUE(ReadWav(ReadBinaryFile(kData + "/" + s.file), w, why)) << s.file << ": " << why;
        int peak = 0;
        for (int16_t v : w.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // The limits are 19660, 60 % of full scale, and 1638, 5 % of it. Sounds that play together
        // are added up, so each has to stay well below the top.
        EXPECT_LT(peak, 32768 * 6 / 10) << s.file << " leaves too little headroom";
        EXPECT_GT(peak, 32768 / 20) << s.file << " is nearly silent";
        double seconds = static_cast<double>(w.Frames()) / w.rate;
        if (s.mode == PlayMode::Effect) EXPECT_LT(seconds, 3.0) << s.file;
        else EXPECT_GT(seconds, 2.0) << s.file;
        for (int slot : s.slots) slots.insert(slot);
    }
    // Slot 16 has no sound, and a file that claims it fails here just as a gap elsewhere does.
    std::set<int> expected;
    for (int i = 0; i <= 35; ++i)
        if (i != 16) expected.insert(i);
    EXPECT_EQ(slots, expected);
}

TEST(GameData, EffectsAreDistinct) {
    // Keyed by the whole content of the file, so emplace finds an earlier file with the same bytes
    // and gives its name for the message. The music is compared along with the effects.
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const SoundEntry& s : Sounds()) {
        auto bytes = ReadBinaryFile(kData + "/" + s.file);
        auto [it, fresh] = seen.emplace(bytes, s.file);
        EXPECT_TRUE(fresh) << s.file << " is the same as " << it->second;
    }
}

TEST(GameData, LoopingMusicHasNoSeamAndOnceMusicEndsInSilence) {
    for (const SoundEntry& s : Sounds()) {
        if (s.mode == PlayMode::Effect) continue;
        WavData w;
        std::string why;
        ASSERT_TRUE(ReadWav(ReadBinaryFile(kData + "/" + s.file), w, why)) << s.file;
        size_t n = w.Frames(), ch = static_cast<size_t>(w.channels);
        // Samples are interleaved, one per channel in each frame, so a frame's samples start at
        // frame * ch.
        auto at = [&](size_t frame, size_t c) { return static_cast<int>(w.samples[frame * ch + c]); };
        if (s.mode == PlayMode::Loop || s.mode == PlayMode::Both) {
            // The jump from the last frame to the first is an ordinary step.
            std::vector<int> steps;
            for (size_t i = 0; i + 1 < n; ++i)
                for (size_t c = 0; c < ch; ++c) steps.push_back(std::abs(at(i + 1, c) - at(i, c)));
            // The limit is the step that 99.9 % of all steps stay within. Four seconds of stereo
            // give 352798 steps and index 352445, which leaves 352 steps above it. Using the
            // largest step instead would let one sharp attack excuse an audible click at the seam.
            std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000), steps.end());
            int typicalMax = steps[steps.size() * 999 / 1000];
            for (size_t c = 0; c < ch; ++c)
                EXPECT_LE(std::abs(at(0, c) - at(n - 1, c)), typicalMax) << s.file << " channel " << c;
        }
        if (s.mode == PlayMode::Once || s.mode == PlayMode::Both) {
            int tail = 0;
            // The last 0.5 % of the file: for 10 seconds that is 2205 frames, or 50 ms. Its peak
            // must stay below 655, about 2 % of full scale.
            for (size_t i = n - n / 200; i < n; ++i)
                for (size_t c = 0; c < ch; ++c) tail = std::max(tail, std::abs(at(i, c)));
            EXPECT_LT(tail, 32768 / 50) << s.file << " does not end quietly";
        }
    }
}

TEST(GameData, QuotaFileHoldsNineReachableQuotas) {
    std::ifstream f(kData + "/data1.dat");
    ASSERT_TRUE(f) << "data1.dat missing";
    Quotas q = ParseQuotas(ReadTextFile(kAssets + "/quotas.txt"));
    std::vector<int> values;
    int v;
    while (f >> v) values.push_back(v);
    // The loop above also stops at text that is not a number. In that case the stream has failed
    // before its end, so this check tells a full read from a broken one.
    EXPECT_TRUE(f.eof());
    // Compared with the quotas parsed afresh from the assets, so a data file left over from older
    // quotas fails.
    EXPECT_EQ(values, q.perWorld);
    for (int x : values) {
        EXPECT_GE(x, 0);
        // A world can't ask for more than its stages hold: five times the items of one stage.
        EXPECT_LE(x, 5 * q.itemsPerStage);
    }
}

TEST(GameData, TheBuilderGivesTheSameBytesAgain) {
    // The process id keeps test runs at the same time out of each other's folder. The folder is
    // emptied first, because an earlier run that stopped at an ASSERT leaves its files behind.
    fs::path tmp = fs::temp_directory_path() / ("databuilder_again_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    // The paths are quoted because they may contain spaces. The builder's messages are discarded;
    // only its exit status counts.
    std::string cmd = std::string("\"") + OV_DATABUILDER + "\" --assets \"" + kAssets + "\" --out \"" + tmp.string() +
                      "\" 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::string> files = {"data1.dat"};
    for (const PackEntry& p : Inv().packs) files.push_back(p.file);
    for (const SoundEntry& s : Sounds()) files.push_back(s.file);
    // The stage files are in neither list above, so their names come from the folder that was
    // built.
    for (const fs::directory_entry& e : fs::directory_iterator(kData + "/mains"))
        files.push_back("mains/" + e.path().filename().string());
    ASSERT_GT(files.size(), 1u + Inv().packs.size() + Sounds().size()) << "the stage files are compared too";
    // EXPECT_TRUE on == rather than EXPECT_EQ, which would print the bytes of both files when they
    // differ.
    for (const std::string& f : files)
        EXPECT_TRUE(ReadBinaryFile(kData + "/" + f) == ReadBinaryFile((tmp / f).string())) << f;
    fs::remove_all(tmp);
}
