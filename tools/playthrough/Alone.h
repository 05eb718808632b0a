// Each stage played alone, as `ov_replay --stage W-S --keys W-S.keys` plays
// it, against the same stage inside the playthrough: frame by frame the
// play state, the objects and the sounds must be the same. Only what the
// playthrough carries from stage to stage may differ: the lives and the
// coin purse (and the extra life a full purse gives), and stage select's
// own state, and the result timer before the goal starts it. The playthrough's last frame of a stage, after its wait in
// the result, is compared on the outcome alone.
#pragma once

#include <string>
#include <vector>

#include "tools/playthrough/Composer.h"

namespace playthrough {

struct AloneCheck {
    std::string replay;                 // the ov_replay to run
    std::string dataDir;
    std::vector<std::string> keyFiles;  // the kept key script of each stage, in order
    std::string workDir;                // where the traces of the runs alone go
    int jobs = 1;                       // runs at once
};

// The first field in which two trace lines differ (the ignored ones left
// out), as "name": value (alone: value); "" when none does. With outcome,
// only the goal, rank, items, coins and deaths are compared.
std::string TraceDifference(const std::string& together, const std::string& alone, bool outcome);

// "" when every stage played as alone; otherwise what differs, naming the
// stage and the frame.
std::string CompareWithAlone(const AloneCheck& check, const Playthrough& played,
                             const std::vector<std::string>& traceLines);

}  // namespace playthrough
