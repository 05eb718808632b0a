/*
 * Runs the real program for a set number of stage-play frames and returns what each one did. Play
 * writes the map file, scripts the keys and hands control to Ov::Run. From then on a per-turn
 * callback copies the game's globals into the record of the frame just presented, while a listener
 * files sound events under the frame in progress. Both share one Recorder, whose frame number the
 * callback advances.
 */
#include "tests/game/StageFrames.h"

#include "framework/Ov.h"
#include "framework/OvRecord.h"
#include "game/Game.h"
#include "game/stage/Rhythm.h"
#include "game/stage/Scene.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "tests/game/GameFolder.h"

namespace gametest {

namespace {

struct Recorder {
    std::vector<FrameRecord>* records;
    int frame;
};

void Listen(const OvRecord::Event& e, void* context) {
    Recorder* r = static_cast<Recorder*>(context);
    // Drops events from before the first turn callback, when the frame is still 0, and from after
    // the last recorded frame. With count 3 there are four records, and frames 1 to 3 pass.
    if (r->frame <= 0 || r->frame >= (int)r->records->size()) return;
    FrameRecord& f = (*r->records)[(size_t)r->frame];
    if (e.kind == OvRecord::Kind::Play) f.sounds.push_back(e.slot);
    if (e.kind == OvRecord::Kind::Stop) f.stops.push_back(e.slot);
}

void ListenToSounds(const OvRecord::Event& e, void* context) {
    SoundLog* log = static_cast<SoundLog*>(context);
    if (e.kind == OvRecord::Kind::Play) {
        log->plays.push_back(e.slot);
        log->loops.push_back(e.loop);
        log->secondaries.push_back(e.secondary);
    }
    if (e.kind == OvRecord::Kind::Stop) log->stops.push_back(e.slot);
}

}  // namespace

SoundLog::SoundLog() { OvRecord::SetListener(ListenToSounds, this); }
SoundLog::~SoundLog() { OvRecord::SetListener(nullptr, nullptr); }

// 16800 is 12 rows of 1400 cells.
std::vector<int> EmptyMap() { return std::vector<int>(16800, 0); }

std::vector<int> FloorMap() {
    std::vector<int> map = EmptyMap();
    for (int c = 0; c < 1400; ++c) map[11 * 1400 + c] = 1;
    // Index 14003, which is row 10, column 3.
    map[10 * 1400 + 3] = 12000;
    return map;
}

std::string StageText(const std::vector<int>& map) {
    std::string text = "1 120\n";
    // Index 1399 is the last of row 0, so the line breaks there and after every further 1400
    // cells.
    for (size_t i = 0; i < map.size(); ++i) text += std::to_string(map[i]) + (i % 1400 == 1399 ? "\n" : " ");
    return text;
}

void StageFrames::SetUp() {
    ScratchDir::SetUp();
    headless::Reset();
    BuildGameFolder(dir);
    UseGameFolder(dir);
}

void StageFrames::TearDown() {
    OvRecord::SetListener(nullptr, nullptr);
    headless::Reset();
    ScratchDir::TearDown();
}

std::vector<FrameRecord> StageFrames::Play(const std::vector<int>& map, int count, const std::vector<HeldKeys>& keys,
                                           std::function<void(int)> beforeFrame) {
    WriteText(dir + "/mains/1-1.dat", StageText(map));
    std::vector<FrameRecord> records((size_t)count + 1);
    for (const HeldKeys& k : keys) {
        headless::SetKeys(k.frame, k.keys);
        // Releases are all set first and the holds again afterwards. For keys in frames 5 and 6,
        // the release set for frame 6 would otherwise wipe out frame 6's own keys if the list were
        // out of order.
        headless::SetKeys(k.frame + 1, {});
    }
    // Keys of consecutive frames: a later setting takes over from its frame.
    for (const HeldKeys& k : keys) headless::SetKeys(k.frame, k.keys);
    Recorder recorder{&records, 0};
    headless::OnTurn([&](int turn) {
        // The callback of turn n runs once frame n has been presented.
        if (turn >= 1 && turn <= count) {
            FrameRecord& f = records[(size_t)turn];
            f.ps = playState;
            f.scene = Game::nextScene;
            f.beatCounter = Stage::beatCounter;
            f.commandCount = Stage::commandCount;
            f.entryTimer = Stage::entryTimer;
            f.pauseCursor = Stage::pauseCursor;
            f.pauseSlide = Stage::pauseSlide;
            f.lookIdleTimer = Stage::lookIdleTimer;
            f.lives = Game::lives;
            f.coins = Game::coins;
        }
        // Before frame 1 both scene numbers are set to stage play, so the run skips the title.
        if (turn == 0) Game::currentScene = Game::nextScene = Game::ScenePlay;
        // Sounds heard from here on belong to the next frame. This must precede beforeFrame, so
        // that a sound the hook causes is filed under the frame it prepares.
        recorder.frame = turn + 1;
        if (beforeFrame && turn + 1 <= count) beforeFrame(turn + 1);
    });
    OvRecord::SetListener(Listen, &recorder);
    // The close comes one turn after the last recorded frame, so the callback for turn count still
    // runs.
    headless::ScheduleEvent(count + 1, headless::SimpleEvent(host::EventType::Close));
    Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
    // The listener points at the local recorder and records, so it has to be removed before they
    // go out of scope.
    OvRecord::SetListener(nullptr, nullptr);
    return records;
}

}  // namespace gametest
