// The stage files: readable sources in assets/stages/ (a grid of characters
// with a legend) written as the game's "mains/W-S.dat".
#pragma once

#include <string>
#include <vector>

#include "art.h"

namespace db {

constexpr int kStageColumns = 1400;
constexpr int kStageRows = 12;

struct StageSource {
    std::vector<int> name;   // glyph codes, at most 8; empty: no name header
    std::vector<int> cells;  // 12 rows of 1400, the top row first
    std::string proof = "goal";  // what the stage's kept key script shows: goal, all or none
};

// The source format, line by line ('#' starts a comment line before "map"):
//   name TEXT        the stage's name in characters of the glyph table
//   proof MODE       what the stage's kept key script (W-S.keys beside the
//                    source) must show besides reaching the goal without
//                    losing a life: goal (nothing more), all (everything
//                    collected: rank 1) or none (nothing collected)
//   cell C VALUE     grid character C stands for the cell value VALUE
//   map              the next 12 lines are the rows, top row first, one
//                    character per cell; a row shorter than 1400 cells is
//                    filled with empty cells (0)
// Throws on anything else, with the line number.
StageSource ParseStageSource(const std::string& text, const GlyphTable& glyphs);

// The stage file: the name header (the codes and 120) when there is a name,
// then one line of 1400 values per row.
std::string StageFileText(const StageSource& stage);

// Writes sourceDir/W-S.txt as mainsDir/W-S.dat for every source there; a
// missing source folder writes nothing.
void BuildStages(const std::string& sourceDir, const std::string& mainsDir, const GlyphTable& glyphs);

}  // namespace db
