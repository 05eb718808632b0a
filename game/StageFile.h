// Reading the stage files in "mains": the map of one stage, and the name
// headers of all 54 for stage select.
#pragma once

#include "game/Game.h"
#include "game/StageMap.h"
#include "game/TextReader.h"

namespace Stage {

// "mains/1-1.dat" with the world's and the stage's digit in it.
constexpr int StageFileNameSize = 14;
void StageFileName(char name[StageFileNameSize], int stage, int world);

// Reads the stage's file into the map. A missing file shows a message box
// and empties the map; the cells after the end of a short file, or after
// text that is not a number, are empty, with a trace line.
void LoadStageFile(int stageMap[MapCells], int stage, int world);
// The same from a reader at the start of a stage file's text.
void LoadStage(Game::TextReader* reader, int stageMap[MapCells]);

}  // namespace Stage

namespace Game {

// Fills each stage's entry from its file's name header; a file without a
// header gives an empty name, a missing file leaves its entry.
void ScanStageNames(int stageNames[WorldCount][StagesPerWorld][NameLength]);
// One entry from a reader at the start of a stage file's text.
void ScanStageName(TextReader* reader, int entry[NameLength]);

}  // namespace Game
