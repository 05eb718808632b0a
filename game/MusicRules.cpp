/*
 * Turns a pair of scene numbers into an ordered list of slot releases and loads, without touching
 * the audio itself. StageMusicSlot alone groups the worlds, and both the file choice and the plan
 * go through it. A release on leaving a stage finds the slot filled on entry only while world
 * still has the value it had then.
 */
#include "game/MusicRules.h"

#include "game/Game.h"
#include "game/Resources.h"

namespace Game {

int StageMusicSlot(int world) {
    switch (world) {
        case 2: case 5: case 6: case 9:
            return MusicSlot::StageMusic2;
        case 4: case 7:
            return MusicSlot::StageMusic3;
        default:  // 1, 3, 8
            return MusicSlot::StageMusic1;
    }
}

// Chosen by slot, not by world, so the two cannot disagree: world 5 gives StageMusic2 and so
// bgm02.wav.
const char* StageMusicFile(int world) {
    switch (StageMusicSlot(world)) {
        case MusicSlot::StageMusic2:
            return "bin/bgm/bgm02.wav";
        case MusicSlot::StageMusic3:
            return "bin/bgm/bgm03.wav";
        default:
            return "bin/bgm/bgm01.wav";
    }
}

namespace {

int ClearSlot(int world) { return world < 7 ? MusicSlot::ClearMusic : MusicSlot::ClearMusicLate; }

}  // namespace

int PlanMusicChanges(int current, int next, int world, int stage, MusicChange out[MaxMusicChanges]) {
    int n = 0;
    // Neither helper checks the bound. The longest plan is the six releases for the title, within
    // MaxMusicChanges.
    auto release = [&](int slot) { out[n++] = {slot, nullptr}; };
    auto load = [&](int slot, const char* file) { out[n++] = {slot, file}; };

    if (current == SceneStageSelect && next == ScenePlay) {
        // A stage has been chosen: its world's music and its clear music.
        release(MusicSlot::StageSelectMusic);
        load(StageMusicSlot(world), StageMusicFile(world));
        // Tested first because this stage has its own file. It still uses ClearMusic, the slot
        // ClearSlot(6) names for the release.
        if (world == 6 && stage == 6) load(MusicSlot::ClearMusic, "bin/bgm/bgm06.wav");
        else if (world >= 7 && world <= 9) load(MusicSlot::ClearMusicLate, "bin/bgm/stage_clear_02.wav");
        else load(MusicSlot::ClearMusic, "bin/bgm/stage_clear_01.wav");
    } else if (InStage(current) && (next == SceneGameOver || next == SceneEnding)) {
        release(StageMusicSlot(world));
        release(ClearSlot(world));
        load(MusicSlot::ClosingMusic, next == SceneGameOver ? "bin/bgm/bgm05.wav" : "bin/bgm/bgm06.wav");
    } else if (current != SceneStageSelect && next == SceneStageSelect) {
        release(MusicSlot::ClosingMusic);
        if (InStage(current)) {
            release(StageMusicSlot(world));
            release(ClearSlot(world));
        }
        load(MusicSlot::StageSelectMusic, "bin/bgm/bgm04.wav");
    } else if (next == SceneTitle) {
        // Releases all stage and clear slots without asking which world was played. ClosingMusic
        // is not among them; the branch above releases it on the way to stage select.
        const int slots[] = {MusicSlot::StageMusic1, MusicSlot::StageMusic2, MusicSlot::StageMusic3,
                             MusicSlot::ClearMusic,  MusicSlot::ClearMusicLate, MusicSlot::StageSelectMusic};
        for (int slot : slots) release(slot);
    }
    return n;
}

}  // namespace Game
