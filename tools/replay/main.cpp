// ov_replay: plays one stage of the game headless from a key script and
// writes what happened, frame by frame. See tools/README.md.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/host/posix.h"
#include "tools/replay/Error.h"
#include "tools/replay/Files.h"
#include "tools/replay/Options.h"
#include "tools/replay/Runner.h"

int main(int argc, char** argv) {
    replay::HandleSignals();
    try {
        replay::Options o = replay::ParseOptions(argc, argv);
        if (o.help) {
            std::fputs(replay::Usage(), stdout);
            return 0;
        }
        // The game's data lies beside the runner unless --data names it.
        if (o.dataDir.empty()) o.dataDir = std::filesystem::path(posix::SelfExecutablePath()).parent_path().string();
        o.dataDir = replay::Absolute(o.dataDir);
        replay::Run(o);
    } catch (const std::exception& e) {
        return replay::ReportFailure("ov_replay", e);
    }
    return 0;
}
