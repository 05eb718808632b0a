// Reading the game's text files (save.dat, config.ini, the stage files) one
// decimal number at a time, the way a "%d" conversion reads them: white space
// is skipped, then an optional sign and digits. A number too large for 32
// bits is held at the nearest 32-bit value instead of overflowing. The first
// text that is not a number ends the reading for good: every later read
// fails too, so values that were not read keep what they held.
//
// A reader takes its text either from an open file, through a small buffer
// of its own, or from bytes in memory.
#pragma once

#include <cstddef>
#include <cstdio>

namespace Game {

struct TextReader {
    std::FILE* file;            // the file read, or null for bytes in memory
    const unsigned char* data;  // the bytes being read: the memory or the buffer
    size_t size;                // bytes in data
    size_t pos;                 // next byte of data
    bool stopped;               // a read found no number: nothing more is read
    bool failed;                // the file could not be read or rewound
    unsigned char buffer[1024];
};

void ReaderFromFile(TextReader* reader, std::FILE* file);
void ReaderFromMemory(TextReader* reader, const void* data, size_t size);

// One "%d" conversion. True when a number was read into *value; false at the
// end of the text or at text that is not a number, leaving *value unchanged.
bool ReadNumber(TextReader* reader, int* value);
// The next character, or -1 at the end, as a "%c" conversion reads it.
int ReadCharacter(TextReader* reader);
// Back to the first character; the reader reads again. False when the file
// cannot be positioned (the reader is then stopped).
bool RewindReader(TextReader* reader);

}  // namespace Game
