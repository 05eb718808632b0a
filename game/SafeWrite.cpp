#include "game/SafeWrite.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/win32.h"

namespace Game {

bool (*writeFault)(const char* step) = nullptr;

namespace {

constexpr size_t PathCapacity = 280;

bool Fails(const char* step) { return writeFault && writeFault(step); }

// Writes the bytes from the file's current position, piece by piece.
bool WriteAll(HANDLE file, const char* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        size_t len = size - at < SafeWritePiece ? size - at : SafeWritePiece;
        if (Fails("write")) return false;
        DWORD written = 0;
        if (!WriteFile(file, data + at, (DWORD)len, &written, nullptr) || written != len) return false;
        at += len;
    }
    return true;
}

// Flushes the file's bytes to the disk and closes it; false when either
// failed (a full disk or a failing device may show only here). The file is
// closed in every case.
bool FlushAndClose(HANDLE file) {
    bool ok = !Fails("sync") && FlushFileBuffers(file);
    if (Fails("close")) ok = false;
    if (!CloseHandle(file)) ok = false;
    return ok;
}

// True when the file, read back afresh, holds exactly the given bytes: no
// byte more, none less, none different.
bool HoldsExactly(const char* path, const char* data, size_t size) {
    if (Fails("check")) return false;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char piece[256];
    size_t at = 0;
    bool same = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece, sizeof piece, &got, nullptr)) same = false;
        if (!same || got == 0) break;
        if (at + got > size || std::memcmp(piece, data + at, got) != 0) {
            same = false;
            break;
        }
        at += got;
    }
    CloseHandle(file);
    return same && at == size;
}

// True when making the temporary file failed because the folder refuses a
// new file there (no right to add one, or something else holds the name),
// and not for want of room, which writing in place would only make worse.
bool FolderRefusesNewFile(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_CANT_RESOLVE_FILENAME;
}

// Writes the bytes over the file itself: its old bytes are overwritten from
// the start and whatever lies past the new end is cut off. Written through,
// so a file made here has its name on the disk too.
bool WriteInPlace(const char* path, const char* data, size_t size) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAll(file, data, size) && SetEndOfFile(file);
    if (!FlushAndClose(file)) ok = false;
    return ok && HoldsExactly(path, data, size);
}

}  // namespace

bool WriteFileSafely(const char* path, const char* data, size_t size) {
    char temp[PathCapacity];
    int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    if (n < 0 || (size_t)n >= sizeof temp) return false;

    // A link left at the temporary name is not followed, so the bytes go
    // nowhere but beside the file.
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FolderRefusesNewFile(GetLastError()) && WriteInPlace(path, data, size);

    bool ok = WriteAll(file, data, size);
    if (!FlushAndClose(file)) ok = false;
    ok = ok && HoldsExactly(temp, data, size);
    ok = ok && !Fails("rename") && MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileA(temp);
        return false;
    }
    return true;
}

}  // namespace Game
