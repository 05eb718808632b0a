// A refusal of the replay runner: a bad argument, or a file that is missing,
// damaged or cannot be written. The message names it, in one line. Also the
// start and the failure line that the runner's programs share.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace replay {

struct Error : std::runtime_error {
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A runner's process: a closed output pipe is a write error like any
// other, and an interrupt or a termination ends the run at the next frame
// (`interrupted`), so that the working folder is removed.
void HandleSignals();

// The failure as one line, "PROGRAM: message", on the standard error after
// what the standard output holds, whatever the names in it hold; gives the
// exit status 2.
int ReportFailure(const char* program, const std::exception& e);

}  // namespace replay
