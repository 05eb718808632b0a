// The epilogue after stage 6-6: four pictures, each turned by a confirm
// press (Escape counts too), while the stage's clear music plays on. The
// fourth press stops that music and leads back to the title.
#include "framework/OvMusic.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/menus/ClosingInput.h"
#include "game/menus/MenuDraw.h"
#include "game/menus/MenuState.h"

namespace Game {

int epiloguePage = 1;
PressPair epilogueConfirm = {1, 1};

namespace {
constexpr int PageCount = 4;
}

int Epilogue() {
    UpdatePress(&epilogueConfirm, ConfirmDown(true));
    if (IsPressed(epilogueConfirm)) {
        if (epiloguePage >= PageCount) {
            OvMusic::Stop(MusicSlot::ClearMusic);
            epiloguePage = 1;
            SetHeld(&epilogueConfirm);
            return SceneTitle;
        }
        ++epiloguePage;
    }
    DrawFullScreen(TextureSlot::EpiloguePicture + epiloguePage - 1);
    return SceneEpilogue;
}

}  // namespace Game
