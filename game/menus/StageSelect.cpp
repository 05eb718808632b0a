// Stage select, for now a stand-in that keeps the game runnable: it plays
// the stage-select music, shows the page of the current world, enters the
// current stage on confirm and goes back to the title on a back key.
#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"

namespace Game {

namespace {

bool selectMusicStarted = false;
PressPair selectConfirm, selectBack;

}  // namespace

int StageSelect(int scene, int* world, int* maxWorld, int* stage, const int[WorldCount][StagesPerWorld],
                const int[WorldCount][StagesPerWorld], const int[WorldCount][StagesPerWorld], int, int,
                const int[WorldCount][StagesPerWorld][NameLength], const int* highestWorld) {
    if (!selectMusicStarted) {
        OvMusic::Play(MusicSlot::StageSelectMusic, true, false);
        selectMusicStarted = true;
    }
    int top = *highestWorld + 1;
    *maxWorld = top < 1 ? 1 : top > WorldCount ? WorldCount : top;

    OvJoystickState joy;
    bool pad = ReadConfiguredPad(&joy);
    UpdatePress(&selectConfirm, IsGroupDown(ConfirmKeys) || (pad && IsButtonDown(joy.button, moveButton)));
    UpdatePress(&selectBack, IsGroupDown(BackKeys) ||
                                 (pad && (IsButtonDown(joy.button, pauseButton) || IsButtonDown(joy.button, rollButton))));

    if (IsPressed(selectConfirm)) {
        OvMusic::Stop(MusicSlot::StageSelectMusic);
        selectMusicStarted = false;
        OvMusic::Play(MusicSlot::Select, false, true);
        if (*stage < 1 || *stage > StagesPerWorld) *stage = 1;
        if (*world < 1 || *world > *maxWorld) *world = 1;
        return ScenePlay;
    }
    if (IsPressed(selectBack)) {
        OvMusic::Play(MusicSlot::Pause, false, true);
        OvMusic::Stop(MusicSlot::StageSelectMusic);
        SetHeld(&selectConfirm);
        selectMusicStarted = false;
        return SceneTitle;
    }

    int w = *world >= 1 && *world <= WorldCount ? *world : 1;
    OvRect src((float)(((w - 1) % 3) * 640), (float)(((w - 1) / 3) * 480), 640, 480), dst(0, 0, 640, 480);
    OvSprite::Draw(TextureSlot::StageSelectPages, &src, &dst, 0xFFFFFFFF);
    return scene;
}

}  // namespace Game
