// Which framework slot holds which of the game's packs, images and sounds,
// and the step loader that fills most of them on the way to stage select.
#pragma once

#include <cstdint>

#include "game/Game.h"

namespace Game {

// The four pack buffers and their files.
namespace PackBuffer {
enum : int { Background = 0, Map = 1, Player = 2, Other = 3 };
}
constexpr int PackCount = 4;
extern const char* const packFiles[PackCount];

// The texture slots the game fills (30 and 31 stay empty).
namespace TextureSlot {
enum : int {
    SpriteSheet = 0,       // "sorvane.png"
    TitlePicture = 1,      // "title.png"
    WorldBackground = 2,   // "bg1.png" to "bg9.png": slot = world + 1
    CommandPanels = 11,    // "moji.png"
    MapTiles = 12,         // "map_0.png"
    MapObjects = 13,       // "map_1.png"
    MovingObjects = 14,    // "enemy.png"
    CoinsAndItems = 15,    // "map_2.png"
    ResultScreen = 16,     // "result_set.png"
    Counters = 17,         // "main.png"
    StageSelect = 18,      // "stageselect.png"
    StageSelectPages = 19, // "stagebg.png"
    PauseMenu = 20,        // "submenu.png"
    GameOverPicture = 21,  // "gameover.png"
    CommandBar = 22,       // "ready.png"
    StageNameGlyphs = 23,  // "stagename.png"
    KeyConfigScreen = 24,  // "keyconfig.png"
    EpiloguePicture = 25,  // "ed01.png" to "ed04.png": slots 25 to 28
    EndingPicture = 29,    // "ending.png"
};
}
constexpr int TextureSlotCount = 30;  // slots 0 to 29 are filled
struct TextureEntry {
    int pack;
    const char* image;
};
// Indexed by texture slot, 0 to 29.
extern const TextureEntry textureTable[TextureSlotCount];

// The music slots: 0 to 28 sound effects, 29 to 35 music (16 stays empty).
namespace MusicSlot {
enum : int {
    WakeUp = 0, Item = 1, Bumper = 2, YellowCoin = 3, BlueCoin = 4, RedCoin = 5, Jump = 6, Page = 7,
    Pause = 8, WallSpring = 9, Cursor = 10, OneUp = 11, WalkerDefeated = 12, Defeat = 13, Break = 14,
    BlockBreak = 15, Move01 = 17, Move02 = 18, Jump01 = 19, Roll01 = 20, Charge01 = 21, Stop = 22,
    Bell = 23, Checkpoint = 24, Select = 25, SelectRefused = 26, TimeDown = 27, Fanfare = 28,
    ClosingMusic = 29,     // game over or ending
    StageMusic1 = 30,      // worlds 1, 3, 8
    StageMusic2 = 31,      // worlds 2, 5, 6, 9
    StageMusic3 = 32,      // worlds 4, 7
    StageSelectMusic = 33,
    ClearMusic = 34,       // worlds 1 to 6
    ClearMusicLate = 35,   // worlds 7 to 9
};
}
constexpr int EffectSlotCount = 29;  // slots 0 to 28
// The effect files by slot; null for slot 16.
extern const char* const effectFiles[EffectSlotCount];

// The loader's state.
extern int loadStep;
extern uint8_t resourcesLoaded;

// Loading helpers: a texture slot from its pack, an effect slot from its
// file, as the tables give them.
void LoadTexture(int slot);
void LoadEffect(int slot);

// One frame of loading between the title and stage select.
void LoadResourcesStep(int* nextScene, int* currentScene, int stageNames[WorldCount][StagesPerWorld][NameLength]);

}  // namespace Game
