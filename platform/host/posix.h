// Machine services both hosts provide the same way on this system: file
// locks that die with the process, zero-filled pages, the executable's path
// and the working folder. The hosts differ only in where their locks live.
#pragma once

#include <cstddef>
#include <string>

#include "platform/host/host.h"

namespace posix {

// The file name of a named lock in a folder that other users may share: the
// user's id is part of it, so one user's lock never stands in another's way.
std::string LockFileName(const std::string& prefix, const std::string& name);

// Takes an exclusive lock on the file (made if missing). HeldElsewhere only
// when an open file of this or another process holds it; a file that cannot
// be opened or locked is Unavailable, and the reason is written to the
// standard error.
host::LockResult AcquireFileLock(const std::string& path, int* handle);
void ReleaseFileLock(int handle);
// True when the file exists and some other open of it holds the lock.
bool FileLockHeld(const std::string& path);

void* AllocatePages(size_t size);
void FreePages(void* pages, size_t size);

// Whole paths, whatever their length; empty when the system gives none.
std::string SelfExecutablePath();
std::string WorkingDirectory();

}  // namespace posix
