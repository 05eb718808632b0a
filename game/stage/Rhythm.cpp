#include "game/stage/Rhythm.h"

#include "framework/OvMusic.h"
#include "game/Resources.h"

namespace Stage {

int commandCount = 0;
int entryTimer = 0;
int beatCounter = 0;

namespace {

void PlayEffect(int slot) { OvMusic::Play((unsigned)slot, false, true); }

bool IsJump(int command) { return command == CommandJump; }

// The move command of slot k. Held speeds are set again in every tick of
// the window; a kick is set once (it drops the roll level) and then left
// to friction.
void Move(PlayState* ps, int k, bool charged, int t) {
    using namespace Game;
    const bool spinning = ps->spinSpeed != 0;
    const int soundTick = 30 * k + 1, last = 30 * k + 14;
    if (k == 0) {
        ps->vx = 4.0f;
        return;
    }
    // A charged move in slot 1 is a plain one even while spinning.
    const bool rolling = spinning && !(k == 1 && charged);
    if (t == soundTick) PlayEffect(rolling ? MusicSlot::Move02 : MusicSlot::Move01);
    if (!rolling) {
        if (!charged) ps->vx = 4.0f;
        else if (k == 2) ps->vx = 7.0f;
        else ps->vx = 8.0f;
        return;
    }
    if (k == 3 && !charged) {
        if (ps->rollLevel == 1) ps->vx = 7.0f;
        else if (ps->rollLevel == 2) ps->vx = 18.0f;
        return;
    }
    if (k == 3) {  // charged
        if (ps->rollLevel == 1) {
            ps->vx = 10.0f;
            ps->rollLevel = 0;
        } else if (ps->rollLevel == 2) {
            ps->vx = 28.0f;
            ps->rollLevel = 0;
        }
        return;
    }
    // Slots 1 and 2 kick and give the roll level back at their last tick,
    // so a later rolling move can kick again.
    if (ps->rollLevel == 1) {
        ps->vx = k == 2 && charged ? 12.0f : 7.0f;
        ps->rollLevel = 0;
    } else if (ps->rollLevel == 2 && k == 2 && !charged) {
        ps->vx = 18.0f;
        ps->rollLevel = 0;
    }
    if (t == last) ps->rollLevel = 1;
}

// The jump command of slot k: a first jump sets the rise, later ones add
// lift, less of it right after another jump.
void Jump(PlayState* ps, int k, bool charged) {
    if (k == 0) {
        ps->vy = 6.0f;
        return;
    }
    const bool afterJump = IsJump(ps->commands[k - 1]);
    if (charged) {
        bool anyJumpBefore = false;
        for (int j = 0; j < k; ++j) anyJumpBefore = anyJumpBefore || IsJump(ps->commands[j]);
        if (k == 1) {
            ps->vy = afterJump ? 4.0f : 8.0f;
        } else if (anyJumpBefore) {
            ps->vy = ps->vy + 1.0f;
        } else {
            ps->vy = 8.0f;
        }
        return;
    }
    if (afterJump) ps->vy = ps->vy + 0.24f;
    else ps->vy = ps->vy + 0.67f;
}

void Roll(PlayState* ps, bool charged) {
    if (charged) {
        ps->spinSpeed = 30;
        ps->rollLevel = 2;
    } else {
        ps->spinSpeed = 15;
        ps->rollLevel = 1;
    }
}

// The effects of slot k's command in one tick of its window.
void SlotEffects(PlayState* ps, int k) {
    using namespace Game;
    const int command = ps->commands[k];
    const int t = beatCounter;
    if (command == CommandJump) ps->jumpActive = 1;
    if (command == CommandMove) ps->moveActive = 1;

    // Slot 0 sounds every command at tick 1; the later slots sound their
    // jumps, rolls and charges here and their moves with the move.
    if (k == 0 && t == 1 && command == CommandMove) PlayEffect(MusicSlot::Move01);
    if (t == (k == 0 ? 1 : 30 * k + 1)) {
        if (command == CommandJump) PlayEffect(MusicSlot::Jump01);
        if (command == CommandRoll) PlayEffect(MusicSlot::Roll01);
        if (command == CommandCharge) PlayEffect(MusicSlot::Charge01);
    }
    // An empty slot after the first ends the sequence in this tick.
    if (k > 0 && command == CommandNone) beatCounter = SequenceEnd;

    bool charged = false;
    if (k > 0 && ps->charged == 1) {
        if (t == 30 * k + 14) ps->charged = 0;
        charged = true;
    }
    switch (command) {
        case CommandMove:
            Move(ps, k, charged, t);
            break;
        case CommandJump:
            Jump(ps, k, charged);
            break;
        case CommandRoll:
            Roll(ps, k > 0 && charged);
            break;
        case CommandCharge:
            ps->charged = 1;
            break;
        default:
            break;
    }
}

}  // namespace

PlayState RhythmTick(PlayState ps) {
    if (entryTimer < EntryDelay && beatCounter == 0) return ps;
    if (beatCounter == 1) ps.commandRuns += 1;  // once per sequence, in its second tick
    beatCounter += 1;
    ps.beatTimer += 1;
    if (ps.beatTimer > SequenceEnd) beatCounter = SequenceEnd;

    // Each window reads the counter as it now stands: once an empty slot has
    // ended the sequence, no later window acts in this tick.
    if (beatCounter < 15) SlotEffects(&ps, 0);
    if (beatCounter > 60 && beatCounter < SequenceEnd && IsJump(ps.commands[0])) ps.vy = ps.vy + 0.05f;
    if (beatCounter >= 30 && beatCounter < 45) SlotEffects(&ps, 1);
    if (beatCounter > 90 && beatCounter < SequenceEnd && IsJump(ps.commands[1])) ps.vy = ps.vy + 0.04f;
    if (beatCounter >= 60 && beatCounter < 75) SlotEffects(&ps, 2);
    if (beatCounter >= 90 && beatCounter < 105) SlotEffects(&ps, 3);

    if (beatCounter == SequenceEnd) {
        beatCounter = 0;
        commandCount = 0;
        ps.charged = 0;
        ps.beatTimer = SequenceEnd;
    }
    return ps;
}

PlayState CloseAndEnter(PlayState ps, const CommandPresses& presses) {
    if (ps.beatTimer >= CloseEnd) {
        ps.beatTimer = 0;
        for (int& c : ps.commands) c = CommandNone;
        ps.spinSpeed = 0;
        ps.jumpActive = 0;
        ps.moveActive = 0;
    }
    if (ps.beatTimer >= SequenceEnd && ps.beatTimer <= CloseEnd && ps.paused == 0) ps.beatTimer += 1;

    const bool open = ps.goalCounter == 0 && ps.paused == 0 && beatCounter == 0 && ps.beatTimer == 0 &&
                      (ps.hitCellV != -1 || ps.inUpdraft != 0);
    if (!open) {
        ps.barSlide -= 1;
        if (ps.barSlide <= 0) ps.barSlide = 0;
        return ps;
    }

    // The ready panel slides in while the entry is open and out again while
    // commands are pending or the player dies.
    if (ps.barSlide < 11) ps.barSlide += 1;
    if (commandCount != 0 || ps.deathCounter != 0) ps.barSlide -= 2;

    if (commandCount < 4) {
        int command = presses.move   ? CommandMove
                      : presses.jump ? CommandJump
                      : presses.roll ? CommandRoll
                      : presses.charge ? CommandCharge
                                       : CommandNone;
        if (command != CommandNone) {
            ps.commands[commandCount] = command;
            ps.panelSlide[commandCount] = 0;
            entryTimer = EntryStart;
            commandCount += 1;
        }
    }
    if (presses.cancel) {
        for (int& c : ps.commands) c = CommandNone;
        commandCount = 0;
        entryTimer = 0;
    }
    return ps;
}

void EntryTimerStep() {
    if (entryTimer > EntryDelay) entryTimer = 0;
    if (entryTimer != 0) entryTimer += 1;
}

PlayState SpinStep(PlayState ps) {
    ps.spinAngle += ps.spinSpeed;
    if (ps.spinAngle >= 360) ps.spinAngle -= 360;
    if (beatCounter == 0) {
        ps.spinSpeed -= 3;
        if (ps.spinSpeed <= 0) {
            ps.spinSpeed = 0;
            if (ps.spinAngle > 0 && ps.spinAngle < 360) ps.spinAngle = 0;
        }
    }
    // A spin that stopped while a sequence runs turns on to upright.
    if (ps.spinSpeed <= 0 && ps.spinAngle > 0 && ps.spinAngle < 360) {
        ps.spinAngle += 3;
        if (ps.spinAngle >= 360) ps.spinAngle = 0;
    }
    return ps;
}

}  // namespace Stage
