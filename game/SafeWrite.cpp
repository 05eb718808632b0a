#include "game/SafeWrite.h"

#include <cstdio>
#include <cstring>

namespace Game {

bool (*writeFault)(const char* step) = nullptr;

namespace {

bool Fails(const char* step) { return writeFault && writeFault(step); }

// True when the file holds exactly the given bytes.
bool HoldsExactly(const char* path, const char* data, size_t size) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char piece[256];
    size_t at = 0;
    bool same = true;
    for (;;) {
        size_t got = std::fread(piece, 1, sizeof piece, f);
        if (got == 0) break;
        if (at + got > size || std::memcmp(piece, data + at, got) != 0) {
            same = false;
            break;
        }
        at += got;
    }
    if (std::ferror(f)) same = false;
    std::fclose(f);
    return same && at == size;
}

}  // namespace

bool WriteFileSafely(const char* path, const char* data, size_t size) {
    char temp[280];
    int n = std::snprintf(temp, sizeof temp, "%s.tmp", path);
    if (n < 0 || (size_t)n >= sizeof temp) return false;

    if (Fails("open")) return false;
    std::FILE* f = std::fopen(temp, "w");
    if (!f) return false;

    bool ok = true;
    for (size_t at = 0; ok && at < size; at += SafeWritePiece) {
        size_t len = size - at < SafeWritePiece ? size - at : SafeWritePiece;
        if (Fails("write") || std::fwrite(data + at, 1, len, f) != len) ok = false;
    }
    // Closing flushes what is still buffered; a full disk shows here too.
    if (Fails("close")) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (ok && (Fails("check") || !HoldsExactly(temp, data, size))) ok = false;
    if (ok && (Fails("rename") || std::rename(temp, path) != 0)) ok = false;
    if (!ok) std::remove(temp);
    return ok;
}

}  // namespace Game
