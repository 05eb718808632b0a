// Machine services both hosts provide the same way on this system: file
// locks that die with the process, zero-filled pages, the executable's path
// and the working folder. The hosts differ only in where their locks live.
#pragma once

#include <cstddef>
#include <string>

namespace posix {

// Takes an exclusive lock on the file (made if missing); false when any
// open file of this or another process holds it.
bool AcquireFileLock(const std::string& path, int* handle);
void ReleaseFileLock(int handle);
// True when the file exists and some other open of it holds the lock.
bool FileLockHeld(const std::string& path);

void* AllocatePages(size_t size);
void FreePages(void* pages, size_t size);

std::string SelfExecutablePath();
std::string WorkingDirectory();

}  // namespace posix
