// What the moving objects and the player do to each other, in table order:
// bumpers throw the player away from their centre, walkers wake as the
// camera nears and kill or are knocked out by a spin, crushers wake as the
// player passes and kill on contact. After all objects the player is moved
// out of the last bumper that threw it from above.
#include <cmath>

#include "framework/OvMath.h"
#include "framework/OvMusic.h"
#include "game/Resources.h"
#include "game/stage/Objects.h"

namespace Stage {

namespace {

namespace MusicSlot = Game::MusicSlot;

void PlayEffect(int slot) { OvMusic::Play(slot, false, true); }

struct Box {
    float left, right, top, bottom;
};

// Open intervals: boxes that only share an edge do not touch.
bool Touch(const Box& p, const Box& q) {
    return p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
}

Box PlayerBox(const PlayState& ps) { return {ps.x + 2.0f, ps.x + 38.0f, ps.y + 4.0f, ps.y + 40.0f}; }
// Half-size 5 round the player's centre (x + 20, y + 22).
Box CentreBox(const PlayState& ps) { return {ps.x + 15.0f, ps.x + 25.0f, ps.y + 17.0f, ps.y + 27.0f}; }
// Bumpers and walkers.
Box SmallBox(const StageObject& o) { return {o.x + 2.0f, o.x + 38.0f, o.y + 2.0f, o.y + 38.0f}; }
// The part of a crusher that kills.
Box LethalBox(const StageObject& o) { return {o.x + 2.0f, o.x + 78.0f, o.y + 18.0f, o.y + 80.0f}; }

// Only objects about the screen take part in contacts.
bool NearScreen(const StageObject& o, const PlayState& ps) {
    const float onScreen = o.x - ps.scrollX;
    return -50.0f < onScreen && onScreen < 690.0f;
}

void Kill(PlayState& ps) {
    if (ps.goalCounter == 0 && ps.deathCounter == 0) ps.deathCounter = 1;
}

// The last bumper that threw the player in this call.
struct Throw {
    int bumper = -1;
    double degrees = 0.0;
    int angle = 0;
};

// The direction from the bumper's centre to the player's, measured with y
// upwards, from the player's place before this frame's horizontal move and,
// unless a jump is under way, before its vertical move.
Throw ThrowAngle(const PlayState& ps, const StageObject& o) {
    const float before = ps.x - ps.vx;
    const float playerX = before + 20.0f;
    const float bumperX = o.x + 20.0f;
    const float dx = playerX - bumperX;
    const float height = ps.jumpActive == 1 ? ps.y : ps.y + ps.vy;
    const float bumperY = o.y + 20.0f;
    const float playerY = height + 22.0f;
    const float dy = bumperY - playerY;
    const float degrees = std::atan2(dy, dx) * 57.2957763671875f;
    const float turns = degrees * 65536.0f;
    const float units = turns / 360.0f;
    Throw t;
    t.degrees = degrees;
    // A direction that is not a number (only from speeds that are not
    // numbers) is taken as 0 rather than converted.
    t.angle = std::isfinite(units) ? (int)units : 0;
    return t;
}

void Bump(PlayState& ps, const StageObject& o, int index, Throw* last) {
    Throw t = ThrowAngle(ps, o);
    ps.vx = 8.0f * OvMath::Cos(t.angle);
    ps.vy = 8.0f * OvMath::Sin(t.angle);
    t.bumper = index;
    *last = t;
    if (ps.goalCounter == 0) PlayEffect(MusicSlot::Bumper);
}

void MeetWalker(PlayState& ps, StageObject& o) {
    const float wakeLeft = ps.scrollX - 480.0f;
    const float wakeRight = ps.scrollX + 800.0f;
    if (wakeLeft < o.x && o.x < wakeRight && o.anim == WalkerAsleep) o.anim = WalkerWalking;
    if (!NearScreen(o, ps) || !Touch(SmallBox(o), CentreBox(ps)) || o.anim != WalkerWalking) return;
    if (ps.spinSpeed != 0 && o.kind != KindArmouredWalker) {
        o.anim = WalkerKnockedOut;
        PlayEffect(MusicSlot::WalkerDefeated);
    } else {
        Kill(ps);
    }
}

void MeetCrusher(PlayState& ps, StageObject& o) {
    const float reachRight = ps.x + 120.0f;
    const float reachLeft = ps.x - 120.0f;
    const float crusherRight = o.x + 80.0f;
    if (o.x < reachRight && crusherRight > reachLeft && o.anim == CrusherAsleep && o.timer == 120) {
        o.anim = CrusherDropping;
        if (ps.goalCounter == 0) PlayEffect(MusicSlot::WakeUp);
    }
    if (NearScreen(o, ps) && Touch(LethalBox(o), CentreBox(ps))) Kill(ps);
}

// From above or level (0 to 360 degrees) the player is stepped out of the
// bumper along the throw, one pixel at a time. The steps needed are far
// fewer than the bound, which only stops a position so large that a step of
// one no longer moves it.
void PushOut(PlayState& ps, const StageObject objects[ObjectCount], const Throw& t) {
    if (t.bumper < 0 || !(t.degrees >= 0.0 && t.degrees <= 360.0)) return;
    const Box bumper = SmallBox(objects[t.bumper]);
    const float across = OvMath::Cos(t.angle);
    const float up = OvMath::Sin(t.angle);
    for (int step = 0; step < 1000 && Touch(PlayerBox(ps), bumper); ++step) {
        ps.x = ps.x + across;
        ps.y = ps.y - up;
    }
}

}  // namespace

PlayState HitObjects(PlayState ps, StageObject objects[ObjectCount]) {
    Throw last;
    for (int i = 0; i < ObjectCount; ++i) {
        StageObject& o = objects[i];
        if (o.active != 1) continue;
        if (IsBumperKind(o.kind)) {
            if (NearScreen(o, ps) && Touch(SmallBox(o), PlayerBox(ps))) Bump(ps, o, i, &last);
        } else if (IsWalkerKind(o.kind)) {
            MeetWalker(ps, o);
        } else if (IsCrusherKind(o.kind)) {
            MeetCrusher(ps, o);
        }
    }
    PushOut(ps, objects, last);
    return ps;
}

}  // namespace Stage
