/*
 * Carries the player's progress and the pad configuration between the globals and two text files
 * of plain decimal numbers. Reading goes through a TextReader, and progress is then forced into
 * its allowed ranges; writing formats into a fixed buffer first and hands the bytes to
 * WriteFileSafely only when they all fit. Nothing in the text names a value, so reading and
 * writing must keep the same order.
 */
#include "game/SaveFiles.h"

#include <cstdio>

#include "game/Game.h"
#include "game/SafeWrite.h"

namespace Game {

int padIndex = 0;
int jumpButton = 0;
int moveButton = 0;
int rollButton = 0;
int chargeButton = 0;
int cancelButton = 0;
int pauseButton = 0;

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Holds what was read inside what the game can show and index. Values the
// game writes itself are never changed here.
void KeepSaveValuesInRange() {
    lives = Clamp(lives, MinLives, MaxLives);
    coins = Clamp(coins, 0, MaxCoins);
    highestWorld = Clamp(highestWorld, 0, MaxHighestWorld);
    for (int w = 0; w < WorldCount; ++w) {
        for (int s = 0; s < StagesPerWorld; ++s) {
            bestItems[w][s] = Clamp(bestItems[w][s], 0, MaxBestItems);
            // A rank that is no rank counts as no record.
            if (bestRank[w][s] < 0 || bestRank[w][s] > MaxBestRank) bestRank[w][s] = 0;
        }
    }
}

// The order of the numbers in config.ini. FormatConfig and the defaults in ReadConfigFile follow
// it too, so a change here has to be made in all three.
int* const configValues[7] = {&padIndex, &jumpButton, &moveButton, &rollButton,
                              &chargeButton, &cancelButton, &pauseButton};

}  // namespace

void ReadSave(TextReader* r) {
    ReadNumber(r, &lives);
    ReadNumber(r, &coins);
    ReadNumber(r, &highestWorld);
    for (int w = 0; w < WorldCount; ++w) {
        for (int s = 0; s < StagesPerWorld; ++s) {
            ReadNumber(r, &bestItems[w][s]);
            ReadNumber(r, &bestRank[w][s]);
            ReadNumber(r, &noCollectClear[w][s]);
        }
    }
    // A short file stops the reader early, and the values it did not reach keep what they held;
    // the ranges are applied to those as well.
    KeepSaveValuesInRange();
}

void ReadSaveFile() {
    std::FILE* f = std::fopen("save.dat", "r");
    // Without a file only the stage records are cleared; lives, coins and highestWorld keep the
    // values they already have.
    if (!f) {
        for (int w = 0; w < WorldCount; ++w) {
            for (int s = 0; s < StagesPerWorld; ++s) {
                bestItems[w][s] = 0;
                bestRank[w][s] = 0;
                noCollectClear[w][s] = 0;
            }
        }
        return;
    }
    TextReader reader;
    ReaderFromFile(&reader, f);
    ReadSave(&reader);
    std::fclose(f);
}

void ReadConfig(TextReader* r) {
    for (int* v : configValues) ReadNumber(r, v);
}

void ReadConfigFile() {
    std::FILE* f = std::fopen("config.ini", "r");
    if (!f) {
        static const int defaults[7] = {0, 0, 1, 2, 3, 5, 6};
        for (int i = 0; i < 7; ++i) *configValues[i] = defaults[i];
        return;
    }
    TextReader reader;
    ReaderFromFile(&reader, f);
    ReadConfig(&reader);
    std::fclose(f);
}

size_t FormatSave(char* out, size_t capacity) {
    size_t at = 0;
    // Takes the length snprintf wanted to write. An error, or a length that leaves no room for the
    // terminating null, sets at to capacity, which ends both loops and makes the result 0.
    auto put = [&](int n) {
        if (n < 0 || at + (size_t)n >= capacity) {
            at = capacity;
            return;
        }
        at += (size_t)n;
    };
    put(std::snprintf(out, capacity, "%d %d %d\n", lives, coins, highestWorld));
    for (int w = 0; w < WorldCount && at < capacity; ++w) {
        for (int s = 0; s < StagesPerWorld && at < capacity; ++s)
            put(std::snprintf(out + at, capacity - at, "%d %d %d ", bestItems[w][s], bestRank[w][s],
                              noCollectClear[w][s]));
        if (at < capacity) put(std::snprintf(out + at, capacity - at, "\n"));
    }
    return at < capacity ? at : 0;
}

size_t FormatConfig(char* out, size_t capacity) {
    int n = std::snprintf(out, capacity, "%d %d %d %d %d %d %d", padIndex, jumpButton, moveButton, rollButton,
                          chargeButton, cancelButton, pauseButton);
    return n < 0 || (size_t)n >= capacity ? 0 : (size_t)n;
}

bool WriteSaveFile() {
    static char text[SaveFileCapacity];
    size_t size = FormatSave(text, sizeof text);
    // Size 0 means the text did not fit, and the old file is then left alone.
    return size != 0 && WriteFileSafely("./save.dat", text, size);
}

bool WriteConfigFile() {
    static char text[ConfigFileCapacity];
    size_t size = FormatConfig(text, sizeof text);
    return size != 0 && WriteFileSafely("./config.ini", text, size);
}

}  // namespace Game
