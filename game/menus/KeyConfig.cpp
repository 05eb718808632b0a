// The key configuration screen: the player picks a pad by pushing one of
// its axes, then presses the pad buttons for move, roll, jump, charge,
// cancel and pause in turn, and a final button press writes "./config.ini".
// Each choice takes effect for every scene as soon as it is made; Escape
// leaves at any step, which is resumed on the next visit.
#include <cstdio>
#include <initializer_list>

#include "framework/OvInput.h"
#include "framework/OvSprite.h"
#include "game/Game.h"
#include "game/Input.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/menus/MenuDraw.h"
#include "game/menus/MenuState.h"

namespace Game {

int keyConfigStep = 0;
int keyConfigBlink = 0;
uint8_t buttonDown[PadButtonCount];
uint8_t buttonDownBefore[PadButtonCount];

namespace {

constexpr int ChoosePadStep = 0;
constexpr int FinalStep = 7;
// Pads 16 and 17 are asked for too; they never answer.
constexpr int PadNumbersAsked = 18;

// The variable each button step assigns, with its screen row; index = step.
struct ButtonRow {
    int* variable;
    float y;
};
const ButtonRow buttonRows[FinalStep] = {
    {&padIndex, 100},   {&moveButton, 146},   {&rollButton, 192}, {&jumpButton, 238},
    {&chargeButton, 284}, {&cancelButton, 330}, {&pauseButton, 376},
};

// Every source rectangle of the screen's image is made here.
OvRect Source(float x, float y, float width, float height) { return OvRect(x, y, width, height); }

void DrawPiece(const OvRect& src, float x, float y) {
    OvRect dst(x, y, src.width, src.height);
    OvSprite::Draw(TextureSlot::KeyConfigScreen, &src, &dst, 0xFFFFFFFF);
}

void DrawValue(int value, float x, float y) {
    const OvRect zero = Source(640, 97, 30, 32);
    const DigitRow digits = {TextureSlot::KeyConfigScreen, zero.x, zero.y, zero.width, zero.height};
    // Below 10 one digit, otherwise the tens and then the ones.
    DrawNumber(digits, value, 1, 2, x, y);
}

// The screen as it stands at the start of the frame, at step `step`.
void DrawScreen(int step) {
    DrawPiece(Source(0, 0, 640, 480), 0, 0);
    const bool captionStep = step == ChoosePadStep || step == FinalStep;
    if (captionStep && keyConfigBlink < 30) DrawPiece(Source(640, 0, 225, 35), 410, 35);
    if (step != FinalStep) DrawPiece(Source(640, 35, 46, 30), 16, 100 + 46 * (float)step);
    if (step >= 1) {
        DrawPiece(Source(640, 65, 93, 32), 490, 100);
        DrawValue(padIndex, 583, 100);
    }
    // A button row shows its number from the step after its assignment on.
    for (int row = 1; row < step && row < FinalStep; ++row)
        DrawValue(*buttonRows[row].variable, 490, buttonRows[row].y);
}

bool AnyAxisPushed(const OvJoystickState& joy) {
    for (int32_t axis : {joy.x, joy.y, joy.rx, joy.ry, joy.z})
        if (AxisPushedLeft(axis) || AxisPushedRight(axis)) return true;
    return false;
}

// Reads the chosen pad's buttons into the two arrays; false, with the
// arrays unchanged, when the pad does not answer.
bool ReadButtons() {
    OvJoystickState joy;
    if (!OvInput::GetJoystickState(padIndex, &joy)) return false;
    for (int b = 0; b < PadButtonCount; ++b) {
        buttonDownBefore[b] = buttonDown[b];
        buttonDown[b] = joy.button[b] != 0 ? 1 : 0;
    }
    return true;
}

// The highest-numbered button newly pressed in the last reading, or -1.
int NewestPress() {
    OvJoystickState joy;
    if (!OvInput::GetJoystickState(padIndex, &joy)) return -1;
    int pressed = -1;
    for (int b = 0; b < PadButtonCount; ++b)
        if (buttonDown[b] == 1 && buttonDownBefore[b] == 0) pressed = b;
    return pressed;
}

// Step 0: the highest-numbered pad with an axis pushed far enough.
void ChoosePad() {
    for (int p = 0; p < PadNumbersAsked; ++p) {
        OvJoystickState joy;
        if (OvInput::GetJoystickState(p, &joy) && AnyAxisPushed(joy)) {
            padIndex = p;
            keyConfigStep = 1;
        }
    }
}

void WriteConfiguration() {
    if (!WriteConfigFile())
        std::fprintf(stderr, "config.ini could not be written; the pad configuration in it is unchanged\n");
}

}  // namespace

int KeyConfig() {
    const int step = keyConfigStep;
    // Buttons held while the pad is chosen never count as new presses.
    if (step == ChoosePadStep) {
        for (int b = 0; b < PadButtonCount; ++b) buttonDown[b] = buttonDownBefore[b] = 1;
    }
    if (keyConfigBlink > 60) keyConfigBlink = 0;
    ++keyConfigBlink;
    if (step != ChoosePadStep) ReadButtons();

    DrawScreen(step);

    if (step == ChoosePadStep) {
        ChoosePad();
    } else if (step < FinalStep) {
        const int pressed = NewestPress();
        if (pressed >= 0) {
            *buttonRows[step].variable = pressed;
            keyConfigStep = step + 1;
        }
    } else if (NewestPress() >= 0) {
        WriteConfiguration();
        keyConfigStep = ChoosePadStep;
        return SceneTitle;
    }
    return OvInput::IsKeyDown(DIK_ESCAPE) ? SceneTitle : SceneKeyConfig;
}

}  // namespace Game
