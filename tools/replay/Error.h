// A refusal of the replay runner: a bad argument, or a file that is missing,
// damaged or cannot be written. The message names it, in one line.
#pragma once

#include <stdexcept>
#include <string>

namespace replay {

struct Error : std::runtime_error {
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace replay
