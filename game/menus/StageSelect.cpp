// Stage select, its decisions in each frame: which worlds the pages may
// show, the quotas of "data1.dat", the stage-6 lock, the cursor, the page
// turn, the sounds, and leaving for a stage or for the title. The drawing
// is in StageSelectDraw.cpp.
#include "game/menus/StageSelect.h"

#include <cstdint>
#include <cstdio>

#include "framework/OvInput.h"
#include "framework/OvMusic.h"
#include "game/Resources.h"
#include "game/SaveFiles.h"
#include "game/TextReader.h"
#include "platform/win32/win32.h"

namespace Game {

// Runs one frame of the stage grid per call and returns the scene to go on with. StageSelect first
// prepares its tables and unlocks, then advances a running page turn, the pulse and the inputs,
// and acts on at most one press before drawing. Page changes are only requested, by altering
// pageWorld; PageTurnStep notices the difference from lastPageWorld and starts the scroll. The
// ready flags decide which tables are built again, and the record counts must be ready before the
// world 9 rule is tested. Cursor, page and scroll are shared with the drawing code.
int itemQuota[WorldCount] = {60, 60, 60, 60, 60, 60, 60, 60, 60};

int selectCursor = 1;
int pageWorld = 1;
int shownWorld = 1;
int lastPageWorld = 1;
int leavingWorld = 0;
float pageScroll = 0;
int pageTurnLeft = 0, pageTurnRight = 0;
int lastHighestWorld = 0;
int perfectStages = 0;
int noCollectStages = 0;
int worldItemSums[WorldCount];
int stageNameLengths[WorldCount][StagesPerWorld];
PressPair selectInputs[SelectInputCount];

namespace {

bool selectStarted = false;  // the first call of the run has taken the cursor and page
// Cleared wherever the music is stopped, so that the next visit starts it again.
bool selectMusicStarted = false;
bool recordCountsReady = false;
bool itemSumsReady = false;
bool maxWorldInitialised = false;
bool quotaFileRead = false;
bool nameLengthsReady = false;

// The starting call already takes two steps, so a turn shows 16, 24 and so on up to 640; the call
// after that would reach 648 and puts the scroll back to 0.
constexpr float TurnStep = 8;
constexpr float TurnEnd = 640;
constexpr int OpenAtLast = 8;  // from this highest world on, world 9 has its own rule
constexpr int RecordsForWorld9 = 10;

void Sound(int slot) { OvMusic::Play((unsigned)slot, false, true); }

// Reads the totals left by CountRecords, so it means nothing until those have been counted.
bool World9Earned() { return perfectStages >= RecordsForWorld9 && noCollectStages >= RecordsForWorld9; }

// Both totals restart from zero, because the count is repeated after a stage has been played.
void CountRecords(const int bestRank[WorldCount][StagesPerWorld], const int noCollectClear[WorldCount][StagesPerWorld]) {
    perfectStages = 0;
    noCollectStages = 0;
    for (int w = 0; w < WorldCount; ++w) {
        for (int s = 0; s < StagesPerWorld; ++s) {
            if (bestRank[w][s] == 1) ++perfectStages;
            if (noCollectClear[w][s] != 0) ++noCollectStages;
        }
    }
}

// Sums held inside the int range, whatever the records hold.
void SumItems(const int bestItems[WorldCount][StagesPerWorld]) {
    for (int w = 0; w < WorldCount; ++w) {
        int64_t sum = 0;
        for (int s = 0; s < StagesPerWorld; ++s) sum += bestItems[w][s];
        // The sum is taken in 64 bits, where six int values cannot overflow, and only then
        // narrowed.
        worldItemSums[w] = sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (int)sum;
    }
}

// Without the file the quotas stay at 60 and the screen still works. The caller marks the file as
// read either way, so the message appears once per run. A number that cannot be read ends the
// loop, and the worlds after it keep 60.
void ReadQuotaFile() {
    std::FILE* f = std::fopen("data1.dat", "r");
    if (!f) {
        MessageBoxA(nullptr, "data1.datが見つかりません", "caution", MB_OK);
        return;
    }
    TextReader reader;
    ReaderFromFile(&reader, f);
    for (int w = 0; w < WorldCount; ++w)
        if (!ReadNumber(&reader, &itemQuota[w])) break;
    std::fclose(f);
}

// The last position holding the terminator; 0 when there is none.
void MeasureNames(const int stageNames[WorldCount][StagesPerWorld][NameLength]) {
    for (int w = 0; w < WorldCount; ++w) {
        for (int s = 0; s < StagesPerWorld; ++s) {
            stageNameLengths[w][s] = 0;
            for (int k = 0; k < NameLength; ++k)
                if (stageNames[w][s][k] == NameTerminator) stageNameLengths[w][s] = k;
        }
    }
}

// Runs every frame, but turns the page only when something has just opened. With maxWorld 3, a
// highest world going from 2 to 3 moves the page on by one and raises maxWorld to 4. The test must
// come before maxWorld is updated: at 8 it is skipped, since highest world 7 has already opened
// world 8 and clearing that one opens nothing by itself.
void UnlockStep(int* maxWorld, int highest) {
    if (highest != lastHighestWorld && *maxWorld != 8 && *maxWorld != 9) {
        // A stage 6 cleared for the first time: on to the world it opened.
        selectCursor = 1;
        if (pageWorld < WorldCount) pageWorld += 1;
        pageTurnRight = 1;
        Sound(MusicSlot::Page);
    }
    // Remembered at once, so that one clear moves the page only once.
    lastHighestWorld = highest;
    if (highest < OpenAtLast) *maxWorld = highest + 1;
    else if (*maxWorld != 9) *maxWorld = 8;
    // World 9 needs both record totals as well. Requiring maxWorld to be 8 makes this happen once,
    // since it becomes 9 here and the line above leaves a 9 alone.
    if (highest >= OpenAtLast && World9Earned() && *maxWorld == 8) {
        *maxWorld = 9;
        selectCursor = 1;
        pageWorld = 9;
        pageTurnRight = 1;
        Sound(MusicSlot::Page);
    }
}

void PageTurnStep() {
    if (lastPageWorld != pageWorld) {
        // A positive scroll brings the new page in from the right, a negative one from the left.
        pageScroll = pageTurnLeft ? -TurnStep : pageTurnRight ? TurnStep : -TurnStep;
        shownWorld = pageWorld;
        // The drawing needs the old page until the scroll is back at 0.
        leavingWorld = lastPageWorld;
        pageTurnLeft = 0;
        pageTurnRight = 0;
    }
    lastPageWorld = pageWorld;
    if (pageScroll > 0) {
        pageScroll += TurnStep;
        if (pageScroll > TurnEnd) pageScroll = 0;
    } else if (pageScroll < 0) {
        pageScroll -= TurnStep;
        if (pageScroll < -TurnEnd) pageScroll = 0;
    }
}

void ReadInputs() {
    OvJoystickState joy;
    const bool pad = ReadConfiguredPad(&joy);
    // The entries must stand in the order of SelectInput, which indexes both arrays. The stick and
    // buttons are looked at only when a pad was read.
    const bool down[SelectInputCount] = {
        IsGroupDown(RightKeys) || (pad && AxisPushedRight(joy.x)),
        IsGroupDown(UpKeys) || (pad && AxisPushedUp(joy.y)),
        IsGroupDown(DownKeys) || (pad && AxisPushedDown(joy.y)),
        IsGroupDown(LeftKeys) || (pad && AxisPushedLeft(joy.x)),
        IsGroupDown(ConfirmKeys) || (pad && IsButtonDown(joy.button, moveButton)),
        IsGroupDown(BackKeys) ||
            (pad && (IsButtonDown(joy.button, pauseButton) || IsButtonDown(joy.button, rollButton))),
        IsGroupDown(LookLeftKeys),
        IsGroupDown(LookRightKeys),
    };
    // Updated during page turns too, so a key pressed in a turn and kept down is no new press when
    // the turn ends.
    for (int i = 0; i < SelectInputCount; ++i) UpdatePress(&selectInputs[i], down[i]);
}

// Wraps from world 1 to the highest open one: with maxWorld 4, page 1 leads to 4. With one open
// world the page stays the same, so there is neither turn nor sound.
void PreviousWorld(int maxWorld) {
    pageTurnLeft = 1;
    pageWorld = pageWorld <= 1 ? maxWorld : pageWorld - 1;
    if (maxWorld != 1) Sound(MusicSlot::Page);
}

void NextWorld(int maxWorld) {
    pageTurnRight = 1;
    pageWorld = pageWorld >= maxWorld ? 1 : pageWorld + 1;
    if (maxWorld != 1) Sound(MusicSlot::Page);
}

void StopSelectMusic() {
    OvMusic::Stop(MusicSlot::StageSelectMusic);
    selectMusicStarted = false;
}

}  // namespace

int HighestWorldUsed(int highestWorld) {
    return highestWorld < 0 ? 0 : highestWorld > WorldCount ? WorldCount : highestWorld;
}

// Each sideways step is made first and then corrected if it crossed a row's edge: right from 6
// gives 7, which becomes 4, and left from 4 gives 3, which becomes 6. Up and down wrap by 9, so up
// from 2 gives -1 and then 8.
int MoveCursor(int cursor, SelectInput direction) {
    switch (direction) {
        case InputRight:
            cursor += 1;
            return cursor == 4 ? 1 : cursor == 7 ? 4 : cursor == 10 ? 7 : cursor;
        case InputUp:
            cursor -= 3;
            return cursor <= 0 ? cursor + 9 : cursor;
        case InputDown:
            cursor += 3;
            return cursor >= 10 ? cursor - 9 : cursor;
        case InputLeft:
            cursor -= 1;
            return cursor == 0 ? 3 : cursor == 3 ? 6 : cursor == 6 ? 9 : cursor;
        default:
            return cursor;
    }
}

// Returns the given scene while the screen stays. The world and stage are read on the first call
// only and written when a stage is started, while maxWorld is brought up to date in each call.
int StageSelect(int scene, int* world, int* maxWorld, int* stage, const int bestItems[WorldCount][StagesPerWorld],
                const int bestRank[WorldCount][StagesPerWorld], const int noCollectClear[WorldCount][StagesPerWorld],
                int lives, int coins, const int stageNames[WorldCount][StagesPerWorld][NameLength],
                const int* highestWorld) {
    if (!selectStarted) {
        // The cursor and the page start where the progress state points;
        // numbers outside the grid or the worlds start on the first.
        selectCursor = *stage >= 1 && *stage <= 9 ? *stage : 1;
        pageWorld = *world >= 1 && *world <= WorldCount ? *world : 1;
        shownWorld = pageWorld;
        // The page starts at rest, whichever world it shows.
        lastPageWorld = pageWorld;
        selectStarted = true;
    }
    if (!selectMusicStarted) {
        OvMusic::Play(MusicSlot::StageSelectMusic, true, false);
        selectMusicStarted = true;
    }
    if (!recordCountsReady) {
        CountRecords(bestRank, noCollectClear);
        recordCountsReady = true;
    }
    // The highest world cleared indexes the tables: one outside 0 to 9 is
    // taken as the nearest of them.
    const int highest = HighestWorldUsed(*highestWorld);
    if (*maxWorld < 1 || *maxWorld > WorldCount) *maxWorld = 1;
    // Taking the current progress as already seen keeps UnlockStep from turning the page for
    // worlds opened in earlier runs. The record totals must be counted by now, as world 9 depends
    // on them.
    if (!maxWorldInitialised) {
        lastHighestWorld = highest;
        if (highest >= OpenAtLast) *maxWorld = World9Earned() ? 9 : 8;
        maxWorldInitialised = true;
    }
    // Comes before PageTurnStep, so an unlock starts its turn in this same frame; a turn asked for
    // by a press starts in the next.
    UnlockStep(maxWorld, highest);
    if (!quotaFileRead) {
        ReadQuotaFile();
        quotaFileRead = true;
    }
    if (!nameLengthsReady) {
        MeasureNames(stageNames);
        nameLengthsReady = true;
    }
    if (!itemSumsReady) {
        SumItems(bestItems);
        itemSumsReady = true;
    }
    PageTurnStep();
    PulseStep();
    ReadInputs();

    // A confirm jumps to the end value, which draws the new page in place; the next PageTurnStep
    // then passes the end and brings the scroll to rest.
    if (pageScroll != 0) {
        // During a turn a confirm only ends it; every other press is lost.
        if (IsPressed(selectInputs[InputConfirm])) pageScroll = pageScroll > 0 ? TurnEnd : -TurnEnd;
    } else {
        int acting = -1;
        // The first press in enum order wins, and others made in the same frame are dropped.
        for (int i = 0; i < SelectInputCount && acting < 0; ++i)
            if (IsPressed(selectInputs[i])) acting = i;
        switch (acting) {
            case InputRight:
            case InputUp:
            case InputDown:
            case InputLeft:
                selectCursor = MoveCursor(selectCursor, (SelectInput)acting);
                // At zero, the next PulseStep loads the starting size and offset for the newly
                // selected cell.
                pulseCounterA = 0;
                pulseCounterB = 0;
                Sound(MusicSlot::Cursor);
                break;
            case InputConfirm:
                if (selectCursor == CellPreviousWorld) {
                    PreviousWorld(*maxWorld);
                } else if (selectCursor == CellNextWorld) {
                    NextWorld(*maxWorld);
                } else if (selectCursor == CellTitle) {
                    StopSelectMusic();
                    Sound(MusicSlot::Pause);
                    return SceneTitle;
                } else if (selectCursor >= 1 && selectCursor <= StagesPerWorld) {
                    // Only stage 6 has a quota, and reaching it exactly is enough: 59 of 60 is
                    // refused, 60 is let in. A refusal leaves the switch, so the frame is still
                    // drawn.
                    if (selectCursor == StagesPerWorld &&
                        worldItemSums[shownWorld - 1] < itemQuota[shownWorld - 1]) {
                        Sound(MusicSlot::SelectRefused);
                        break;
                    }
                    StopSelectMusic();
                    Sound(MusicSlot::Select);
                    *stage = selectCursor;
                    *world = pageWorld;
                    // The records may change in play: counted again next time.
                    itemSumsReady = false;
                    recordCountsReady = false;
                    return ScenePlay;
                }
                break;
            case InputBack:
                Sound(MusicSlot::Pause);
                OvMusic::Stop(MusicSlot::StageSelectMusic);
                // A confirm key that is down when this screen next opens must not count as a new
                // press.
                SetHeld(&selectInputs[InputConfirm]);
                selectMusicStarted = false;
                return SceneTitle;
            case InputPreviousWorld:
                PreviousWorld(*maxWorld);
                break;
            case InputNextWorld:
                NextWorld(*maxWorld);
                break;
            default:
                break;
        }
    }
    // Drawn after the input, so a moved cursor shows in the same frame; the paths that leave the
    // screen return before this.
    DrawStageSelect(lives, coins, bestRank, noCollectClear, stageNames);
    return scene;
}

}  // namespace Game
