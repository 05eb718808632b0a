/*
 * Wraps the system calls for locks, pages and paths, turning their failures into null, an empty
 * string or a LockResult. A lock is an flock on an open file, and its handle is the descriptor
 * itself, so it lasts until that descriptor is closed or the process ends. The file stays on disk
 * afterwards: its existence alone does not mean the lock is held.
 */
#include "platform/host/posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace posix {

std::string LockFileName(const std::string& prefix, const std::string& name) {
    return prefix + std::to_string((unsigned long)getuid()) + "-" + name + ".lock";
}

host::LockResult AcquireFileLock(const std::string& path, int* handle) {
    // A link planted in a shared folder is not followed.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Cannot make the lock file %s: %s\n", path.c_str(), std::strerror(errno));
        return host::LockResult::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so the reason is saved first.
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return host::LockResult::HeldElsewhere;
        std::fprintf(stderr, "Cannot lock the file %s: %s\n", path.c_str(), std::strerror(error));
        return host::LockResult::Unavailable;
    }
    *handle = fd;
    return host::LockResult::Taken;
}

void ReleaseFileLock(int handle) {
    if (handle >= 0) close(handle);
}

// Probes by trying to take the lock without waiting, and gives it back if that works. A missing
// file is not created and counts as not held.
bool FileLockHeld(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held) flock(fd, LOCK_UN);
    close(fd);
    return held;
}

void* AllocatePages(size_t size) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

// The size must be the one given to AllocatePages, since munmap works on a range.
void FreePages(void* pages, size_t size) { munmap(pages, size); }

std::string SelfExecutablePath() {
    // The link's length is not known beforehand: the buffer grows until the
    // whole path fits.
    for (size_t size = 512; size <= (1u << 20); size *= 2) {
        std::vector<char> buf(size);
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n <= 0) return "";
        // readlink cuts a long path without reporting it, so a full buffer may be incomplete. A
        // path of 600 bytes fills 512 and is accepted at 1024.
        if ((size_t)n < buf.size()) return std::string(buf.data(), (size_t)n);
    }
    return "";
}

std::string WorkingDirectory() {
    // Given no buffer, getcwd allocates one that fits, which must be freed here.
    char* dir = getcwd(nullptr, 0);
    if (!dir) return "";
    std::string out(dir);
    std::free(dir);
    return out;
}

}  // namespace posix
