/*
 * Turns SIGINT and SIGTERM into a flag that the run polls, lets a write to a closed pipe return an
 * error instead of killing the process, and prints a failure as one line.
 */
#include "tools/replay/Error.h"

#include <csignal>
#include <cstdio>

#include "tools/replay/Runner.h"

namespace replay {

namespace {

void Interrupt(int) { interrupted = 1; }

}  // namespace

void HandleSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
}

int ReportFailure(const char* program, const std::exception& e) {
    std::string message = e.what();
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return 2;
}

}  // namespace replay
