// The files the runner reads and the private working folder the game runs
// in, so that nothing is ever written into the data folder.
#pragma once

#include <string>

namespace replay {

// The whole file; throws Error "PATH: ..." when it cannot be read.
std::string ReadWholeFile(const std::string& path, const char* what);

// Throws Error naming the file unless it holds a stage: an optional name
// header and 16800 map values, all of them numbers.
void CheckStageFile(const std::string& path, const std::string& text);
// Throws Error naming the file unless it holds every value of a save file.
void CheckSaveFile(const std::string& path, const std::string& text);

// A new folder of this process's own under $TMPDIR (or /tmp) that looks like
// the data folder to the game: bin/ and data1.dat linked, mains/ a folder of
// links to the stage files. Removed by the destructor.
class Workspace {
public:
    explicit Workspace(const std::string& dataDir);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& Dir() const { return dir; }
    // Puts a file of the runner's own at a path inside the folder.
    void Place(const std::string& relative, const std::string& content);
    void Remove(const std::string& relative);
    bool Has(const std::string& relative) const;

private:
    std::string dir;
};

// An absolute form of a path given relative to the runner's starting folder.
std::string Absolute(const std::string& path);
// Writes the file through a temporary file beside it and a rename.
void WriteWholeFile(const std::string& path, const std::string& content, const char* what);

}  // namespace replay
