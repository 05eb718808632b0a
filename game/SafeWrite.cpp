#include "game/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Game {

bool (*writeFault)(const char* step) = nullptr;

namespace {

constexpr size_t PathCapacity = 280;

bool Fails(const char* step) { return writeFault && writeFault(step); }

// Writes the bytes from the file's current position, piece by piece.
bool WriteAll(int fd, const char* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        size_t len = size - at < SafeWritePiece ? size - at : SafeWritePiece;
        if (Fails("write")) return false;
        ssize_t n = write(fd, data + at, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += (size_t)n;
    }
    return true;
}

// Flushes the file's bytes to the disk and closes it; false when either
// failed (a full disk or a failing device may show only here). The file is
// closed in every case.
bool SyncAndClose(int fd) {
    bool ok = !Fails("sync") && fsync(fd) == 0;
    if (Fails("close")) ok = false;
    if (close(fd) != 0) ok = false;
    return ok;
}

// True when the file, read back afresh, holds exactly the given bytes: no
// byte more, none less, none different.
bool HoldsExactly(const char* path, const char* data, size_t size) {
    if (Fails("check")) return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char piece[256];
    size_t at = 0;
    bool same = true;
    for (;;) {
        ssize_t got = read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) same = false;
        if (got <= 0) break;
        if (at + (size_t)got > size || std::memcmp(piece, data + at, (size_t)got) != 0) {
            same = false;
            break;
        }
        at += (size_t)got;
    }
    close(fd);
    return same && at == size;
}

// Flushes the entries of the folder that holds path, so that a rename or a
// new file made in it lasts. Some file systems cannot flush a folder; the
// file is in place all the same, so that is not a failure.
void SyncFolderOf(const char* path) {
    char folder[PathCapacity] = ".";
    const char* slash = std::strrchr(path, '/');
    if (slash) {
        size_t len = slash == path ? 1 : (size_t)(slash - path);
        if (len >= sizeof folder) return;
        std::memcpy(folder, path, len);
        folder[len] = '\0';
    }
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// True when opening the temporary file failed because the folder refuses a
// new file there (no right to add one, or something else holds the name),
// and not for want of room, which writing in place would only make worse.
bool FolderRefusesNewFile(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == ELOOP;
}

// Writes the bytes over the file itself: its old bytes are overwritten from
// the start and whatever lies past the new end is cut off.
bool WriteInPlace(const char* path, const char* data, size_t size) {
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data, size) && ftruncate(fd, (off_t)size) == 0;
    if (!SyncAndClose(fd)) ok = false;
    return ok && HoldsExactly(path, data, size);
}

}  // namespace

bool WriteFileSafely(const char* path, const char* data, size_t size) {
    char temp[PathCapacity];
    int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    if (n < 0 || (size_t)n >= sizeof temp) return false;

    // A link at the temporary name is not followed: the bytes go nowhere
    // but beside the file.
    int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (!FolderRefusesNewFile(errno) || !WriteInPlace(path, data, size)) return false;
        SyncFolderOf(path);
        return true;
    }

    bool ok = WriteAll(fd, data, size);
    if (!SyncAndClose(fd)) ok = false;
    ok = ok && HoldsExactly(temp, data, size);
    ok = ok && !Fails("rename") && std::rename(temp, path) == 0;
    if (!ok) {
        unlink(temp);
        return false;
    }
    SyncFolderOf(path);
    return true;
}

}  // namespace Game
