// The state that the title, the key configuration screen and the closing
// screens keep from one frame to the next. Each lives for the whole run and
// keeps its value from one visit of its screen to the next; the values
// given are those at program start.
#pragma once

#include <cstdint>

#include "game/Input.h"

namespace Game {

// The title.
extern int titleCursor;        // 0 start, 1 key configuration, 2 quit; 0
extern int titleBlinkCounter;  // 0 to 59, the frame of the cursor's blink; 0
extern int titleFadeVolume;    // music slot 29's volume in 1/100 dB, 0 down to -9600; 0
extern PressPair titleRight, titleLeft, titleConfirm, titleEscape;  // all 0

// The key configuration screen.
extern int keyConfigStep;   // 0 choosing the pad, 1 to 6 a button, 7 the final press; 0
extern int keyConfigBlink;  // the caption's blink counter, 1 to 61 once running; 0
extern uint8_t buttonDown[PadButtonCount];        // the chosen pad's buttons in this reading
extern uint8_t buttonDownBefore[PadButtonCount];  // and in the reading before

// The closing screens. Their confirm pairs start as held.
extern uint8_t gameOverMusicStarted;  // 0
extern uint8_t endingMusicStarted;    // 0
extern int epiloguePage;              // 1 to 4; 1
extern PressPair gameOverConfirm, epilogueConfirm, endingConfirm;  // 1 and 1

}  // namespace Game
