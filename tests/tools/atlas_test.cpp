// The stage atlas: the route read from a kept key script, the picture of a
// small stage with its marks and route where they belong, and the data
// builder's stage-only and atlas runs on a folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "atlas.h"
#include "atlas_marks.h"
#include "image.h"
#include "inventory.h"
#include "stages.h"

using namespace db;
namespace fs = std::filesystem;

namespace {

const GlyphTable& Glyphs() {
    static GlyphTable g = ParseGlyphTable(ReadTextFile(std::string(OV_ASSETS_DIR) + "/stagename_glyphs.txt"));
    return g;
}

// Eight columns: the start in column 2 of row 9, the goal in column 6 from
// the top row down to the floor under a roof on the top row to its left, a
// coin in the air (row 5, column 3).
std::string Stage(char startRowNine = 'S') {
    std::string rows;
    for (int r = 0; r < 12; ++r) {
        std::string row = r == 0 ? "######F." : r == 10 ? "========" : r == 11 ? "########" : "......|.";
        if (r == 9) row[2] = startRowNine;
        if (r == 5) row[3] = 'b';
        rows += row + "\n";
    }
    return "name のはら\ncell . 0\ncell = 4\ncell # 2\ncell S 12000\ncell F 5000\ncell | 6000\ncell b 9000\nmap\n" + rows;
}

const char* const kKeys =
    "# a kept key script\n"
    "# route 80,360 242,360\n"
    "10 DIK_RIGHT\n"
    "# route 242,100\n"
    "# routes are drawn over the map\n";

void ExpectColour(const Image& img, int x, int y, uint32_t rgb, const char* what) {
    const uint8_t* p = img.At(x, y);
    EXPECT_NEAR((rgb >> 16) & 0xFF, p[0], 2) << what << " at " << x << "," << y;
    EXPECT_NEAR((rgb >> 8) & 0xFF, p[1], 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(rgb & 0xFF, p[2], 2) << what << " at " << x << "," << y;
    EXPECT_EQ(255, p[3]) << what;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("atlas_test_" + std::to_string(::getpid()));
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

int RunBuilder(const std::string& args, const fs::path& errors) {
    const std::string cmd = std::string("\"") + OV_DATABUILDER + "\" " + args + " 2>\"" + errors.string() + "\"";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(StageAtlas, RouteComesFromTheRouteCommentsInOrder) {
    const std::vector<RoutePoint> route = ParseRoute(kKeys, "1-1.keys");
    ASSERT_EQ(3u, route.size());
    EXPECT_EQ(80, route[0].x);
    EXPECT_EQ(360, route[1].y);
    EXPECT_EQ(242, route[2].x);
    EXPECT_EQ(100, route[2].y);
    EXPECT_TRUE(ParseRoute("10 DIK_RIGHT\n# no route here\n", "k").empty());

    try {
        ParseRoute("# route -4,20 12,x\n", "k.keys");
        ADD_FAILURE() << "accepted";
    } catch (const SourceError& e) {
        EXPECT_EQ(0u, std::string(e.what()).find("k.keys:1:15: ")) << e.what();
    }
}

TEST(StageAtlas, StartGoalCoinAndRouteLandOnTheirCells) {
    const StageSource stage = ParseStageSource(Stage(), Glyphs(), "t.txt");
    EXPECT_EQ(8, UsedColumns(stage));
    const std::vector<RoutePoint> route = ParseRoute(kKeys, "t.keys");
    const Image img = DrawStageAtlas(stage, "1-1", route).ToImage();
    ASSERT_GE(img.width, 8 * kAtlasCell);
    ASSERT_GT(img.height, 12 * kAtlasCell);

    ExpectColour(img, 2 * 8 + 1, 9 * 8 + 1, atlas::kStart, "the start cell (column 2, row 9)");
    ExpectColour(img, 6 * 8 + 2, 0 * 8 + 2, atlas::kGoal, "the goal flag (column 6, row 0)");
    ExpectColour(img, 6 * 8 + 2, 5 * 8 + 2, atlas::kGoal, "the goal pole (column 6, row 5)");
    ExpectColour(img, 3 * 8 + 4, 5 * 8 + 4, 0x2962FF, "the blue coin (column 3, row 5)");
    ExpectColour(img, 1 * 8 + 4, 3 * 8 + 4, atlas::kSky, "an empty cell");
    ExpectColour(img, 8 * 8 + 4, 4, 0xFFFFFF, "past the last used column");
    // The route runs through the player's centre, (x + 20, y + 22) at a
    // fifth of the size: (20, 76.4), (52.4, 76.4), then up over the goal
    // pole to (52.4, 24.4).
    ExpectColour(img, 20, 76, atlas::kRoute, "the first route point");
    ExpectColour(img, 36, 76, atlas::kRoute, "the route between the first two points");
    ExpectColour(img, 52, 50, atlas::kRoute, "the route up to the third point, over the goal");
    ExpectColour(img, 36, 71, atlas::kSky, "beside the route");

    // No route: the start cell's centre shows the start, not the route.
    const Image bare = DrawStageAtlas(stage, "1-1", {}).ToImage();
    ExpectColour(bare, 20, 76, atlas::kStart, "the start without a route");
    EXPECT_TRUE(EncodePng(bare) == EncodePng(DrawStageAtlas(stage, "1-1", {}).ToImage())) << "the same bytes again";
}

// The builder on a folder of its own: --stages-only writes the stage files
// and nothing else, --atlas one picture per stage, and a fault in a source
// stops it with the source's position first on the error output.
TEST(StageAtlas, BuilderWritesStagesOnlyTheAtlasAndStopsAtAFault) {
    TempDir tmp;
    const fs::path assets = tmp.path / "assets", out = tmp.path / "out", errors = tmp.path / "errors.txt";
    fs::create_directories(assets / "stages");
    fs::copy_file(std::string(OV_ASSETS_DIR) + "/stagename_glyphs.txt", assets / "stagename_glyphs.txt");
    std::ofstream(assets / "stages" / "2-3.txt") << Stage();
    std::ofstream(assets / "stages" / "2-3.keys") << kKeys;

    ASSERT_EQ(0, RunBuilder("--assets \"" + assets.string() + "\" --out \"" + out.string() + "\" --stages-only", errors))
        << ReadTextFile(errors.string());
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(out))
        if (e.is_regular_file()) written.push_back(fs::relative(e.path(), out).string());
    EXPECT_EQ(std::vector<std::string>{"mains/2-3.dat"}, written);

    ASSERT_EQ(0, RunBuilder("--assets \"" + assets.string() + "\" --atlas \"" + (tmp.path / "atlas").string() + "\"",
                            errors))
        << ReadTextFile(errors.string());
    Image pic;
    PngInfo info;
    std::string error;
    ASSERT_TRUE(DecodePng(ReadBinaryFile((tmp.path / "atlas" / "2-3.png").string()), pic, info, error)) << error;
    ExpectColour(pic, 20, 76, atlas::kRoute, "the route of 2-3.keys");

    std::ofstream(assets / "stages" / "2-3.txt") << Stage('?');  // row 9 is line 19
    EXPECT_EQ(1, RunBuilder("--assets \"" + assets.string() + "\" --out \"" + out.string() + "\" --stages-only", errors));
    const std::string where = (assets / "stages" / "2-3.txt").string() + ":19:3: ";
    EXPECT_EQ(0u, ReadTextFile(errors.string()).find(where)) << ReadTextFile(errors.string());
}
