/*
 * Reads, checks and writes the runner's files and builds the folder the game runs in. The checks
 * read the text with the game's own number reader, so they accept numbers as the game does.
 * Workspace fills its folder with links to the data, and Place swaps a link for a real file.
 * Failures that matter to the caller are thrown as Error with the path in front.
 */
#include "tools/replay/Files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/StageMap.h"
#include "game/TextReader.h"
#include "tools/replay/Error.h"

namespace fs = std::filesystem;

namespace replay {

namespace {

constexpr int kNameTerminator = 120;
// 3 + 9 * 6 * 3 = 165 numbers. CheckSaveFile stops counting there, so anything after them is
// ignored.
constexpr int kSaveValues = 3 + 9 * 6 * 3;

}  // namespace

std::string ReadWholeFile(const std::string& path, const char* what) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw Error(path + ": no such " + what + " file");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // Catches a file that would not open. An empty file passes and gives an empty string, because
    // copying nothing marks s as failed, not in.
    if (!in && !in.eof()) throw Error(path + ": cannot read the " + what + " file");
    return s.str();
}

void CheckStageFile(const std::string& path, const std::string& text) {
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    // The header, as the game takes it: a 120 among the first nine values.
    int v = 0;
    bool header = false;
    for (int i = 0; i < 9 && !header; ++i) {
        if (!Game::ReadNumber(&r, &v)) break;
        header = v == kNameTerminator;
    }
    // With a header, the count starts one character after the 120. Without one, the search has
    // already used up as many as nine map values, and the rewind puts them back into the count.
    if (header) Game::ReadCharacter(&r);
    else Game::RewindReader(&r);
    int cells = 0;
    while (cells < Stage::MapCells && Game::ReadNumber(&r, &v)) ++cells;
    if (cells < Stage::MapCells)
        throw Error(path + ": damaged stage file: " + std::to_string(cells) + " of " +
                    std::to_string(Stage::MapCells) + " map values");
}

void CheckSaveFile(const std::string& path, const std::string& text) {
    Game::TextReader r;
    Game::ReaderFromMemory(&r, text.data(), text.size());
    int v = 0, count = 0;
    while (count < kSaveValues && Game::ReadNumber(&r, &v)) ++count;
    if (count < kSaveValues)
        throw Error(path + ": damaged save file: " + std::to_string(count) + " of " + std::to_string(kSaveValues) +
                    " values");
}

// Works from the current folder at the moment of the call, so paths must be converted before the
// game runs. If that folder cannot be found, the path comes back unchanged.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

void WriteWholeFile(const std::string& path, const std::string& content, const char* what) {
    // The temporary file lies beside the target because a rename cannot cross file systems. The
    // process id keeps two running programs from using the same name.
    const std::string temp = path + ".part" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), (std::streamsize)content.size());
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw Error(path + ": cannot write the " + what + " file");
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw Error(path + ": cannot write the " + what + " file");
    }
}

Workspace::Workspace(const std::string& dataDir) {
    std::error_code ec;
    if (!fs::is_directory(dataDir + "/bin", ec)) throw Error(dataDir + ": not a game data folder (no bin/)");
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ov-replay.XXXXXX";
    if (!mkdtemp(pattern.data())) throw Error(pattern + ": cannot make a working folder");
    dir = pattern;
    fs::create_directory(dir + "/mains", ec);
    fs::create_directory(dir + "/locks", ec);
    // Link targets are made absolute, since a relative one would be looked up from the folder that
    // holds the link.
    fs::create_directory_symlink(fs::absolute(dataDir + "/bin"), dir + "/bin", ec);
    if (ec) throw Error(dir + ": cannot link the data into the working folder");
    if (fs::exists(dataDir + "/data1.dat")) fs::create_symlink(fs::absolute(dataDir + "/data1.dat"), dir + "/data1.dat", ec);
    if (fs::is_directory(dataDir + "/mains"))
        for (const fs::directory_entry& e : fs::directory_iterator(dataDir + "/mains", ec))
            fs::create_symlink(fs::absolute(e.path()), dir + "/mains/" + e.path().filename().string(), ec);
}

Workspace::~Workspace() {
    std::error_code ec;
    // remove_all deletes the links themselves and does not follow them, so the data folder keeps
    // its files.
    if (!dir.empty()) fs::remove_all(dir, ec);
}

void Workspace::Place(const std::string& relative, const std::string& content) {
    // Takes away a link of that name first. Only the link goes, and the stage file it points to
    // stays as it is.
    Remove(relative);
    WriteWholeFile(dir + "/" + relative, content, "working");
}

void Workspace::Remove(const std::string& relative) {
    std::error_code ec;
    fs::remove(dir + "/" + relative, ec);
}

bool Workspace::Has(const std::string& relative) const {
    std::error_code ec;
    return fs::exists(dir + "/" + relative, ec);
}

}  // namespace replay
