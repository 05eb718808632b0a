// Whole-state snapshots of a stage: after a restore the frames that follow
// are the frames that followed the save, however the game was played in
// between, on a stage with moving objects, devices with timers, a pause
// and the goal with its result.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/OvRecord.h"
#include "game/StageMap.h"
#include "game/stage/Scene.h"
#include "game/stage/Snapshot.h"
#include "platform/dinput8/dinput8.h"
#include "tests/support/scratch_dir.h"
#include "tools/replay/Runner.h"

namespace {

// FNV-1a over the bytes of a value.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
};

// What a frame did: the stage's state at its end and every draw it made.
uint64_t FrameDigest(uint64_t draws) {
    Digest d;
    d.Add(&playState, sizeof playState);
    d.Add(Stage::stageMap, sizeof Stage::stageMap);
    d.Add(Stage::cellTimers, sizeof Stage::cellTimers);
    d.Add(Stage::stageObjects, sizeof Stage::stageObjects);
    d.Add(Stage::stageCoins, sizeof Stage::stageCoins);
    d.Add(Stage::stageItems, sizeof Stage::stageItems);
    d.Add(&draws, sizeof draws);
    return d.h;
}

// Plays `prefix` frames, saves, then runs the branches one after another,
// each from the saved state; keeps each branch's frame digests.
class Branches : public replay::Player {
public:
    using Keys = std::map<int, int>;  // frame of the branch (from 1) -> DIK code
    Branches(int prefix, std::vector<Keys> branches, int length)
        : prefix(prefix), branches(std::move(branches)), length(length), digests(this->branches.size()) {}

    bool Next(int, replay::FrameInput* next) override {
        if (frame > prefix) {
            digests[branch].push_back(FrameDigest(draws));
            paused = paused || playState.paused != 0;
            for (int i = 0; i < 2; ++i)
                moved = moved || Stage::stageObjects[i].x != objectsAtSave[i].x ||
                        Stage::stageObjects[i].y != objectsAtSave[i].y;
        }
        draws = 1469598103934665603ull;
        if (frame == prefix) {
            Stage::SaveStage(&saved);
            std::memcpy(objectsAtSave, Stage::stageObjects, sizeof objectsAtSave);
        }
        if (frame == prefix + length) {
            if (++branch == branches.size()) return false;
            Stage::RestoreStage(saved);
            frame = prefix;
        }
        ++frame;
        *next = replay::FrameInput();
        if (frame > prefix) {
            auto it = branches[branch].find(frame - prefix);
            if (it != branches[branch].end()) next->keys.push_back(it->second);
        }
        return true;
    }

    static void Listen(const OvRecord::Event& e, void* self) {
        Digest d;
        d.h = static_cast<Branches*>(self)->draws;
        d.Add(&e.kind, sizeof e.kind);
        d.Add(&e.slot, sizeof e.slot);
        if (e.hasSource) d.Add(e.src, sizeof e.src);
        if (e.hasDestination) d.Add(e.dst, sizeof e.dst);
        d.Add(&e.colour, sizeof e.colour);
        d.Add(&e.angle, sizeof e.angle);
        d.Add(&e.mode, sizeof e.mode);
        static_cast<Branches*>(self)->draws = d.h;
    }

    int prefix;
    std::vector<Keys> branches;
    int length;
    std::vector<std::vector<uint64_t>> digests;
    bool paused = false, moved = false;

private:
    Stage::StageSnapshot saved;
    size_t branch = 0;
    int frame = 0;
    Stage::StageObject objectsAtSave[2] = {};  // the crusher and the walker
    uint64_t draws = 0;
};

// A floor with a conveyor, a crumbling block, a checkpoint, coins and an
// item on the way, a walker and a crusher, a gate, and the goal.
std::string FixtureStage() {
    std::map<std::pair<int, int>, int> cells = {
        {{6, 9}, 19000}, {{7, 9}, 19000}, {{10, 10}, 40000}, {{12, 9}, 3000}, {{8, 9}, 7000},
        {{9, 8}, 9000},   {{11, 9}, 11000}, {{15, 9}, 121000}, {{22, 0}, 133000}, {{18, 9}, 46000},
        {{30, 9}, 5000}};
    std::string out = "120\n";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 1400; ++c) {
            int v = r >= 10 ? 2 : 0;
            if (r == 9 && c == 3) v = 12000;
            auto it = cells.find({c, r});
            if (it != cells.end()) v = it->second;
            out += std::to_string(v) + " ";
        }
        out += "\n";
    }
    return out;
}

}  // namespace

TEST(StageSnapshot, FramesAfterARestoreAreTheFramesAfterTheSave) {
    const std::string dir = testsupport::MakeScratchDir("ov-snapshot-test");
    ASSERT_FALSE(dir.empty());
    const std::string stagePath = dir + "/fixture.dat";
    {
        FILE* f = std::fopen(stagePath.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        const std::string text = FixtureStage();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // A roll and three moves through the devices and objects, a pause
    // opened and closed, then more moves towards the goal; in between, a
    // branch that only jumps.
    const Branches::Keys played = {{1, DIK_DOWN},    {3, DIK_RIGHT}, {5, DIK_RIGHT},  {7, DIK_RIGHT},
                                   {150, DIK_ESCAPE}, {175, DIK_DOWN}, {190, DIK_ESCAPE}, {300, DIK_RIGHT},
                                   {302, DIK_RIGHT}, {304, DIK_RIGHT}, {306, DIK_RIGHT}, {500, DIK_RIGHT},
                                   {502, DIK_RIGHT}, {504, DIK_RIGHT}, {506, DIK_RIGHT}};
    const Branches::Keys jumps = {{1, DIK_UP}, {3, DIK_UP}, {5, DIK_UP}, {200, DIK_UP}, {202, DIK_UP}};
    Branches b(60, {played, jumps, played}, 900);

    replay::Options o;
    o.dataDir = OV_DATA_DIR;
    o.stageFile = stagePath;
    o.pixels = false;
    OvRecord::SetListener(&Branches::Listen, &b);
    replay::Run(o, &b);
    OvRecord::SetListener(nullptr, nullptr);

    ASSERT_EQ(3u, b.digests.size());
    ASSERT_EQ(900u, b.digests[0].size());
    ASSERT_EQ(900u, b.digests[2].size());
    EXPECT_TRUE(b.paused) << "the branch pauses";
    EXPECT_TRUE(b.moved) << "the objects move";
    EXPECT_NE(b.digests[0], b.digests[1]) << "the jumping branch plays differently";
    for (size_t i = 0; i < 900; ++i) ASSERT_EQ(b.digests[0][i], b.digests[2][i]) << "frame " << i + 1 << " after the save";
}
