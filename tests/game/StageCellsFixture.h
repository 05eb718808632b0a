// A small stage for the cell and pickup tests: an empty map with its timers,
// coin and item tables, a play state for a new attempt, and a log of every
// music slot played.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/OvRecord.h"
#include "game/PlayState.h"
#include "game/StageMap.h"
#include "game/stage/Cells.h"

namespace cellstest {

// The music slots played while it exists, in call order.
class SoundLog {
public:
    SoundLog() { OvRecord::SetListener(&Record, this); }
    ~SoundLog() { OvRecord::SetListener(nullptr, nullptr); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // Slots played, and how many were not played once as an effect.
    std::vector<int> plays;
    int notEffects = 0;

    std::vector<int> Take() {
        std::vector<int> taken;
        taken.swap(plays);
        return taken;
    }

private:
    static void Record(const OvRecord::Event& e, void* context) {
        auto* log = static_cast<SoundLog*>(context);
        if (e.kind != OvRecord::Kind::Play) return;
        log->plays.push_back(e.slot);
        if (e.loop || !e.secondary) ++log->notEffects;
    }
};

// The map lives in buffers of exactly its size, so the sanitizer build
// catches any access beside it.
class CellStage : public ::testing::Test {
protected:
    CellStage() : map(Stage::MapCells, 0), timers(Stage::MapCells, 0), coins(Stage::CoinCount), items(Stage::ItemCount) {
        PlayState blank;
        std::memset(&blank, 0, sizeof blank);
        ps = Stage::NewPlayState(blank);
        ps.lives = 3;
    }

    static int At(int row, int column) { return row * Stage::MapColumns + column; }
    int& Cell(int row, int column) { return map[At(row, column)]; }
    int& Timer(int row, int column) { return timers[At(row, column)]; }

    // The player centred on a cell: its box lies 2 pixels inside each of the
    // cell's edges.
    void CentreOn(int row, int column) {
        ps.x = (float)(40 * column);
        ps.y = (float)(40 * row - 2);
    }

    // One pass as the frame runs it.
    void Pass() { ps = Stage::TouchCells(ps, map.data(), timers.data(), 0, coins.data(), items.data()); }
    // A new frame clears the once-per-frame guards.
    void NewFrame() { ps.boostApplied = ps.speedPanelApplied = ps.flowKind = 0; }

    std::vector<int> map, timers;
    std::vector<Stage::Coin> coins;
    std::vector<Stage::Item> items;
    PlayState ps;
    SoundLog sounds;
};

}  // namespace cellstest
