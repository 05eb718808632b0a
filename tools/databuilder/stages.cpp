// The stage writer: stage sources (a grid with a legend) into stage files.
#include "stages.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "inventory.h"
#include "stage_rules.h"

namespace db {

// Turns stage sources into the text files the game loads. LoadStageSources goes through the folder
// in name order, a Parser made for each text reads header lines up to "map" and grid rows after
// it, and StageFileText prints the resulting cells. The line counter, legend and rows are state of
// that one Parser, so it serves a single text. Faults leave as SourceError, whose what() text
// carries the position while its fields keep file, line, column and bare message apart.
SourceError::SourceError(const std::string& f, int l, int c, const std::string& w)
    : std::runtime_error(f + ":" + std::to_string(l) + ":" + std::to_string(c) + ": " + w),
      file(f), line(l), column(c), message(w) {}

namespace {

// Written after the last glyph code, so a name with the codes 3 and 7 becomes the header "3 7
// 120".
constexpr int kNameTerminator = 120;
constexpr int kMaxNameGlyphs = 8;
constexpr int kMaxObjectCode = 134;

// Bytes of the UTF-8 character that starts with byte c (1 for a stray byte).
size_t CharBytes(unsigned char c) { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

// The column, in characters from 1, of the byte at offset `at`.
int CharColumn(const std::string& line, size_t at) {
    int col = 1;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so only the first byte of a
    // character counts. With one two-byte character after an "a", the byte at offset 3 is in
    // column 3.
    for (size_t i = 0; i < at && i < line.size(); ++i)
        if (((unsigned char)line[i] & 0xC0) != 0x80) ++col;
    return col;
}

// One word of a header line and the byte offset where it starts.
struct Word {
    std::string text;
    size_t at;
};

std::vector<Word> Words(const std::string& line) {
    std::vector<Word> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        out.push_back({line.substr(start, i - start), start});
    }
    return out;
}

// A cell value is an object code times 1000 plus a tile below 100; the
// hundreds digit means nothing to the game, so a value using it is a typo.
bool CellValueSound(const std::string& text, long& v) {
    // The digits-only test refuses signs, and seven digits at most keep std::stol far from
    // overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 7) return false;
    v = std::stol(text);
    // 12001 passes as code 12 with tile 1, 12101 fails on its hundreds digit, and 135000 fails on
    // its code.
    return v / 1000 <= kMaxObjectCode && (v / 100) % 10 == 0;
}

class Parser {
public:
    Parser(const GlyphTable& glyphs, const std::string& file) : file_(file) {
        // Inverts the table for Name, which looks up codes by character. If two codes share a
        // glyph, the one visited last wins.
        for (const auto& [code, glyph] : glyphs.glyphs) codeOf_[glyph] = code;
    }

    StageSource Parse(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // mapLine doubles as the mode switch: it is 0 until Header meets "map", and lineNo_ is
            // at least 1 by then. After that a leading '#' is a grid character, not a comment.
            if (s_.mapLine) Row(line);
            else Header(line);
        }
        if (!s_.mapLine) Fail(std::max(lineNo_, 1), 1, "the source has no \"map\" line");
        if ((int)rows_.size() != kStageRows)
            Fail(s_.mapLine, 1, "the map needs 12 rows, found " + std::to_string(rows_.size()));
        // Filling with 0 first gives the columns to the right of a narrower map their empty cells.
        s_.cells.assign((size_t)kStageRows * kStageColumns, 0);
        // Row accepted only single-byte characters of the legend, so a byte index is a column here
        // and the legend lookup finds an entry. Row 2, column 3 lands at 2 * 1400 + 3 = 2803.
        for (int r = 0; r < kStageRows; ++r)
            for (size_t c = 0; c < rows_[(size_t)r].size(); ++c)
                s_.cells[(size_t)r * kStageColumns + c] = legend_[rows_[(size_t)r][c]];
        // Must come after the rows are complete, because the rules place their faults through
        // rowLines and mapLine.
        CheckStageRules(s_, file_);
        return s_;
    }

private:
    [[noreturn]] void Fail(int line, int column, const std::string& what) const {
        throw SourceError(file_, line, column, what);
    }
    [[noreturn]] void FailAt(const std::string& line, size_t at, const std::string& what) const {
        Fail(lineNo_, CharColumn(line, at), what);
    }

    void Header(const std::string& line) {
        std::vector<Word> w = Words(line);
        // Words returns no empty word, so the first character exists whenever the list is not
        // empty.
        if (w.empty() || w[0].text[0] == '#') return;
        const std::string& key = w[0].text;
        if (key == "map") {
            if (w.size() > 1) FailAt(line, w[1].at, "nothing follows \"map\" on its line");
            s_.mapLine = lineNo_;
        } else if (key == "name") {
            Name(line, w);
        } else if (key == "proof") {
            const char* expected = "expected: proof goal, proof all or proof none";
            if (w.size() < 2) FailAt(line, w[0].at, expected);
            if (w[1].text != "goal" && w[1].text != "all" && w[1].text != "none") FailAt(line, w[1].at, expected);
            if (w.size() > 2) FailAt(line, w[2].at, expected);
            s_.proof = w[1].text;
        } else if (key == "cell") {
            Cell(line, w);
        } else {
            FailAt(line, w[0].at, "unknown line \"" + key + "\"");
        }
    }

    void Name(const std::string& line, const std::vector<Word>& w) {
        if (!s_.name.empty()) FailAt(line, w[0].at, "a second name");
        if (w.size() < 2) FailAt(line, w[0].at, "a name has 1 to 8 glyphs");
        if (w.size() > 2) FailAt(line, w[2].at, "a name is one word");
        const std::string& text = w[1].text;
        for (size_t i = 0; i < text.size();) {
            const size_t len = CharBytes((unsigned char)text[i]);
            const std::string ch = text.substr(i, len);
            // Tested before the glyph lookup, so a ninth character is reported as one too many
            // even when it has no glyph.
            if ((int)s_.name.size() == kMaxNameGlyphs)
                FailAt(line, w[1].at + i, "a name has at most 8 glyphs; this is the ninth");
            auto it = codeOf_.find(ch);
            if (it == codeOf_.end()) FailAt(line, w[1].at + i, "the name's character \"" + ch + "\" has no glyph");
            s_.name.push_back(it->second);
            i += len;
        }
        s_.nameText = text;
    }

    // "cell C VALUE", and anything after the value is a remark.
    void Cell(const std::string& line, const std::vector<Word>& w) {
        if (w.size() < 3) FailAt(line, w[0].at, "expected: cell CHARACTER VALUE");
        const std::string& c = w[1].text;
        // Bytes from 0x80 up fail whether char is signed or not: they are either negative or above
        // 0x7E. Blanks are refused too, so a row cannot contain a space or tab.
        if (c.size() != 1 || c[0] < 0x21 || c[0] > 0x7E)
            FailAt(line, w[1].at, "a grid character is one printable ASCII character");
        long value = 0;
        if (!CellValueSound(w[2].text, value)) FailAt(line, w[2].at, "not a cell value: " + w[2].text);
        // emplace leaves an existing entry alone and reports false, which is how a repeated
        // character is noticed. The cast is lossless, as a sound value is at most 134099.
        if (!legend_.emplace(c[0], (int)value).second) FailAt(line, w[1].at, "the character '" + c + "' is listed twice");
    }

    void Row(const std::string& line) {
        // Once the map is full, blank lines may follow; before that, a blank line counts as a row
        // of zero cells.
        if ((int)rows_.size() == kStageRows) {
            const size_t at = line.find_first_not_of(" \t");
            if (at != std::string::npos) FailAt(line, at, "the map has more than 12 rows");
            return;
        }
        int col = 0;
        for (size_t i = 0; i < line.size(); i += CharBytes((unsigned char)line[i]), ++col) {
            if (col == kStageColumns) FailAt(line, i, "a row is longer than 1400 cells");
            const unsigned char c = (unsigned char)line[i];
            // The byte test comes first, so a multi-byte character is refused whole and quoted
            // whole in the message.
            if (c >= 0x80 || !legend_.count((char)c)) {
                FailAt(line, i, "the character '" + line.substr(i, CharBytes(c)) + "' is not in the legend");
            }
        }
        if (!rows_.empty() && line.size() != rows_[0].size()) {
            const std::string side = line.size() > rows_[0].size() ? "longer" : "shorter";
            // Points at the first cell that only one of the two rows has: against a first row of
            // 100 cells, a row of 98 is reported at column 99 and a row of 103 at column 101.
            Fail(lineNo_, (int)std::min(line.size(), rows_[0].size()) + 1,
                 "the map is a rectangle: this row is " + side + " than the first (" +
                     std::to_string(rows_[0].size()) + " cells)");
        }
        // Both lists grow together, so rowLines[r] is the source line of row r.
        rows_.push_back(line);
        s_.rowLines.push_back(lineNo_);
    }

    std::string file_;
    std::map<std::string, int> codeOf_;
    std::map<char, int> legend_;
    std::vector<std::string> rows_;
    StageSource s_;
    int lineNo_ = 0;
};

}  // namespace

StageSource ParseStageSource(const std::string& text, const GlyphTable& glyphs, const std::string& file) {
    return Parser(glyphs, file).Parse(text);
}

// Expects the full 12 x 1400 cells, as Parse leaves them; a nameless stage starts directly with
// its first row.
std::string StageFileText(const StageSource& stage) {
    std::string out;
    if (!stage.name.empty()) {
        for (int code : stage.name) out += std::to_string(code) + " ";
        out += std::to_string(kNameTerminator) + "\n";
    }
    for (int r = 0; r < kStageRows; ++r) {
        for (int c = 0; c < kStageColumns; ++c) {
            if (c) out += ' ';
            out += std::to_string(stage.cells[(size_t)r * kStageColumns + (size_t)c]);
        }
        out += '\n';
    }
    return out;
}

std::vector<StageEntry> LoadStageSources(const std::string& sourceDir, const GlyphTable& glyphs) {
    namespace fs = std::filesystem;
    std::vector<StageEntry> out;
    if (!fs::is_directory(sourceDir)) return out;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(sourceDir))
        if (e.path().extension() == ".txt") sources.push_back(e.path());
    // Directory iteration has no set order; sorting makes the first reported fault and the order
    // of the result repeatable.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& p : sources) {
        const std::string stem = p.stem().string();
        // Any other .txt file in the folder stops the load, so notes need a different extension.
        if (stem.size() != 3 || stem[0] < '1' || stem[0] > '9' || stem[1] != '-' || stem[2] < '1' || stem[2] > '6')
            throw SourceError(p.string(), 1, 1, "a stage source is named W-S.txt (world 1-9, stage 1-6)");
        StageEntry e;
        e.id = stem;
        e.source = p.string();
        e.keys = (p.parent_path() / (stem + ".keys")).string();
        e.stage = ParseStageSource(ReadTextFile(e.source), glyphs, e.source);
        out.push_back(std::move(e));
    }
    return out;
}

void BuildStages(const std::string& sourceDir, const std::string& mainsDir, const GlyphTable& glyphs) {
    // The whole folder is parsed and checked before the loop starts, so a fault in any source
    // throws before a single stage file is written.
    for (const StageEntry& e : LoadStageSources(sourceDir, glyphs)) {
        const std::string text = StageFileText(e.stage);
        WriteBinaryFile(mainsDir + "/" + e.id + ".dat", std::vector<uint8_t>(text.begin(), text.end()));
    }
}

}  // namespace db
