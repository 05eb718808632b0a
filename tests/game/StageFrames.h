// Whole stage-play frames on the headless host: the real program, started
// straight in stage play of 1-1 with the small game folder's data and a map
// of the test's own, keys scripted per frame, and a record of every frame
// taken at its end (the play state, the rhythm and scene state, the sounds).
// Runs inside IN_FRESH_PROCESS, one run per program start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/PlayState.h"
#include "tests/game/GameTestUtil.h"

namespace gametest {

struct FrameRecord {
    PlayState ps;
    int scene;  // what the frame's stage-play call returned
    int beatCounter, commandCount, entryTimer;
    int pauseCursor, pauseSlide, lookIdleTimer;
    int lives, coins;  // the dispatcher's progress state
    std::vector<int> sounds;  // music slots played, in call order
    std::vector<int> stops;   // music slots stopped
};

// Keys held in one frame (DIK_ codes); frames not listed hold none.
struct HeldKeys {
    int frame;
    std::vector<int> keys;
};

// A stage map: 12 rows of 1400 cells, all 0.
std::vector<int> EmptyMap();
// The fixture stage: a floor of tile 1 in row 11 and the start in row 10 at
// column 3, so the player stands at (120, 400).
std::vector<int> FloorMap();
std::string StageText(const std::vector<int>& map);

// While it lives, every OvMusic::Play and OvMusic::Stop slot, in call order.
class SoundLog {
public:
    SoundLog();
    ~SoundLog();
    std::vector<int> plays, stops;
    std::vector<bool> loops, secondaries;  // of each play
    void Clear() { plays.clear(), stops.clear(), loops.clear(), secondaries.clear(); }
};

class StageFrames : public ScratchDir {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the map as mains/1-1.dat and plays frames 1 to count;
    // records[n] is frame n (records[0] is unused). beforeFrame(n), if set,
    // runs just before frame n.
    std::vector<FrameRecord> Play(const std::vector<int>& map, int count, const std::vector<HeldKeys>& keys,
                                  std::function<void(int frame)> beforeFrame = {});
};

}  // namespace gametest
