// The data tables the builder works from: the image inventory
// (assets/inventory.txt) and the sound list (assets/sounds.txt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db {

// Sides of a rectangle, as bit flags.
enum Side : unsigned { SideLeft = 1, SideTop = 2, SideRight = 4, SideBottom = 8 };

struct Rect {
    std::string id;        // unique within its image; grid members are "id#n"
    int x = 0, y = 0, w = 0, h = 0;
    unsigned margin = 0;   // sides whose outside line must be transparent
    bool shiftX = false;   // the second build reads it one texel further right
    bool shiftY = false;   // ... one texel lower
    bool opaque = false;   // every texel opaque
    bool clear = false;    // every texel transparent
    bool tileX = false;    // repeats left to right without a seam
    bool pad = false;      // first column and row repeat the picture's edge
    std::string what;      // plain description
    int line = 0;          // line of the inventory it came from
};

struct Texel {
    std::string id;
    int x = 0, y = 0;
    std::string what;
    int line = 0;
};

struct ImageEntry {
    std::string file;      // entry name in its pack, e.g. "sorvane.png"
    std::string pack;      // pack name, e.g. "player"
    int width = 0, height = 0;
    std::vector<int> slots;
    std::string what;
    std::vector<Rect> rects;
    std::vector<Texel> texels;

    const Rect* FindRect(const std::string& id) const;
    // The rectangle with this id; throws when there is none.
    const Rect& R(const std::string& id) const;
    // Member n of a grid ("id#n").
    const Rect& R(const std::string& id, int n) const;
    bool IsNamedTexel(int x, int y) const;
};

struct PackEntry {
    std::string name;      // "bg"
    std::string file;      // "bin/bg.ov"
    std::vector<std::string> images;  // entry order
};

struct Inventory {
    std::vector<PackEntry> packs;
    std::vector<ImageEntry> images;

    const ImageEntry* Find(const std::string& file) const;
    const ImageEntry& Image(const std::string& file) const;
};

// Parses the inventory text. Throws std::runtime_error with the line number
// on any malformed line, unknown flag, duplicate id or rectangle outside its
// image.
Inventory ParseInventory(const std::string& text);
Inventory LoadInventory(const std::string& path);

enum class PlayMode { Effect, Loop, Once, Both };

struct SoundEntry {
    std::string file;      // "bin/se/item.wav"
    std::vector<int> slots;
    PlayMode mode = PlayMode::Effect;
    std::string voice;     // effects: synthesiser voice
    std::string score;     // music: score file under assets/music
    std::string what;
    int line = 0;
};

std::vector<SoundEntry> ParseSoundList(const std::string& text);
std::vector<SoundEntry> LoadSoundList(const std::string& path);

// Whole-file helpers shared by the builder and the tests.
std::string ReadTextFile(const std::string& path);
std::vector<uint8_t> ReadBinaryFile(const std::string& path);
void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);
void MakeDirs(const std::string& dir);

// Splits a line into words; a word in double quotes may hold blanks.
// A '#' outside quotes starts a comment.
std::vector<std::string> SplitWords(const std::string& line, bool* quotedLast = nullptr);

}  // namespace db
