// The title screen, for now a stand-in that keeps the game runnable: it
// shows the title picture, sounds the cursor on left and right, starts the
// game on confirm and quits on Escape.
#include "framework/Ov.h"
#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"

namespace Game {

namespace {

PressPair titleConfirm, titleEscape, titleLeft, titleRight;

}  // namespace

int Title() {
    OvJoystickState joy;
    bool pad = ReadConfiguredPad(&joy);
    UpdatePress(&titleRight, IsGroupDown(RightKeys) || (pad && AxisPushedRight(joy.x)));
    UpdatePress(&titleLeft, IsGroupDown(LeftKeys) || (pad && AxisPushedLeft(joy.x)));
    UpdatePress(&titleConfirm, IsGroupDown(ConfirmKeys) || (pad && IsButtonDown(joy.button, moveButton)));
    UpdatePress(&titleEscape, OvInput::IsKeyDown(DIK_ESCAPE));

    OvRect src(0, 0, 640, 480), dst(0, 0, 640, 480);
    OvSprite::Draw(TextureSlot::TitlePicture, &src, &dst, 0xFFFFFFFF);

    if (IsPressed(titleRight) || IsPressed(titleLeft)) OvMusic::Play(MusicSlot::Cursor, false, true);
    if (IsPressed(titleEscape)) {
        Ov::Quit();
        return SceneTitle;
    }
    if (IsPressed(titleConfirm)) {
        SetHeld(&titleConfirm);
        SetHeld(&titleEscape);
        return SceneStageSelect;
    }
    return SceneTitle;
}

}  // namespace Game
