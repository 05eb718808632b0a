#include "tools/replay/Runner.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/Ov.h"
#include "framework/OvMusic.h"
#include "framework/OvRecord.h"
#include "game/Game.h"
#include "game/Resources.h"
#include "game/StageFile.h"
#include "platform/host/headless/audio.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/input.h"
#include "platform/host/headless/video.h"
#include "tools/replay/Error.h"
#include "tools/replay/Files.h"
#include "tools/replay/KeyScript.h"
#include "tools/replay/Trace.h"

namespace fs = std::filesystem;

namespace replay {

volatile std::sig_atomic_t interrupted = 0;

namespace {

// Frames the game may take from its start to stage select before the runner
// gives up on it (the loader needs 50).
constexpr int kStartFrameLimit = 1000;
// How often the headless host's records that nobody reads are emptied.
constexpr int kHousekeepingFrames = 600;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// An output file, written in large blocks.
class Output {
public:
    Output(const std::string& path, const char* what) : path(path), what(what) {
        if (path.empty()) return;
        file = std::fopen(path.c_str(), "wb");
        if (!file) throw Error(path + ": cannot write the " + what + " file");
        std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    }
    ~Output() {
        if (file) std::fclose(file);
    }
    bool On() const { return file != nullptr; }
    void Write(const std::string& text) {
        if (file) std::fwrite(text.data(), 1, text.size(), file);
    }
    void Close() {
        if (!file) return;
        bool bad = std::ferror(file) != 0;
        bad = std::fclose(file) != 0 || bad;
        file = nullptr;
        if (bad) throw Error(path + ": cannot write the " + what + " file");
    }

private:
    std::string path;
    const char* what;
    std::FILE* file = nullptr;
};

enum class Phase { Start, Loading, Arriving, Stage, Scenes, After, Done };

struct Driver {
    const Options& o;
    KeyScript script;
    Player* player = nullptr;
    Output trace, draws;
    std::string pngDir;
    int pad = -1;

    Phase phase = Phase::Start;
    int presentedSeen = 0;
    int firstStageFrame = 0;  // the program's frame number of frame 1 (the stage's, or the scene's with --from)
    // The dispatcher's scenes as the coming frame starts: what it runs.
    int startCurrent = -1, startNext = 0;
    FrameInput lastInput;
    bool inputSet = false;
    bool recording = false;
    bool keepDraws = false;
    std::vector<int> sounds, stops;
    std::vector<OvRecord::Event> calls;
    std::string error;
    Result result;
    double cpuAtStart = 0;

    std::string workDir;

    explicit Driver(const Options& options)
        : o(options),
          trace(o.trace.empty() ? "" : Absolute(o.trace), "trace"),
          draws(o.draws.empty() ? "" : Absolute(o.draws), "draws") {}

    bool Traced(int frame, int every) const { return frame % every == 0; }

    // What frame `frame` of the stage holds, from this turn on.
    void Hold(int frame) {
        FrameInput in;
        if (frame > 0 && player) {
            if (!player->Next(frame, &in)) {
                result.cpuSeconds = CpuSeconds() - cpuAtStart;
                return Close();
            }
        } else if (frame > 0) {
            in = script.At(frame);
        }
        if (inputSet && in == lastInput) return;
        int turn = headless::Turn();
        headless::SetKeys(turn, in.keys);
        if (pad >= 0) {
            host::PadReading r = headless::IdleReading(pad);
            for (int b = 0; b < kPadButtonCount; ++b)
                if (in.padButtons & (1u << b)) r.button[b] = 0x80;
            for (int a = 0; a < kPadAxisCount; ++a)
                if (in.padAxis[a] >= 0) r.axis[a] = in.padAxis[a];
            headless::SetPad(pad, turn, r);
        }
        lastInput = in;
        inputSet = true;
    }

    // Sets up what the recorder and the display keep for the coming frame.
    void Prepare(int frame) {
        Hold(frame);
        recording = trace.On() || draws.On();
        keepDraws = draws.On() && Traced(frame, o.drawsEvery);
        headless::KeepFrames(!pngDir.empty() && Traced(frame, o.pngEvery) ? 1 : 0);
        sounds.clear();
        stops.clear();
        calls.clear();
    }

    void Close() {
        headless::ScheduleEvent(headless::Turn(), headless::SimpleEvent(host::EventType::Close));
        phase = Phase::Done;
    }

    void Fail(const std::string& message) {
        if (error.empty()) error = message;
        Close();
    }

    // The scene the dispatcher ran in the frame just played: a loader step
    // in place of a scene shows as -1.
    int DispatchedScene() const {
        return startCurrent == Game::SceneTitle && startNext == Game::SceneStageSelect ? -1 : startNext;
    }

    void EndOfStageFrame(int frame) {
        const int scene = Game::nextScene;
        if (trace.On()) trace.Write(TraceLine(frame, scene, DispatchedScene(), sounds, stops));
        if (keepDraws) draws.Write(DrawsLine(frame, calls));
        if (!pngDir.empty() && Traced(frame, o.pngEvery)) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
            const headless::Frame* f = headless::LastFrame();
            if (!f || !headless::WriteFramePng(*f, pngDir + name)) return Fail(pngDir + name + ": cannot write the picture");
        }
        result.frames = frame;
    }

    void OnTurn() {
        const int presented = headless::FramesPresented();
        if (presented == presentedSeen || phase == Phase::Done) return;
        presentedSeen = presented;
        Step(presented);
        startCurrent = Game::currentScene;
        startNext = Game::nextScene;
    }

    // The progress state as the game leaves a stage for the scene, then the
    // dispatcher's scenes of that change, so that its music rule and save
    // write run in frame 1 as they would.
    void Arrive(int presented) {
        Game::world = o.world;
        Game::stage = o.stage;
        switch (o.from) {
            case Game::SceneGameOver:
                Game::lives = 100;  // no lives left: stage play starts them anew
                Game::currentScene = Game::ScenePlay;
                break;
            case Game::SceneEpilogue:
                if (Game::highestWorld < 6) Game::highestWorld = 6;
                // The clear music of stage 6-6 plays on into the epilogue.
                OvMusic::CreateFromFile(Game::MusicSlot::ClearMusic, "bin/bgm/bgm06.wav");
                OvMusic::Play(Game::MusicSlot::ClearMusic, true, false);
                Game::currentScene = Game::SceneCleared;
                break;
            case Game::SceneEnding:
                Game::lives = 1000;
                Game::highestWorld = 9;
                Game::currentScene = Game::SceneCleared;
                break;
            default:
                break;  // the title, key configuration and stage select come after stage select
        }
        if (o.lives >= 0) Game::lives = o.lives;
        if (o.coins >= 0) Game::coins = o.coins;
        // Key configuration is reached from the title: one untraced title
        // frame first.
        Game::nextScene = o.from == Game::SceneKeyConfig ? Game::SceneTitle : o.from;
        firstStageFrame = presented + (o.from == Game::SceneKeyConfig ? 2 : 1);
        phase = o.from == Game::SceneKeyConfig ? Phase::Arriving : Phase::Scenes;
        if (phase == Phase::Scenes) Begin();
    }

    void Begin() {
        Prepare(1);
        cpuAtStart = CpuSeconds();
    }

    void Step(int presented) {
        if (interrupted) return Fail("interrupted");
        if (presented % kHousekeepingFrames == 0) {
            headless::ClearSleeps();
            headless::Titles().clear();
        }
        switch (phase) {
            case Phase::Start:
                // The first frame has read the save file; from now on a save
                // file in the working folder is one the game wrote.
                std::remove((workDir + "/save.dat").c_str());
                Game::nextScene = Game::SceneStageSelect;  // the title's start
                phase = Phase::Loading;
                break;
            case Phase::Loading:
                if (Game::currentScene != Game::SceneStageSelect) {
                    if (presented > kStartFrameLimit) Fail("the game did not reach stage select");
                    break;
                }
                if (o.from >= 0) {
                    Arrive(presented);
                    break;
                }
                // Stage select chooses the stage.
                Game::world = o.world;
                Game::stage = o.stage;
                if (o.lives >= 0) Game::lives = o.lives;
                if (o.coins >= 0) Game::coins = o.coins;
                Game::nextScene = Game::ScenePlay;
                firstStageFrame = presented + 1;
                phase = Phase::Stage;
                Prepare(1);
                cpuAtStart = CpuSeconds();
                break;
            case Phase::Stage: {
                const int frame = presented - firstStageFrame + 1;
                EndOfStageFrame(frame);
                if (phase == Phase::Done) break;
                // A player ends the run itself: it may go back to an earlier
                // state of the stage after it was left.
                if (!player && !Game::InStage(Game::nextScene)) {
                    result.left = true;
                    result.sceneAfter = Game::nextScene;
                    result.cpuSeconds = CpuSeconds() - cpuAtStart;
                    recording = keepDraws = false;
                    headless::KeepFrames(0);
                    Hold(0);
                    phase = Phase::After;
                } else if (frame >= o.frames) {
                    result.cpuSeconds = CpuSeconds() - cpuAtStart;
                    Close();
                } else {
                    Prepare(frame + 1);
                }
                break;
            }
            case Phase::Arriving:
                Game::nextScene = o.from;
                phase = Phase::Scenes;
                Begin();
                break;
            case Phase::Scenes: {
                // The game goes where its scenes take it, into stages and back.
                const int frame = presented - firstStageFrame + 1;
                EndOfStageFrame(frame);
                if (phase == Phase::Done) break;
                if (frame >= o.frames) {
                    result.cpuSeconds = CpuSeconds() - cpuAtStart;
                    Close();
                } else {
                    Prepare(frame + 1);
                }
                break;
            }
            case Phase::After:
                Close();
                break;
            case Phase::Done:
                break;
        }
    }

    static void Listen(const OvRecord::Event& e, void* context) {
        Driver* d = static_cast<Driver*>(context);
        if (!d->recording) return;
        switch (e.kind) {
            case OvRecord::Kind::Play:
                d->sounds.push_back(e.slot);
                break;
            case OvRecord::Kind::Stop:
                d->stops.push_back(e.slot);
                break;
            default:
                if (d->keepDraws) d->calls.push_back(e);
                break;
        }
    }
};

host::PadDescription ScriptPad() {
    host::PadDescription pad = headless::GamePad("Replay Pad");
    pad.buttons = kPadButtonCount;
    return pad;
}

}  // namespace

Result Run(const Options& o, Player* player) {
    // Everything is read and checked before the game starts.
    KeyScript script;
    if (!o.keys.empty() && !player) script = ParseKeyScript(ReadWholeFile(o.keys, "key script"), o.keys);
    char stageName[Stage::StageFileNameSize];
    Stage::StageFileName(stageName, o.stage, o.world);
    const bool playsStage = o.from < 0;
    const std::string stagePath = o.stageFile.empty() ? o.dataDir + "/" + stageName : o.stageFile;
    std::string stageText;
    if (playsStage) {
        stageText = ReadWholeFile(stagePath, "stage");
        CheckStageFile(stagePath, stageText);
    } else if (!std::filesystem::is_directory(o.dataDir)) {
        throw Error(o.dataDir + ": no data folder");
    }
    std::string saveText;
    if (!o.saveIn.empty()) {
        saveText = ReadWholeFile(o.saveIn, "save");
        CheckSaveFile(o.saveIn, saveText);
    }
    const std::string saveOut = o.saveOut.empty() ? "" : Absolute(o.saveOut);
    if (!saveOut.empty() && !fs::is_directory(fs::path(saveOut).parent_path()))
        throw Error(o.saveOut + ": no folder to write the save file into");

    auto driver = std::make_unique<Driver>(o);
    driver->script = script;
    driver->player = player;
    if (player && player->UsesPad()) script.usesPad = true;
    if (!o.pngDir.empty()) {
        driver->pngDir = Absolute(o.pngDir);
        std::error_code ec;
        fs::create_directories(driver->pngDir, ec);
        if (!fs::is_directory(driver->pngDir)) throw Error(o.pngDir + ": cannot make the picture folder");
    }

    Workspace ws(o.dataDir);
    if (!o.stageFile.empty()) ws.Place(stageName, stageText);
    if (!o.saveIn.empty()) ws.Place("save.dat", saveText);

    headless::Reset();
    headless::SetExecutablePath(ws.Dir() + "/Ov_Game");
    headless::SetLockDirectory(ws.Dir() + "/locks");
    headless::ClockConfig clock;
    clock.readStep = 1000;  // a millisecond per read: the frame timer's waits end at once
    headless::ConfigureClock(clock);
    headless::KeepFrames(0);
    headless::SetAudioCaptureLimit(0);
    headless::DrawPixels(o.pixels);
    if (script.usesPad) driver->pad = headless::AttachPad(ScriptPad());
    Driver* d = driver.get();
    d->workDir = ws.Dir();
    headless::OnTurn([d](int) { d->OnTurn(); });
    if (d->trace.On() || d->draws.On()) OvRecord::SetListener(&Driver::Listen, d);

    const std::string startDir = fs::current_path().string();
    const int exitCode = Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
    OvRecord::SetListener(nullptr, nullptr);
    headless::OnTurn(nullptr);
    std::error_code ec;
    fs::current_path(startDir, ec);

    if (!d->error.empty()) throw Error(d->error);
    if (d->phase == Phase::Start || d->phase == Phase::Loading || d->phase == Phase::Arriving)
        throw Error("the game ended (exit code " + std::to_string(exitCode) + ") before the " +
                    (playsStage ? "stage" : "scene") + " began");
    d->trace.Close();
    d->draws.Close();
    if (!saveOut.empty() && ws.Has("save.dat"))
        WriteWholeFile(saveOut, ReadWholeFile(ws.Dir() + "/save.dat", "written save"), "save");
    return d->result;
}

}  // namespace replay
