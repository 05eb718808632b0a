// The moving objects: how they move, and what they and the player do to
// each other.
#pragma once

#include "game/PlayState.h"
#include "game/StageMap.h"

namespace Stage {

void UpdateObjects(StageObject objects[ObjectCount], const int stageMap[MapCells]);
PlayState HitObjects(PlayState ps, StageObject objects[ObjectCount]);

// StageObject::kind. Kinds 12, 13, 14 and 16 are bumpers that no spawn code
// makes; they neither move nor animate.
enum ObjectKind : int {
    KindPatrolLeft = 1,    // swings across, first to the left
    KindPatrolUp = 2,      // swings up and down, first upwards
    KindCircleClockwise = 3,
    KindIdle = 4,
    KindPatrolRight = 5,
    KindPatrolDown = 6,
    KindCircleAnticlockwiseFromLeft = 7,
    KindIdleSlow = 8,      // a 40-frame animation
    KindMoverAcross = 9,   // reverses at walls and at the map's ends
    KindMoverUpDown = 10,  // reverses at walls, the top and the bottom
    KindCircleAnticlockwise = 11,
    KindCircleClockwiseFromLeft = 15,
    KindWalker = 17,
    KindLedgeWalker = 18,    // also turns at the edge of its floor
    KindHopper = 19,
    KindArmouredWalker = 20,  // cannot be knocked out
    KindCrusherDown = 21,     // 80 x 80, drops downwards
    KindCrusherUp = 22,       // 80 x 80, drops upwards
};

inline bool IsBumperKind(int kind) { return kind >= 1 && kind <= 16; }
inline bool IsWalkerKind(int kind) { return kind >= KindWalker && kind <= KindArmouredWalker; }
inline bool IsCrusherKind(int kind) { return kind == KindCrusherDown || kind == KindCrusherUp; }

// StageObject::anim of a walker: asleep, walking, or from 2 on knocked out
// (counting the frames of its fall out of the stage).
enum WalkerState : int { WalkerAsleep = 0, WalkerWalking = 1, WalkerKnockedOut = 2 };
// StageObject::anim of a crusher.
enum CrusherState : int { CrusherAsleep = 0, CrusherDropping = 1, CrusherLanded = 2, CrusherReturning = 3 };

}  // namespace Stage
