// The stage files: readable sources in assets/stages/ (a grid of characters
// with a legend) written as the game's "mains/W-S.dat".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "art.h"

namespace db {

constexpr int kStageColumns = 1400;
constexpr int kStageRows = 12;

struct StageSource {
    std::vector<int> name;   // glyph codes, at most 8; empty: no name header
    std::string nameText;    // the name as written in the source
    std::vector<int> cells;  // 12 rows of 1400, the top row first
    std::string proof = "goal";  // what the stage's kept key script shows: goal, all or none
    // Where things are in the source, for messages: the "map" line and the
    // line of each row (the cell of row r and column c is at column c + 1).
    int mapLine = 0;
    std::vector<int> rowLines;
};

// A fault in a source file, reported as "FILE:LINE:COLUMN: message" (line
// and column counted from 1, the column in characters of the line).
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, int column, const std::string& what);
    std::string file;
    int line, column;
    std::string message;  // the message without the position
};

// The source format, line by line ('#' starts a comment line before "map"):
//   name TEXT        the stage's name in characters of the glyph table, at
//                    most 8
//   proof MODE       what the stage's kept key script (W-S.keys beside the
//                    source) must show besides reaching the goal without
//                    losing a life: goal (nothing more), all (everything
//                    collected: rank 1) or none (nothing collected)
//   cell C VALUE     grid character C (one printable ASCII character) stands
//                    for the cell value VALUE (object code x 1000 + tile)
//   map              the next 12 lines are the rows, top row first, one
//                    character per cell, all of one length of at most 1400
//                    cells; the columns past it are empty cells (0)
// Then the rules of a playable stage are checked (stage_rules.h). Throws a
// SourceError naming `file` at the first fault.
StageSource ParseStageSource(const std::string& text, const GlyphTable& glyphs, const std::string& file);

// The stage file: the name header (the codes and 120) when there is a name,
// then one line of 1400 values per row.
std::string StageFileText(const StageSource& stage);

struct StageEntry {
    std::string id;      // "W-S"
    std::string source;  // path of W-S.txt
    std::string keys;    // path of the kept key script W-S.keys (may not exist)
    StageSource stage;
};

// Reads and checks every sourceDir/W-S.txt, in name order; a missing folder
// gives none. Throws a SourceError at the first fault.
std::vector<StageEntry> LoadStageSources(const std::string& sourceDir, const GlyphTable& glyphs);

// Writes every source of sourceDir as mainsDir/W-S.dat.
void BuildStages(const std::string& sourceDir, const std::string& mainsDir, const GlyphTable& glyphs);

}  // namespace db
