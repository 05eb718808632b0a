// The game's scenes, its progress state and the scene functions that the
// dispatcher runs.
#pragma once

#include <cstdint>

namespace Game {

// The numbers that scene functions return and the dispatcher runs.
enum Scene : int {
    SceneTitle = 0,
    ScenePlay = 1,
    SceneCleared = 2,
    SceneStageSelect = 3,
    SceneKeyConfig = 4,
    SceneGameOver = 5,
    SceneEpilogue = 6,
    SceneEnding = 7,
};

// The stage-play scene, while the stage is played and while its result shows.
inline bool InStage(int scene) { return scene == ScenePlay || scene == SceneCleared; }

constexpr int WorldCount = 9;
constexpr int StagesPerWorld = 6;
constexpr int NameLength = 9;  // glyph codes and the terminator of one stage name
constexpr int NameTerminator = 120;

// The progress state, owned by the dispatcher. Worlds count 1 to 9 and
// stages 1 to 6; the tables are indexed [world - 1][stage - 1].
extern int currentScene;  // the scene of the previous frame; -1 before the first
extern int nextScene;     // the scene to run in this frame
extern int lives;
extern int coins;
extern int world;
extern int maxWorld;
extern int stage;
extern int highestWorld;
extern int bestItems[WorldCount][StagesPerWorld];
extern int bestRank[WorldCount][StagesPerWorld];
extern int noCollectClear[WorldCount][StagesPerWorld];
extern int stageNames[WorldCount][StagesPerWorld][NameLength];
extern uint8_t firstFrame;

// One frame of the game: the first-frame reads, the fill, the music changes
// and either a loader step or the scene of this frame.
void RunFrame();

// The scene functions.
int Title();
int StagePlay(int scene, int* lives, int* coins, int* stage, int* world, int bestItems[WorldCount][StagesPerWorld],
              int bestRank[WorldCount][StagesPerWorld], int noCollectClear[WorldCount][StagesPerWorld],
              int* highestWorld);
int StageSelect(int scene, int* world, int* maxWorld, int* stage, const int bestItems[WorldCount][StagesPerWorld],
                const int bestRank[WorldCount][StagesPerWorld], const int noCollectClear[WorldCount][StagesPerWorld],
                int lives, int coins, const int stageNames[WorldCount][StagesPerWorld][NameLength],
                const int* highestWorld);
int KeyConfig();
int GameOver();
int Epilogue();
int Ending(int* lives);

}  // namespace Game
