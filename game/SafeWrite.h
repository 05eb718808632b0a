// Writing a small file so that a crash or a full disk at any moment leaves
// either the old file or the new one: the bytes go to a temporary file
// beside it, which is closed, read back and compared, and only then renamed
// over the old file.
#pragma once

#include <cstddef>

namespace Game {

// Replaces the file at path with the given bytes. False when any step
// failed; the old file is then left as it was.
bool WriteFileSafely(const char* path, const char* data, size_t size);

// The bytes are written in pieces of this size; a failed piece stops the
// write the way a full disk does.
constexpr size_t SafeWritePiece = 16;

// For tests: when set, asked before each step of a write, with the step's
// name ("open", "write" for each piece, "close", "check", "rename"); true
// makes that step fail.
extern bool (*writeFault)(const char* step);

}  // namespace Game
