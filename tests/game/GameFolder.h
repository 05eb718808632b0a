// A small game folder for whole-program tests: packs with plain-coloured
// pictures at the rectangles the game draws, short tones for the sounds and
// stage files, in a scratch folder that the headless host treats as the
// executable's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gametest {

// The colours of the fixture pictures.
constexpr uint32_t FillColour = 0xFF3366CC;      // texel (1, 82) of the sprite sheet
constexpr uint32_t CaptionColour1 = 0xFFCC3333;  // sprite sheet (0, 120, 128, 40)
constexpr uint32_t CaptionColour2 = 0xFF33CC33;  // sprite sheet (0, 160, 128, 40)
constexpr uint32_t TitleColour = 0xFFEEDD11;     // title.png
constexpr uint32_t PageColour = 0xFF8844AA;      // stagebg.png
constexpr uint32_t WorldColour = 0xFF114477;     // bg1.png to bg9.png
constexpr uint32_t ClearColour = 0xFF0000FF;     // the frame loop's clear

// Writes the packs, sounds and stage files under dir.
void BuildGameFolder(const std::string& dir);

// A PNG of one colour, with optional rectangles of other colours.
struct Patch {
    int x, y, width, height;
    uint32_t colour;
};
std::vector<uint8_t> PlainPng(int width, int height, uint32_t colour, const std::vector<Patch>& patches = {});
// A pack file of named entries.
struct PackEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};
void WritePack(const std::string& path, const std::vector<PackEntry>& entries);
// A short 16-bit stereo tone at 44,100 Hz.
void WriteTone(const std::string& path, int milliseconds);

// Points the headless host at the folder: the executable's path and the
// lock folder.
void UseGameFolder(const std::string& dir);

}  // namespace gametest
