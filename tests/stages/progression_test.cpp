// The progression the kept scripts prove possible: in every world the item
// quota of "data1.dat" (which opens stage 6) is met by the items the scripts
// of stages 1 to 5 collect, and worlds 1 to 8 hold at least ten stages
// cleared with rank 1 and ten cleared with nothing collected (rank 5), the
// two counts that open world 9. While stage sources are still missing the
// figures are printed and the test is skipped, naming them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/stages/stage_replay.h"

namespace {

using stagetest::Replay;
using stagetest::StageId;

// Stage select asks for ten of each before it opens world 9.
constexpr int kPerfectStagesForWorld9 = 10;
constexpr int kNoCollectStagesForWorld9 = 10;

// The nine quotas as the game reads them: white-space separated integers.
std::vector<int> ReadQuotas() {
    std::ifstream in(std::string(OV_DATA_DIR) + "/data1.dat");
    std::vector<int> q;
    int v = 0;
    while ((int)q.size() < stagetest::kWorlds && in >> v) q.push_back(v);
    return q;
}

std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

TEST(StageProgression, QuotasAndRecordsOpenEveryWorld) {
    const std::vector<int> quotas = ReadQuotas();
    ASSERT_EQ((size_t)stagetest::kWorlds, quotas.size()) << "data1.dat does not hold nine quotas";

    std::vector<std::string> missingSources, missingScripts;
    std::vector<StageId> scripted;
    for (const StageId& s : stagetest::AllStages()) {
        if (!stagetest::HasSource(s)) missingSources.push_back(s.Name());
        else if (!stagetest::HasScript(s)) missingScripts.push_back(s.Name());
        else scripted.push_back(s);
    }

    const int parallel = (int)std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Replay> replays = stagetest::ReplayAll(scripted, parallel);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double summed = 0;
    for (const Replay& r : replays) summed += r.wallSeconds;
    std::cout << "replayed " << replays.size() << " kept scripts in " << wall << " s (" << summed
              << " s summed over the replays, " << parallel << " at a time)\n";

    // What each world's stages 1 to 5 collect, and the two counts of
    // worlds 1 to 8, from the scripts that clear their stages.
    std::vector<int> items(stagetest::kWorlds, 0);
    std::vector<std::vector<std::string>> notCleared(stagetest::kWorlds);
    int perfect = 0, noCollect = 0;
    for (const Replay& r : replays) {
        std::cout << r.Report() << "\n";
        const int w = r.id.world - 1;
        if (!r.LeftThroughResult()) {
            notCleared[w].push_back(r.id.Name());
            continue;
        }
        if (r.id.stage <= 5) items[w] += r.itemsGot;
        if (r.id.world <= 8 && r.rank == 1) ++perfect;
        if (r.id.world <= 8 && r.rank == 5) ++noCollect;
    }
    for (int w = 0; w < stagetest::kWorlds; ++w)
        std::cout << "world " << w + 1 << ": quota " << quotas[w] << ", stages 1 to 5 collect " << items[w] << "\n";
    std::cout << "worlds 1 to 8: " << perfect << " stages cleared with rank 1, " << noCollect
              << " with nothing collected\n";

    if (!missingSources.empty())
        GTEST_SKIP() << missingSources.size() << " stage sources not written yet: " << Join(missingSources);

    EXPECT_TRUE(missingScripts.empty()) << "stages without a kept key script: " << Join(missingScripts);
    for (int w = 0; w < stagetest::kWorlds; ++w) {
        EXPECT_LE(quotas[w], items[w]) << "world " << w + 1 << ": the quota " << quotas[w]
                                       << " is more than the kept scripts of stages 1 to 5 collect (" << items[w]
                                       << "); scripts that do not clear their stage: " << Join(notCleared[w]);
    }
    EXPECT_GE(perfect, kPerfectStagesForWorld9) << "too few stages of worlds 1 to 8 cleared with rank 1";
    EXPECT_GE(noCollect, kNoCollectStagesForWorld9) << "too few stages of worlds 1 to 8 cleared with nothing collected";
}

}  // namespace
