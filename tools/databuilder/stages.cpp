// The stage writer: stage sources (a grid with a legend) into stage files.
#include "stages.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "inventory.h"

namespace db {

namespace {

constexpr int kNameTerminator = 120;
constexpr int kMaxNameGlyphs = 8;
constexpr int kMaxObjectCode = 134;

[[noreturn]] void Fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// A cell value is an object code times 1000 plus a tile below 100; the
// hundreds digit means nothing to the game, so a value using it is a typo.
bool CellValueSound(long v) { return v >= 0 && v / 1000 <= kMaxObjectCode && (v / 100) % 10 == 0; }

std::vector<int> NameCodes(const std::string& text, const GlyphTable& glyphs, int line) {
    std::map<std::string, int> codeOf;
    for (const auto& [code, glyph] : glyphs.glyphs) codeOf[glyph] = code;
    std::vector<int> codes;
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        unsigned char c = (unsigned char)text[i];
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        std::string ch = text.substr(i, len);
        i += len;
        auto it = codeOf.find(ch);
        if (it == codeOf.end()) Fail(line, "the name's character \"" + ch + "\" has no glyph");
        codes.push_back(it->second);
    }
    if (codes.empty() || codes.size() > (size_t)kMaxNameGlyphs) Fail(line, "a name has 1 to 8 glyphs");
    return codes;
}

}  // namespace

StageSource ParseStageSource(const std::string& text, const GlyphTable& glyphs) {
    StageSource s;
    std::map<char, int> legend;
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool inMap = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inMap) {
            if ((int)rows.size() == kStageRows) {
                if (line.find_first_not_of(" \t") != std::string::npos) Fail(lineNo, "text after the 12 rows");
                continue;
            }
            if ((int)line.size() > kStageColumns) Fail(lineNo, "a row has more than 1400 cells");
            for (char c : line)
                if (!legend.count(c)) Fail(lineNo, std::string("the character '") + c + "' is not in the legend");
            rows.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') continue;
        if (key == "map") {
            inMap = true;
        } else if (key == "name") {
            std::string name;
            words >> name;
            std::string extra;
            if (words >> extra) Fail(lineNo, "a name is one word");
            if (!s.name.empty()) Fail(lineNo, "a second name");
            s.name = NameCodes(name, glyphs, lineNo);
        } else if (key == "proof") {
            std::string mode, extra;
            words >> mode;
            if (mode != "goal" && mode != "all" && mode != "none") Fail(lineNo, "expected: proof goal, proof all or proof none");
            if (words >> extra) Fail(lineNo, "expected: proof goal, proof all or proof none");
            s.proof = mode;
        } else if (key == "cell") {
            std::string c;
            long value = -1;
            if (!(words >> c >> value) || c.size() != 1) Fail(lineNo, "expected: cell CHARACTER VALUE");
            if (!CellValueSound(value)) Fail(lineNo, "not a cell value: " + std::to_string(value));
            if (!legend.emplace(c[0], (int)value).second) Fail(lineNo, "the character '" + c + "' is listed twice");
        } else {
            Fail(lineNo, "unknown line \"" + key + "\"");
        }
    }
    if ((int)rows.size() != kStageRows) Fail(lineNo, "the map needs 12 rows, found " + std::to_string(rows.size()));
    s.cells.assign((size_t)kStageRows * kStageColumns, 0);
    for (int r = 0; r < kStageRows; ++r)
        for (size_t c = 0; c < rows[(size_t)r].size(); ++c)
            s.cells[(size_t)r * kStageColumns + c] = legend[rows[(size_t)r][c]];
    return s;
}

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

void BuildStages(const std::string& sourceDir, const std::string& mainsDir, const GlyphTable& glyphs) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(sourceDir)) return;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(sourceDir))
        if (e.path().extension() == ".txt") sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& p : sources) {
        const std::string stem = p.stem().string();
        if (stem.size() != 3 || stem[0] < '1' || stem[0] > '9' || stem[1] != '-' || stem[2] < '1' || stem[2] > '6')
            throw std::runtime_error(p.string() + ": a stage source is named W-S.txt (world 1-9, stage 1-6)");
        std::string text;
        try {
            text = StageFileText(ParseStageSource(ReadTextFile(p.string()), glyphs));
        } catch (const std::exception& e) {
            throw std::runtime_error(p.string() + ": " + e.what());
        }
        WriteBinaryFile(mainsDir + "/" + stem + ".dat", std::vector<uint8_t>(text.begin(), text.end()));
    }
}

}  // namespace db
