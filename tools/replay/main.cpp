// ov_replay: plays one stage of the game headless from a key script and
// writes what happened, frame by frame. See tools/README.md.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/host/posix.h"
#include "tools/replay/Files.h"
#include "tools/replay/Options.h"
#include "tools/replay/Runner.h"

namespace {

void Interrupt(int) { replay::interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
    // A closed output pipe is a write error like any other; an interrupt
    // ends the run at the next frame, so the working folder is removed.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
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
        // One line, whatever the names in it hold.
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        std::fflush(stdout);
        std::fprintf(stderr, "ov_replay: %s\n", message.c_str());
        return 2;
    }
    return 0;
}
