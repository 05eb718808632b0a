// Stage play, for now a stand-in that keeps the game runnable: it sets the
// stage up from its file (tables cleared, map read and scanned, music
// started), shows the world's background and gives the stage up on a back
// key or confirm, writing the lives and coins back.
#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/MusicRules.h"
#include "game/PlayState.h"
#include "game/Resources.h"
#include "game/StageFile.h"
#include "game/StageMap.h"

PlayState playState;

namespace Game {

namespace {

bool stageSetUp = false;
PressPair playConfirm, playBack;

}  // namespace

int StagePlay(int scene, int* lives, int* coins, int* stage, int* world, int bestItems[WorldCount][StagesPerWorld],
              int[WorldCount][StagesPerWorld], int[WorldCount][StagesPerWorld], int*) {
    using namespace Stage;
    if (!stageSetUp) {
        ClearTables(stageCoins, stageItems, stageObjects);
        playState = NewPlayState(playState);
        playState.lives = *lives;
        playState.coinPurse = *coins;
        playState.itemsBest = bestItems[*world - 1][*stage - 1];
        LoadStageFile(stageMap, *stage, *world);
        playState = ScanMapOnEntry(playState, stageMap, cellTimers, stageCoins, stageItems, stageObjects);
        OvMusic::Play(StageMusicSlot(*world), true, false);
        SetHeld(&playConfirm);
        SetHeld(&playBack);
        stageSetUp = true;
    }

    UpdatePress(&playConfirm, IsGroupDown(ConfirmKeys));
    UpdatePress(&playBack, IsGroupDown(BackKeys));

    OvRect src(0, 0, 640, 480), dst(0, 0, 640, 480);
    OvSprite::Draw(TextureSlot::WorldBackground + *world - 1, &src, &dst, 0xFFFFFFFF);

    if (IsPressed(playConfirm) || IsPressed(playBack)) {
        OvMusic::Stop(MusicSlot::StageMusic1);
        OvMusic::Stop(MusicSlot::StageMusic2);
        OvMusic::Stop(MusicSlot::StageMusic3);
        *lives = playState.lives;
        *coins = playState.coinPurse;
        stageSetUp = false;
        return SceneStageSelect;
    }
    return scene;
}

}  // namespace Game
