// fuzz-links: runtime ov_game_a
// The stage file readers: the map reader with its optional header and
// rewind, and the name scan. Whatever the bytes, the map reader stays inside
// the map, the name entry always ends up holding its terminator, the file
// and memory readers agree, and the map scan keeps to its tables.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/PlayState.h"
#include "game/StageFile.h"
#include "game/StageMap.h"

namespace {

int fromMemory[Stage::MapCells];
int fromFile[Stage::MapCells];
int timers[Stage::MapCells];
Stage::Coin coins[Stage::CoinCount];
Stage::Item items[Stage::ItemCount];
Stage::StageObject objects[Stage::ObjectCount];

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::TextReader reader;
    std::memset(fromMemory, 0, sizeof fromMemory);
    Game::ReaderFromMemory(&reader, data, size);
    Stage::LoadStage(&reader, fromMemory);

    int entry[Game::NameLength] = {0};
    Game::ReaderFromMemory(&reader, data, size);
    Game::ScanStageName(&reader, entry);
    bool terminated = false;
    for (int g : entry) terminated = terminated || g == Game::NameTerminator;
    Check(terminated);

    std::FILE* f = std::tmpfile();
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::rewind(f);
    std::memset(fromFile, 0, sizeof fromFile);
    Game::ReaderFromFile(&reader, f);
    Stage::LoadStage(&reader, fromFile);
    std::fclose(f);
    Check(std::memcmp(fromMemory, fromFile, sizeof fromFile) == 0);

    Stage::ClearTables(coins, items, objects);
    PlayState state;
    std::memset(&state, 0, sizeof state);
    state = Stage::NewPlayState(state);
    state = Stage::ScanMapOnEntry(state, fromMemory, timers, coins, items, objects);
    Check(state.itemsTotal >= 0 && state.itemsTotal <= Stage::ItemCount);
    Stage::ScanMapOnRespawn(fromMemory, timers, coins, items, objects);
    return 0;
}
