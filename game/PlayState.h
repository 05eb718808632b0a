// The record of one attempt at a stage, passed and returned by value
// between the stage-play functions.
#pragma once

#include <cstdint>

struct PlayState {
    float x;
    float y;
    float vx;
    float prevVx;
    float vy;
    float respawnX;
    float respawnY;
    int32_t checkpointCell;
    float scrollX;
    float lookOffset;
    int32_t respawnRequest;
    uint8_t jumpActive;
    uint8_t moveActive;
    int32_t hitCellV;
    int32_t hitCellH;
    int32_t boostApplied;
    int32_t speedPanelApplied;
    int32_t flowKind;
    int32_t inUpdraft;
    int32_t spinAngle;
    int32_t charged;
    int32_t spinSpeed;
    int32_t rollLevel;
    int32_t deathCounter;
    int32_t paused;
    int32_t timeLeft;
    int32_t commandRuns;
    int32_t commandRunsAtCheckpoint;
    int32_t lives;
    int32_t deaths;
    int32_t coinPurse;
    int32_t coinsGot;
    int32_t coinsGotAtCheckpoint;
    int32_t coinsTotal;
    int32_t itemsGot;
    int32_t itemsKept;
    int32_t itemsGotAtCheckpoint;
    int32_t itemsTotal;
    int32_t itemsBest;
    int32_t rank;
    int32_t barSlide;
    int32_t goalCounter;
    int32_t commands[4];
    int32_t panelSlide[4];
    int32_t beatTimer;
};

namespace Stage {

// The record for a new attempt, made from a copy of the old one.
PlayState NewPlayState(PlayState old);

}  // namespace Stage
