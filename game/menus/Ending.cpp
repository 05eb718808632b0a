// The ending after stage 9-6: its picture and its music until a confirm
// press leads back to the title with the lives set to 1000. The music runs
// on into the title, which fades it out.
#include "framework/OvMusic.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/menus/ClosingInput.h"
#include "game/menus/MenuDraw.h"
#include "game/menus/MenuState.h"

namespace Game {

uint8_t endingMusicStarted = 0;
PressPair endingConfirm = {1, 1};

namespace {
constexpr int LivesAfterTheEnding = 1000;
}

int Ending(int* lives) {
    if (endingMusicStarted == 0) {
        OvMusic::Play(MusicSlot::ClosingMusic, false, true);
        endingMusicStarted = 1;
    }
    UpdatePress(&endingConfirm, ConfirmDown(false));
    if (IsPressed(endingConfirm)) {
        endingMusicStarted = 0;
        *lives = LivesAfterTheEnding;
        SetHeld(&endingConfirm);
        return SceneTitle;
    }
    DrawFullScreen(TextureSlot::EndingPicture);
    return SceneEnding;
}

}  // namespace Game
