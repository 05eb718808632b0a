/*
 * Parses whole numbers from a file or from memory through one interface. Reads look at the next
 * byte with Peek, which refills the buffer when it runs out and gives -1 at the end, and pos moves
 * on only when the byte is used. Once ReadNumber fails, stopped blocks further reads until
 * RewindReader clears it or the reader is set up again.
 */
#include "game/TextReader.h"

#include <climits>
#include <cstdint>

namespace Game {

namespace {

// Refills the buffer of a file reader; false at the end or on an error.
bool Refill(TextReader* r) {
    if (!r->file || r->failed) return false;
    size_t got = std::fread(r->buffer, 1, sizeof r->buffer, r->file);
    if (got == 0) {
        if (std::ferror(r->file)) r->failed = true;
        return false;
    }
    r->data = r->buffer;
    r->size = got;
    r->pos = 0;
    return true;
}

int Peek(TextReader* r) {
    if (r->pos >= r->size && !Refill(r)) return -1;
    return r->data[r->pos];
}

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

void ReaderFromFile(TextReader* reader, std::FILE* file) {
    reader->file = file;
    reader->data = reader->buffer;
    // An empty buffer makes the first Peek load from the file.
    reader->size = 0;
    reader->pos = 0;
    reader->stopped = false;
    reader->failed = false;
}

void ReaderFromMemory(TextReader* reader, const void* data, size_t size) {
    reader->file = nullptr;
    // The bytes are not copied, so they must outlive the reader's use.
    reader->data = static_cast<const unsigned char*>(data);
    reader->size = data ? size : 0;
    reader->pos = 0;
    reader->stopped = false;
    reader->failed = false;
}

bool ReadNumber(TextReader* r, int* value) {
    if (r->stopped) return false;
    int c = Peek(r);
    while (c >= 0 && IsSpace(c)) {
        ++r->pos;
        c = Peek(r);
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++r->pos;
        c = Peek(r);
    }
    if (!IsDigit(c)) {
        r->stopped = true;
        return false;
    }
    // Accumulate the magnitude, holding it just past the 32-bit range so
    // that any number of digits is taken without overflow.
    const int64_t limit = (int64_t)INT_MAX + 1;
    int64_t magnitude = 0;
    while (IsDigit(c)) {
        if (magnitude < limit) magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) magnitude = limit;
        ++r->pos;
        c = Peek(r);
    }
    int64_t v = negative ? -magnitude : magnitude;
    // A magnitude of 2147483648 fits only as a negative: 99999999999 gives 2147483647, and
    // -99999999999 gives -2147483648.
    if (v > INT_MAX) v = INT_MAX;
    *value = (int)v;
    return true;
}

int ReadCharacter(TextReader* r) {
    if (r->stopped) return -1;
    // White space is not skipped: after a number, this is the character right behind its last
    // digit.
    int c = Peek(r);
    if (c >= 0) ++r->pos;
    return c;
}

bool RewindReader(TextReader* r) {
    if (!r->file) {
        r->pos = 0;
        r->stopped = false;
        return true;
    }
    // Drops the buffered bytes, so that the next Peek reads from the start of the file.
    r->size = 0;
    r->pos = 0;
    std::clearerr(r->file);
    if (r->failed || std::fseek(r->file, 0, SEEK_SET) != 0) {
        r->failed = true;
        r->stopped = true;
        return false;
    }
    r->stopped = false;
    return true;
}

}  // namespace Game
