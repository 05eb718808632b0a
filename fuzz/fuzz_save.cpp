// fuzz-links: runtime ov_game_a
// The save file reader: whatever the bytes, every value read stays inside
// what the game's tables and digit rows can take, and reading the bytes from
// a file gives the same values as reading them from memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/Game.h"
#include "game/SaveFiles.h"
#include "game/TextReader.h"

namespace {

struct Snapshot {
    int lives, coins, highestWorld;
    int items[9][6], ranks[9][6], flags[9][6];
};

void Start() {
    Game::lives = 100;
    Game::coins = 0;
    Game::highestWorld = 0;
    std::memset(Game::bestItems, 0, sizeof Game::bestItems);
    std::memset(Game::bestRank, 0, sizeof Game::bestRank);
    std::memset(Game::noCollectClear, 0, sizeof Game::noCollectClear);
}

Snapshot Take() {
    Snapshot s;
    std::memset(&s, 0, sizeof s);
    s.lives = Game::lives;
    s.coins = Game::coins;
    s.highestWorld = Game::highestWorld;
    std::memcpy(s.items, Game::bestItems, sizeof s.items);
    std::memcpy(s.ranks, Game::bestRank, sizeof s.ranks);
    std::memcpy(s.flags, Game::noCollectClear, sizeof s.flags);
    return s;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start();
    Game::TextReader reader;
    Game::ReaderFromMemory(&reader, data, size);
    Game::ReadSave(&reader);
    Snapshot fromMemory = Take();

    Check(fromMemory.lives >= Game::MinLives && fromMemory.lives <= Game::MaxLives);
    Check(fromMemory.coins >= 0 && fromMemory.coins <= Game::MaxCoins);
    Check(fromMemory.highestWorld >= 0 && fromMemory.highestWorld <= Game::MaxHighestWorld);
    for (int w = 0; w < 9; ++w) {
        for (int s = 0; s < 6; ++s) {
            Check(fromMemory.items[w][s] >= 0 && fromMemory.items[w][s] <= Game::MaxBestItems);
            Check(fromMemory.ranks[w][s] >= 0 && fromMemory.ranks[w][s] <= Game::MaxBestRank);
        }
    }

    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::rewind(f);
    Start();
    Game::ReaderFromFile(&reader, f);
    Game::ReadSave(&reader);
    std::fclose(f);
    Snapshot fromFile = Take();
    Check(std::memcmp(&fromMemory, &fromFile, sizeof fromFile) == 0);

    // What the game writes from those values reads back to the same values.
    static char text[Game::SaveFileCapacity];
    size_t written = Game::FormatSave(text, sizeof text);
    Check(written > 0);
    Start();
    Game::ReaderFromMemory(&reader, text, written);
    Game::ReadSave(&reader);
    Snapshot again = Take();
    Check(std::memcmp(&fromMemory, &again, sizeof again) == 0);
    return 0;
}
