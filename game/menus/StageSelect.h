// Stage select: one world page at a time, a 3 x 3 grid of cells (stages 1
// to 6, then previous world, back to the title, next world), the world
// unlocks, the stage-6 item quotas from "data1.dat", the page turn and the
// pulsing selected cell. The state lives for the whole run.
#pragma once

#include "game/Game.h"
#include "game/Input.h"

namespace Game {

// The cells, numbered row by row.
constexpr int CellPreviousWorld = 7;
constexpr int CellTitle = 8;
constexpr int CellNextWorld = 9;

// Items that open stage 6 of each world; 60 until "data1.dat" is read.
extern int itemQuota[WorldCount];

extern int selectCursor;      // the selected cell, 1 to 9
extern int pageWorld;         // the world the page selection points to
extern int shownWorld;        // the world of the page on screen
extern int lastPageWorld;     // pageWorld as of the previous frame
extern int leavingWorld;      // the page a running turn moves away from
extern float pageScroll;      // 0 at rest; a turn runs it out to -640 or 640
extern int pageTurnLeft, pageTurnRight;  // the direction asked for since the last turn
extern int lastHighestWorld;  // the highest world cleared, as of the previous frame
extern int perfectStages;     // stages with rank 1
extern int noCollectStages;   // stages cleared without collecting
extern int worldItemSums[WorldCount];
extern int stageNameLengths[WorldCount][StagesPerWorld];

// The screen's inputs, in the order they are looked at.
enum SelectInput { InputRight, InputUp, InputDown, InputLeft, InputConfirm, InputBack, InputPreviousWorld,
                   InputNextWorld, SelectInputCount };
extern PressPair selectInputs[SelectInputCount];

// The pulse of the selected cell: scale and offset applied to its sprites.
struct Pulse {
    float scaleX, scaleY, offsetX, offsetY;
};
extern int pulseCounterA, pulseCounterB;
extern Pulse pulseA, pulseB;

// The cursor after a move in one direction (InputRight to InputLeft); it
// wraps within its row or column.
int MoveCursor(int cursor, SelectInput direction);
// The highest world a page may show for the highest world cleared and the
// counts of rank-1 and no-collect stages, as the screen settles on it.
int UnlockedWorlds(int highestWorld, int perfect, int noCollect);
// A highest world cleared as the screen uses it: 0 to 9.
int HighestWorldUsed(int highestWorld);

// One step of the pulse animation, before the inputs are read.
void PulseStep();
// The page of one world with dx added to every destination x.
void DrawSelectPage(int world, float dx, int lives, int coins, const int bestRank[WorldCount][StagesPerWorld],
                    const int noCollectClear[WorldCount][StagesPerWorld],
                    const int stageNames[WorldCount][StagesPerWorld][NameLength]);
// The screen of this frame: one page at rest, two while a page turns.
void DrawStageSelect(int lives, int coins, const int bestRank[WorldCount][StagesPerWorld],
                     const int noCollectClear[WorldCount][StagesPerWorld],
                     const int stageNames[WorldCount][StagesPerWorld][NameLength]);

}  // namespace Game
