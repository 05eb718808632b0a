// Files: opening and creating, reading and writing, flushing to the disk,
// cutting, deleting and renaming, over the system's descriptors. A failed
// call sets the Windows error code that stands for the system's reason.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/win32/internal.h"
#include "platform/win32/win32.h"

namespace {

static_assert(sizeof(intptr_t) == 8, "file handles lie above the 32-bit range");

// A file handle is its descriptor offset into a range of its own, above
// every other kind of handle (mutex handles are small offsets of lock
// descriptors), so CloseHandle can tell them apart.
constexpr intptr_t kFileBase = intptr_t(1) << 32;

HANDLE HandleOf(int fd) { return (HANDLE)(kFileBase + fd); }

// The descriptor behind a file handle, or -1 with ERROR_INVALID_HANDLE.
int DescriptorOf(HANDLE file) {
    if (!platform::IsFileHandle(file)) {
        platform::SetLastErrorCode(ERROR_INVALID_HANDLE);
        return -1;
    }
    return (int)((intptr_t)file - kFileBase);
}

// The folder that holds path: what comes before its last slash.
std::string FolderOf(const char* path) {
    std::string p = path;
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The Windows error for a failed call's errno. A missing name is a missing
// file when its folder is there and a missing path otherwise.
DWORD ErrorFor(int error, const char* path) {
    switch (error) {
        case ENOENT: return path && IsFolder(FolderOf(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBADF:  // a handle opened without that access
        case ENOTEMPTY: return ERROR_ACCESS_DENIED;
        case EROFS: return ERROR_WRITE_PROTECT;
        case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EMFILE:
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        default: return ERROR_GEN_FAILURE;
    }
}

BOOL Fail(int error, const char* path = nullptr) {
    platform::SetLastErrorCode(ErrorFor(error, path));
    return FALSE;
}

// Makes the file, or opens it when it is there already; *existed tells
// which. Trying to make it first, then to open it, answers that without a
// race (a file removed between the two tries is tried again).
int OpenOrMake(const char* path, int flags, bool* existed) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(path, flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *existed = false;
            return fd;
        }
        fd = open(path, flags);
        if (fd >= 0 || errno != ENOENT) {
            *existed = true;
            return fd;
        }
    }
    return -1;
}

// Flushes the folder's entries to the disk, so a name made or moved in it
// lasts. Some file systems cannot flush a folder; the name is in place all
// the same, so that is not a failure.
void FlushFolderOf(const char* path) {
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

namespace platform {

bool IsFileHandle(HANDLE handle) {
    intptr_t h = (intptr_t)handle;
    return h >= kFileBase && h - kFileBase <= INT_MAX;
}

BOOL CloseFileHandle(HANDLE file) {
    int fd = DescriptorOf(file);
    if (fd < 0) return FALSE;
    // The descriptor is gone after close whatever it answers, so it is not
    // closed again on EINTR.
    if (close(fd) == 0 || errno == EINTR) return TRUE;
    if (errno == EBADF) {
        platform::SetLastErrorCode(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return Fail(errno);
}

}  // namespace platform

// Sharing is not enforced: the system has no mandatory sharing modes. No
// template file is applied. Of the flags, only FILE_FLAG_WRITE_THROUGH has an
// effect: each write reaches the disk before it returns, and a file this
// call makes has its name flushed to the disk too.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, void*, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE) {
    bool reads = desiredAccess & GENERIC_READ, writes = desiredAccess & GENERIC_WRITE;
    if (!fileName || (!reads && !writes)) {
        platform::SetLastErrorCode(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    int flags = (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
    if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;

    bool existed = true;
    int fd = -1;
    switch (creationDisposition) {
        case OPEN_EXISTING: fd = open(fileName, flags); break;
        case OPEN_ALWAYS: fd = OpenOrMake(fileName, flags, &existed); break;
        // On purpose, unlike the other ways of opening: a link at the name
        // is not followed, so a file being replaced gets its bytes at that
        // name and nowhere else, whatever link was left there (the call
        // fails with ERROR_CANT_RESOLVE_FILENAME).
        case CREATE_ALWAYS: fd = OpenOrMake(fileName, flags | O_TRUNC | O_NOFOLLOW, &existed); break;
        default: platform::SetLastErrorCode(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        Fail(errno, fileName);
        return INVALID_HANDLE_VALUE;
    }
    // A folder opens for reading here; as a file it is refused.
    struct stat st;
    int error = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (error) {
        close(fd);
        Fail(error);
        return INVALID_HANDLE_VALUE;
    }
    if (!existed && (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH)) FlushFolderOf(fileName);
    if (creationDisposition != OPEN_EXISTING) platform::SetLastErrorCode(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return HandleOf(fd);
}

// Writes every byte, or fails; *bytesWritten counts those written before
// the failure.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void*) {
    if (bytesWritten) *bytesWritten = 0;
    int fd = DescriptorOf(file);
    if (fd < 0) return FALSE;
    const char* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        ssize_t n = write(fd, bytes + done, bytesToWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(ENOSPC);
        done += (DWORD)n;
        if (bytesWritten) *bytesWritten = done;
    }
    return TRUE;
}

// Reads until the buffer is full or the file ends; at the end *bytesRead is
// 0 and the call succeeds.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void*) {
    if (bytesRead) *bytesRead = 0;
    int fd = DescriptorOf(file);
    if (fd < 0) return FALSE;
    char* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        ssize_t n = read(fd, bytes + done, bytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) break;
        done += (DWORD)n;
        if (bytesRead) *bytesRead = done;
    }
    return TRUE;
}

// A full disk or a failing device may show only here.
BOOL FlushFileBuffers(HANDLE file) {
    int fd = DescriptorOf(file);
    if (fd < 0) return FALSE;
    return fsync(fd) == 0 ? TRUE : Fail(errno);
}

// The file ends at the handle's current position: bytes past it are cut
// off, or the file grows to it.
BOOL SetEndOfFile(HANDLE file) {
    int fd = DescriptorOf(file);
    if (fd < 0) return FALSE;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0) return Fail(errno);
    // A handle without write access may answer EINVAL; Windows refuses it.
    if (ftruncate(fd, at) != 0) return Fail(errno == EINVAL ? EBADF : errno);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR fileName) {
    if (!fileName) return Fail(EINVAL);
    return unlink(fileName) == 0 ? TRUE : Fail(errno, fileName);
}

// Without MOVEFILE_REPLACE_EXISTING a name in the way stops the move (on a
// file system that cannot refuse it in the same step, the call fails with
// ERROR_INVALID_PARAMETER). A folder in the way is never replaced. With
// MOVEFILE_WRITE_THROUGH the call returns once the new name is on the disk.
BOOL MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
    if (!existingFileName || !newFileName) return Fail(EINVAL);
    int moved = flags & MOVEFILE_REPLACE_EXISTING
                    ? rename(existingFileName, newFileName)
                    : renameat2(AT_FDCWD, existingFileName, AT_FDCWD, newFileName, RENAME_NOREPLACE);
    if (moved != 0) return Fail(errno, existingFileName);
    if (flags & MOVEFILE_WRITE_THROUGH) FlushFolderOf(newFileName);
    return TRUE;
}
