// The transitions of a stage attempt: the pause and its menu, the death
// animation with the respawn or the game over, the goal's music and result,
// and the way out of the stage with the records and the progression.
#pragma once

#include "game/Game.h"
#include "game/PlayState.h"

namespace Stage {

// The dispatcher's progress state, as the stage-play scene gets it. It is
// read at the set-up and written only when the stage is left.
struct StageProgress {
    int* lives;
    int* coins;
    int* stage;
    int* world;
    int (*bestItems)[Game::StagesPerWorld];
    int (*bestRank)[Game::StagesPerWorld];
    int (*noCollectClear)[Game::StagesPerWorld];
    int* highestWorld;
};

// Returned by the steps below when the frame goes on.
constexpr int StayInStage = -1;

// The pause key's pair has been read: opens the pause (never during the
// goal or a death), closes it with the pause sound, slides the menu in.
PlayState PauseKeyStep(PlayState ps);
// While paused with the menu in place: cursor up and down, and the three
// entries. Giving up writes lives and coins back and returns
// SceneStageSelect; otherwise StayInStage.
int PauseMenu(PlayState* ps, const StageProgress& progress);
// While dying: the death animation; at its end the respawn at the last
// checkpoint, with the stage file read again, or, with no life left, the
// game over (progress lives 100, SceneGameOver). Otherwise StayInStage.
int DeathStep(PlayState* ps, const StageProgress& progress);
// After the goal: the stage music stops, the clear music starts, and the
// result screen runs. Returns the scene the result screen gives.
int GoalStep(PlayState* ps, int scene, int world, int stage);
// The way out: a confirmed result (scene 3) writes the records, lives and
// coins and moves the progression on, returning the next scene; else
// SceneCleared once the goal fade has run 120 frames, or ScenePlay.
int WayOut(PlayState* ps, int scene, const StageProgress& progress);

}  // namespace Stage
