/*
 * Gives each game test an empty working directory of its own, reads and writes whole files in it
 * byte for byte, and puts the game's global progress and pad settings back to fixed start values.
 */
#include "tests/game/GameTestUtil.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Game.h"
#include "game/SaveFiles.h"
#include "tests/support/scratch_dir.h"

namespace gametest {

void ScratchDir::SetUp() {
    previous = std::filesystem::current_path().string();
    dir = testsupport::MakeScratchDir("ov-game-test");
    ASSERT_FALSE(dir.empty());
    std::filesystem::current_path(dir);
}

void ScratchDir::TearDown() {
    // The process leaves the scratch folder before deleting it. The error_code overload keeps a
    // failed delete from throwing out of the teardown.
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void WriteText(const std::string& path, const std::string& content) {
    std::filesystem::path p(path);
    // A bare name such as "save.dat" has an empty parent path, so no folder is created for it;
    // "mains/1-1.dat" gets its "mains" folder first.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

void ResetProgress() {
    using namespace Game;
    currentScene = -1;
    nextScene = SceneTitle;
    lives = 100;
    coins = 0;
    world = 1;
    maxWorld = 1;
    stage = 1;
    highestWorld = 0;
    for (int w = 0; w < WorldCount; ++w) {
        for (int s = 0; s < StagesPerWorld; ++s) {
            bestItems[w][s] = bestRank[w][s] = noCollectClear[w][s] = 0;
            for (int& g : stageNames[w][s]) g = 0;
        }
    }
    firstFrame = 1;
    padIndex = jumpButton = moveButton = rollButton = chargeButton = cancelButton = pauseButton = 0;
}

}  // namespace gametest
