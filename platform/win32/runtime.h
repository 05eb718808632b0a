// The runtime's part of the process start on this system: standard streams
// whose failures never end the program.
#pragma once

namespace platform {

// Called first in the process: standard streams that were not open are
// opened on the null device, a write to a pipe whose reader has gone fails
// instead of ending the process, and std::cout keeps writing after a failed
// write (a write the reader refused loses only its own text).
void PrepareStandardStreams();

}  // namespace platform
