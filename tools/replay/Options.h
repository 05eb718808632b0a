// The replay runner's command line.
#pragma once

#include <string>

namespace replay {

struct Options {
    std::string dataDir;      // the game's data folder (the runner's own folder unless --data)
    int world = 1, stage = 1; // the stage played, as the game numbers it
    std::string stageFile;    // --stage-file: played in place of mains/W-S.dat
    int from = -1;            // --from: the scene the run starts at, or -1 to play one stage
    int lives = -1, coins = -1;  // -1: as the save file or the dispatcher's start values
    std::string saveIn;       // --save
    std::string saveOut;      // --save-out
    std::string keys;         // --keys
    int frames = 60000;       // --frames
    std::string trace;        // --trace
    std::string draws;        // --draws
    int drawsEvery = 1;
    std::string pngDir;       // --png
    int pngEvery = 1;
    bool pixels = true;       // false with --no-pixels
    bool help = false;
};

// The scene numbers --from takes, by name; -1 for a name that is none of
// them.
int SceneByName(const std::string& name);

// Throws Error naming the argument at fault. Checks the combination of
// arguments, not the files.
Options ParseOptions(int argc, char** argv);

const char* Usage();

}  // namespace replay
