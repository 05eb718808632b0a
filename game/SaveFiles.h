// The save file "save.dat" (lives, coins, the highest world cleared and the
// per-stage records) and the pad configuration file "config.ini".
#pragma once

#include <cstddef>

#include "game/TextReader.h"

namespace Game {

// The pad configuration: the pad every scene reads and the pad button of
// each command. 0 until "config.ini" has been read.
extern int padIndex;
extern int jumpButton;
extern int moveButton;
extern int rollButton;
extern int chargeButton;
extern int cancelButton;
extern int pauseButton;

// The ranges that the game's screens and tables can take. Values read from
// "save.dat" are held inside them (the digits, rank marks and world pages
// drawn from them, and the tables indexed by them, have no room for more).
constexpr int MinLives = 1, MaxLives = 9999;
constexpr int MaxCoins = 99;
constexpr int MaxHighestWorld = 9;
constexpr int MaxBestItems = 10;  // a stage holds at most 10 items
constexpr int MaxBestRank = 4;    // ranks 1 to 4 are stored, 0 for none

// First frame: read "save.dat", then "config.ini", into the globals.
void ReadSaveFile();
void ReadConfigFile();
// The same from an open reader (the file's content).
void ReadSave(TextReader* reader);
void ReadConfig(TextReader* reader);

// Writes "./save.dat" / "./config.ini" from the globals; false when the
// file could not be written (the old one is then unchanged).
bool WriteSaveFile();
bool WriteConfigFile();
// The files' bytes for the current globals; the length, or 0 when they do
// not fit.
size_t FormatSave(char* out, size_t capacity);
size_t FormatConfig(char* out, size_t capacity);

// Room for the longest save file: 165 numbers of up to 11 characters, each
// with a separator, and the line ends.
constexpr size_t SaveFileCapacity = 165 * 12 + 16;
constexpr size_t ConfigFileCapacity = 7 * 12 + 4;

}  // namespace Game
