// fuzz-links: runtime ov_game_a
// The pad configuration reader: it never reads past its bytes, takes at most
// seven values and gives the same values from a file as from memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/SaveFiles.h"
#include "game/TextReader.h"

namespace {

int* const values[7] = {&Game::padIndex,     &Game::jumpButton,   &Game::moveButton, &Game::rollButton,
                        &Game::chargeButton, &Game::cancelButton, &Game::pauseButton};

void Read(Game::TextReader* reader, int out[7]) {
    for (int* v : values) *v = -77;
    Game::ReadConfig(reader);
    for (int i = 0; i < 7; ++i) out[i] = *values[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::TextReader reader;
    Game::ReaderFromMemory(&reader, data, size);
    int fromMemory[7];
    Read(&reader, fromMemory);

    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::rewind(f);
    Game::ReaderFromFile(&reader, f);
    int fromFile[7];
    Read(&reader, fromFile);
    std::fclose(f);
    for (int i = 0; i < 7; ++i)
        if (fromMemory[i] != fromFile[i]) std::abort();

    // The written form reads back to the same seven values.
    char text[Game::ConfigFileCapacity];
    size_t written = Game::FormatConfig(text, sizeof text);
    if (written == 0) std::abort();
    Game::ReaderFromMemory(&reader, text, written);
    int again[7];
    Read(&reader, again);
    for (int i = 0; i < 7; ++i)
        if (again[i] != fromMemory[i]) std::abort();
    return 0;
}
