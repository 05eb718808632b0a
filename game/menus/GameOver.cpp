// The game-over screen: its picture and its music until a confirm press
// leads back to the title. The music is not stopped; it runs on into the
// title, which fades it out.
#include "framework/OvMusic.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/menus/ClosingInput.h"
#include "game/menus/MenuDraw.h"
#include "game/menus/MenuState.h"

namespace Game {

uint8_t gameOverMusicStarted = 0;
PressPair gameOverConfirm = {1, 1};

int GameOver() {
    if (gameOverMusicStarted == 0) {
        OvMusic::Play(MusicSlot::ClosingMusic, false, true);
        gameOverMusicStarted = 1;
    }
    UpdatePress(&gameOverConfirm, ConfirmDown(false));
    if (IsPressed(gameOverConfirm)) {
        gameOverMusicStarted = 0;
        SetHeld(&gameOverConfirm);
        return SceneTitle;
    }
    DrawFullScreen(TextureSlot::GameOverPicture);
    return SceneGameOver;
}

}  // namespace Game
