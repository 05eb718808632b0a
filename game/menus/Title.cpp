// The title: the title picture with its three entries (start, key
// configuration, quit), a blinking cursor walked left and right, and the
// fade of the game-over or ending music that runs on into it.
#include "framework/Ov.h"
#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "framework/OvSprite.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/menus/MenuDraw.h"
#include "game/menus/MenuState.h"

namespace Game {

int titleCursor = 0;
int titleBlinkCounter = 0;
int titleFadeVolume = 0;
PressPair titleRight, titleLeft, titleConfirm, titleEscape;

namespace {

constexpr int EntryCount = 3;
enum Entry { EntryStart = 0, EntryKeyConfig = 1, EntryQuit = 2 };
constexpr int SilentVolume = -9600;
constexpr int FadeStep = 40;
constexpr int BlinkCycle = 60;
constexpr int BlinkShownFrames = 55;  // then the cursor's second image

void ReadInput() {
    OvJoystickState joy;
    const bool pad = ReadConfiguredPad(&joy);
    UpdatePress(&titleRight, IsGroupDown(RightKeys) || (pad && AxisPushedRight(joy.x)));
    UpdatePress(&titleLeft, IsGroupDown(LeftKeys) || (pad && AxisPushedLeft(joy.x)));
    UpdatePress(&titleConfirm, IsGroupDown(ConfirmKeys) || (pad && IsButtonDown(joy.button, moveButton)));
    UpdatePress(&titleEscape, OvInput::IsKeyDown(DIK_ESCAPE));
}

// Leaving the title: a confirm or Escape still down must not act on the
// screen that follows or on the next visit.
void Leave() {
    SetHeld(&titleConfirm);
    SetHeld(&titleEscape);
    titleFadeVolume = 0;
    OvMusic::Stop(MusicSlot::ClosingMusic);
}

void DrawCursor() {
    const float sourceY = titleBlinkCounter < BlinkShownFrames ? 0.0f : 41.0f;
    OvRect src(0, sourceY, 40, 40);
    OvRect dst((float)(titleCursor * 210 + 40), 362, 40, 40);
    OvSprite::Draw(TextureSlot::SpriteSheet, &src, &dst, 0xFFFFFFFF);
}

}  // namespace

int Title() {
    if (titleFadeVolume > SilentVolume) titleFadeVolume -= FadeStep;
    ReadInput();

    if (IsPressed(titleRight)) {
        titleCursor = titleCursor >= EntryCount - 1 ? 0 : titleCursor + 1;
        OvMusic::Play(MusicSlot::Cursor, false, true);
    } else if (IsPressed(titleLeft)) {
        titleCursor = titleCursor <= 0 ? EntryCount - 1 : titleCursor - 1;
        OvMusic::Play(MusicSlot::Cursor, false, true);
    } else if (IsPressed(titleConfirm)) {
        if (titleCursor == EntryStart) {
            Leave();
            // Play starts with the closing music at full volume again.
            OvMusic::SetVolume(MusicSlot::ClosingMusic, 0);
            return SceneStageSelect;
        }
        if (titleCursor == EntryKeyConfig) {
            Leave();
            return SceneKeyConfig;
        }
        Ov::Quit();  // the window is asked to close; this frame is still drawn
    }
    if (IsPressed(titleEscape)) Ov::Quit();

    DrawFullScreen(TextureSlot::TitlePicture);
    if (++titleBlinkCounter >= BlinkCycle) titleBlinkCounter = 0;
    DrawCursor();
    OvMusic::SetVolume(MusicSlot::ClosingMusic, titleFadeVolume);
    return SceneTitle;
}

}  // namespace Game
