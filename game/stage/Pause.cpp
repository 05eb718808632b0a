#include "game/stage/Pause.h"

#include "framework/OvMusic.h"
#include "game/Resources.h"
#include "game/StageFile.h"
#include "game/StageMap.h"
#include "game/stage/Result.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"

namespace Stage {

int pausedAtFrameStart = 0;
int pauseCursor = 0;
int pauseSlide = 0;

namespace {

constexpr int SlideStep = 6;
constexpr int SlideEnd = 120;
constexpr int SlideDone = 240;
constexpr int DeathFrames = 120;
constexpr int FullTime = 59940;

void PlayEffect(int slot) { OvMusic::Play((unsigned)slot, false, true); }

void StopStageMusic() {
    OvMusic::Stop(Game::MusicSlot::StageMusic1);
    OvMusic::Stop(Game::MusicSlot::StageMusic2);
    OvMusic::Stop(Game::MusicSlot::StageMusic3);
}

void ClosePause(PlayState* ps) {
    ps->paused = 0;
    pauseSlide = 0;
}

}  // namespace

PlayState PauseKeyStep(PlayState ps) {
    if (Game::IsPressed(pauseKey) && ps.paused == 0 && ps.goalCounter == 0 && ps.deathCounter == 0 &&
        ps.respawnRequest == 0) {
        ps.paused = 1;
        pauseCursor = 0;
    } else if (Game::IsPressed(pauseKey) && pausedAtFrameStart == 1) {
        ClosePause(&ps);
        PlayEffect(Game::MusicSlot::Pause);
    }
    if (ps.paused == 1 && pauseSlide < SlideEnd) {
        pauseSlide += SlideStep;
        if (pauseSlide >= SlideEnd) {
            pauseCursor = 1;
            pauseSlide = SlideDone;
        }
    }
    return ps;
}

int PauseMenu(PlayState* ps, const StageProgress& progress) {
    if (ps->paused != 1 || pauseCursor == 0) return StayInStage;
    if (Game::IsPressed(jumpKey)) {
        pauseCursor = pauseCursor <= 1 ? 3 : pauseCursor - 1;
        PlayEffect(Game::MusicSlot::Cursor);
    }
    if (Game::IsPressed(rollKey)) {
        pauseCursor = pauseCursor >= 3 ? 1 : pauseCursor + 1;
        PlayEffect(Game::MusicSlot::Cursor);
    }
    if (!Game::IsPressed(cancelKey)) return StayInStage;
    switch (pauseCursor) {
        case 1:  // resume
            ClosePause(ps);
            break;
        case 2:  // retry: a death, which costs a life
            ClosePause(ps);
            ps->deathCounter = 1;
            // The confirm press must not also cut the death animation short.
            cancelKey.before = 1;
            break;
        case 3:  // give up: lives and coins go back, no record is written
            StopStageMusic();
            ClosePause(ps);
            *progress.lives = ps->lives;
            *progress.coins = ps->coinPurse;
            return Game::SceneStageSelect;
        default:
            break;
    }
    return StayInStage;
}

int DeathStep(PlayState* ps, const StageProgress& progress) {
    if (ps->deathCounter > 0) {
        if (ps->deathCounter == 1) PlayEffect(Game::MusicSlot::Defeat);
        ps->deathCounter += 1;
        ps->vx = ps->vx * 0.9f;
        ps->vy = ps->vy * 0.9f;
        ps->spinSpeed = 0;
        ps->spinAngle = 0;
        for (int& c : ps->commands) c = CommandNone;
        ps->jumpActive = 0;
        lookIdleTimer = 0;
        if (ps->deathCounter > DeathFrames) ps->respawnRequest = 1;
        // The cancel key as the previous frame read it cuts the animation
        // short: the respawn comes in the next frame.
        if (Game::IsPressed(cancelKey)) ps->deathCounter = DeathFrames;
    }
    if (ps->respawnRequest != 1) return StayInStage;

    const int world = *progress.world, stage = *progress.stage;
    ps->lives -= 1;
    ps->x = ps->respawnX;
    ps->y = ps->respawnY;
    ps->commandRuns = ps->commandRunsAtCheckpoint;
    ps->vx = 0.0f;
    ps->vy = 0.0f;
    ps->spinSpeed = 0;
    ps->spinAngle = 0;
    ps->deathCounter = 0;
    ps->inUpdraft = 0;
    ps->timeLeft = FullTime;
    beatCounter = SequenceEnd - 1;  // the running sequence ends in the next tick
    ps->deaths += 1;
    ps->coinsGot = ps->coinsGotAtCheckpoint;
    ps->itemsKept = ps->itemsGotAtCheckpoint;
    ps->itemsGot = ps->itemsGotAtCheckpoint;
    const int best = progress.bestItems[world - 1][stage - 1];
    ps->itemsBest = ps->itemsGotAtCheckpoint > best ? ps->itemsGotAtCheckpoint : best;

    // The stage comes back as its file has it, with only the last
    // checkpoint taken.
    LoadStageFile(stageMap, stage, world);
    const int cp = ps->checkpointCell;
    if (cp >= 0 && cp < MapCells && CellObjectCode(stageMap[cp]) == CellCheckpoint)
        stageMap[cp] = CellCheckpointTaken * 1000;
    ScanMapOnRespawn(stageMap, cellTimers, stageCoins, stageItems, stageObjects);

    // No life left ends the game; a count already at or below 0 does too,
    // rather than playing on with negative lives.
    if (ps->lives <= 0) {
        StopStageMusic();
        *progress.lives = 100;
        return Game::SceneGameOver;
    }
    ps->respawnRequest = 0;
    return StayInStage;
}

int GoalStep(PlayState* ps, int scene, int world, int stage) {
    if (ps->goalCounter <= 0) return scene;
    StopStageMusic();
    if (ps->goalCounter == 2) {
        if (world == 6 && stage == 6) OvMusic::Play(Game::MusicSlot::ClearMusic, true, false);
        else if (world <= 6) OvMusic::Play(Game::MusicSlot::ClearMusic, false, false);
        else OvMusic::Play(Game::MusicSlot::ClearMusicLate, false, false);
    }
    return ResultScreen(ps, scene);
}

int WayOut(PlayState* ps, int scene, const StageProgress& p) {
    if (scene != Game::SceneStageSelect) {
        if (ps->goalCounter > 120) {
            ps->goalCounter = 120;
            return Game::SceneCleared;
        }
        return Game::ScenePlay;
    }
    const int world = *p.world, stage = *p.stage;
    const bool epilogueStage = world == 6 && stage == 6;
    // The clear music of 6-6 plays on into the epilogue.
    if (!epilogueStage) OvMusic::Stop(Game::MusicSlot::ClearMusic);
    OvMusic::Stop(Game::MusicSlot::ClearMusicLate);

    int& bestItems = p.bestItems[world - 1][stage - 1];
    if (bestItems <= ps->itemsKept) bestItems = ps->itemsKept;
    *p.lives = ps->lives;
    *p.coins = ps->coinPurse;
    // 1 is the best rank; a rank-5 clear (nothing collected) is never stored
    // but marked as a clear without collecting.
    int& bestRank = p.bestRank[world - 1][stage - 1];
    if (ps->rank != 5) {
        if (bestRank == 0 || bestRank > ps->rank) bestRank = ps->rank;
    } else {
        p.noCollectClear[world - 1][stage - 1] = 1;
    }

    if (epilogueStage) {
        if (*p.highestWorld <= 6) *p.highestWorld = 6;
        return Game::SceneEpilogue;
    }
    if (world == 9 && stage == 6) {
        *p.lives = 1000;
        *p.highestWorld = 9;
        return Game::SceneEnding;
    }
    if (stage == 6 && *p.highestWorld < world) {
        *p.highestWorld = world;
        if (world != 8) {
            *p.stage = 1;
            *p.world = world + 1;
        }
    }
    return Game::SceneStageSelect;
}

}  // namespace Stage
