// Writing a small file so that a crash, a power loss or a full disk at any
// moment leaves either the old file or the new one: the bytes go to a
// temporary file beside it, which is flushed to the disk, closed, read back
// and compared, and only then renamed over the old file; the folder is
// flushed after the rename so that the new name lasts too.
#pragma once

#include <cstddef>

namespace Game {

// Replaces the file at path with the given bytes. False when any step
// failed; the old file is then left as it was.
//
// Where no temporary file can be made beside it (a folder that refuses new
// files, or a name in the way) but the file itself can be written, the
// bytes are written over it in place instead, flushed and checked the same
// way: the save is not lost, though a crash in the middle of that write can
// damage it.
bool WriteFileSafely(const char* path, const char* data, size_t size);

// The bytes are written in pieces of this size; a failed piece stops the
// write the way a full disk does.
constexpr size_t SafeWritePiece = 16;

// For tests: when set, asked before each step of a write, with the step's
// name ("write" for each piece, "sync", "close", "check", "rename"); true
// makes that step fail.
extern bool (*writeFault)(const char* step);

}  // namespace Game
