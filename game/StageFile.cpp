#include "game/StageFile.h"

#include <cstdio>
#include <iostream>

#include "platform/win32/win32.h"

namespace Stage {

void StageFileName(char name[StageFileNameSize], int stage, int world) {
    static const char pattern[StageFileNameSize] = "mains/1-1.dat";
    for (int i = 0; i < StageFileNameSize; ++i) name[i] = pattern[i];
    name[6] = (char)('0' + world);
    name[8] = (char)('0' + stage);
}

void LoadStage(Game::TextReader* r, int stageMap[MapCells]) {
    // The optional name header: up to eight glyph codes ended by 120, taken
    // as a header only when 120 comes within the first nine values. The
    // character after the 120 is dropped.
    int name[9];
    bool header = false;
    for (int i = 0; i < 9 && !header; ++i) {
        if (!Game::ReadNumber(r, &name[i])) break;
        if (name[i] == Game::NameTerminator) {
            Game::ReadCharacter(r);
            header = true;
        }
    }
    // Without a header the map starts at the first value.
    if (!header && !Game::RewindReader(r)) {
        std::cout << "Cannot rewind stage file" << std::endl;
        for (int i = 0; i < MapCells; ++i) stageMap[i] = 0;
        return;
    }
    int read = 0;
    while (read < MapCells && Game::ReadNumber(r, &stageMap[read])) ++read;
    // A file that ends early, or holds text that is not a number, gives
    // empty cells from there on rather than what the last stage left.
    if (read < MapCells) {
        for (int i = read; i < MapCells; ++i) stageMap[i] = 0;
        std::cout << "Stage file short: " << read << " of " << MapCells << " map values read, the rest set to 0"
                  << std::endl;
    }
}

void LoadStageFile(int stageMap[MapCells], int stage, int world) {
    char name[StageFileNameSize];
    StageFileName(name, stage, world);
    std::FILE* f = std::fopen(name, "r");
    if (!f) {
        MessageBoxA(nullptr, "stageが見つかりません", "caution", MB_OK);
        std::cout << "Cannot open file instage.text" << std::endl;
        std::cout << name << std::endl;
        // The stage is played on an empty map, not on the previous one.
        for (int i = 0; i < MapCells; ++i) stageMap[i] = 0;
        return;
    }
    Game::TextReader reader;
    Game::ReaderFromFile(&reader, f);
    LoadStage(&reader, stageMap);
    std::fclose(f);
}

}  // namespace Stage

namespace Game {

void ScanStageName(TextReader* r, int entry[NameLength]) {
    for (int i = 0; i < NameLength; ++i) {
        if (!ReadNumber(r, &entry[i]) || entry[i] == NameTerminator) break;
    }
    bool terminated = false;
    for (int i = 0; i < NameLength; ++i) terminated = terminated || entry[i] == NameTerminator;
    if (!terminated) entry[0] = NameTerminator;
}

void ScanStageNames(int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    for (int w = 1; w <= WorldCount; ++w) {
        for (int s = 1; s <= StagesPerWorld; ++s) {
            char name[Stage::StageFileNameSize];
            Stage::StageFileName(name, s, w);
            std::FILE* f = std::fopen(name, "r");
            if (!f) continue;
            TextReader reader;
            ReaderFromFile(&reader, f);
            ScanStageName(&reader, stageNames[w - 1][s - 1]);
            std::fclose(f);
        }
    }
}

}  // namespace Game
