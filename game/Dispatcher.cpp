// The scene dispatcher: once per frame, between the scene's begin and end.
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "game/Game.h"
#include "game/MusicRules.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"

namespace Game {

namespace {

// Runs the scene numbered nextScene and stores its answer back into nextScene, leaving
// currentScene at the scene just run. The two numbers therefore differ at the start of the next
// RunFrame exactly when the scene asked for a change.
void RunScene() {
    switch (nextScene) {
        case SceneTitle:
            nextScene = Title();
            break;
        case ScenePlay:
        case SceneCleared:
            // One function serves both numbers, so it is handed nextScene to tell play from
            // result.
            nextScene = StagePlay(nextScene, &lives, &coins, &stage, &world, bestItems, bestRank, noCollectClear,
                                  &highestWorld);
            break;
        case SceneStageSelect:
            nextScene = StageSelect(nextScene, &world, &maxWorld, &stage, bestItems, bestRank, noCollectClear, lives,
                                    coins, stageNames, &highestWorld);
            break;
        case SceneKeyConfig:
            nextScene = KeyConfig();
            break;
        case SceneGameOver:
            nextScene = GameOver();
            break;
        case SceneEpilogue:
            nextScene = Epilogue();
            break;
        case SceneEnding:
            nextScene = Ending(&lives);
            break;
        default:
            // No scene has this number: go back to the title.
            nextScene = SceneTitle;
            break;
    }
}

// Going from a stage to game over does not match, nor does going from game over to the title, so
// neither writes the save file.
bool LeavesForSave(int current, int next) {
    return (InStage(current) && next == SceneStageSelect) ||
           ((current == SceneEpilogue || current == SceneEnding) && next == SceneTitle);
}

}  // namespace

void RunFrame() {
    if (firstFrame == 1) {
        ReadSaveFile();
        ReadConfigFile();
        firstFrame = 0;
    }

    // Every frame starts from the colour of one texel of the sprite sheet.
    OvRect src(1, 82, 1, 1), dst(0, 0, 640, 480);
    OvSprite::Draw(TextureSlot::SpriteSheet, &src, &dst, 0xFFFFFFFF);

    // Planned before the branches below, because they overwrite currentScene and the running scene
    // may change world and stage.
    MusicChange changes[MaxMusicChanges];
    int count = PlanMusicChanges(currentScene, nextScene, world, stage, changes);
    for (int i = 0; i < count; ++i) {
        if (changes[i].file) OvMusic::CreateFromFile(changes[i].slot, changes[i].file);
        else OvMusic::Release(changes[i].slot);
    }

    if (currentScene == nextScene) {
        RunScene();
    } else if (currentScene == SceneTitle && nextScene == SceneStageSelect) {
        // No scene runs while loading. The two numbers stay different, which brings each frame
        // back to this branch until the loader makes them equal.
        LoadResourcesStep(&nextScene, &currentScene, stageNames);
    } else if (LeavesForSave(currentScene, nextScene)) {
        // Written before RunScene, so the file is done before the new scene can alter the progress
        // state.
        WriteSaveFile();
        currentScene = nextScene;
        RunScene();
    } else {
        currentScene = nextScene;
        RunScene();
    }
}

}  // namespace Game
