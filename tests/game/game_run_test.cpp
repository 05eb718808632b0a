// The whole program on the headless host: the framework with the game's own
// hooks, input scripted per frame, the frames, sounds, traces and files it
// makes. Each run is a fresh start of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Ov.h"
#include "framework/OvDirect3D.h"
#include "game/Game.h"
#include "game/SaveFiles.h"
#include "platform/dinput8/dinput8.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/audio.h"
#include "platform/host/headless/input.h"
#include "platform/host/headless/video.h"
#include "tests/game/FreshProcess.h"
#include "tests/game/GameFolder.h"
#include "tests/game/GameTestUtil.h"

namespace {

using namespace gametest;

class GameRun : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
        headless::Reset();
        BuildGameFolder(dir);
        UseGameFolder(dir);
        headless::KeepFrames(200);
    }
    void TearDown() override {
        headless::Reset();
        ScratchDir::TearDown();
    }

    // A key down for exactly one frame.
    static void Press(int turn, int key) {
        headless::SetKeys(turn, {key});
        headless::SetKeys(turn + 1, {});
    }
    static void CloseAt(int turn) { headless::ScheduleEvent(turn, headless::SimpleEvent(host::EventType::Close)); }
    // Runs the program; with trace, its standard output goes there, split by
    // frame: trace[n] holds what frame n wrote.
    static int Run(std::map<int, std::string>* trace = nullptr) {
        if (trace) testing::internal::CaptureStdout();
        int result = Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
        if (trace) Split(testing::internal::GetCapturedStdout(), trace);
        return result;
    }
    // Marks the start of each frame's output in the standard output. The
    // callback of turn n runs once frame n has been presented; frame n reads
    // the input scripted for turn n.
    static void MarkFrames() {
        headless::OnTurn([](int turn) { std::cout << "== frame " << turn + 1 << std::endl; });
    }
    static void Split(const std::string& out, std::map<int, std::string>* trace) {
        std::istringstream in(out);
        std::string line;
        int frame = 0;
        while (std::getline(in, line)) {
            if (line.rfind("== frame ", 0) == 0) {
                frame = std::stoi(line.substr(9));
            } else {
                (*trace)[frame] += line + "\n";
            }
        }
    }

    // The frames presented, by number.
    static const headless::Frame* FrameNumber(int n) {
        for (const headless::Frame& f : headless::Frames())
            if (f.number == n) return &f;
        return nullptr;
    }
    enum Look { Cleared, Title, Loading, LoadingCaptions, Page, Stage, Other };
    static Look LookOf(const headless::Frame* f) {
        if (!f) return Other;
        uint32_t corner = f->At(10, 10);
        if (corner == ClearColour) return Cleared;
        if (corner == TitleColour) return Title;
        if (corner == PageColour) return Page;
        // The stage's counters cover the corner; its right edge shows the
        // world's background.
        if (f->At(620, 240) == WorldColour) return Stage;
        if (corner == FillColour) {
            if (f->At(400, 450) == CaptionColour1 && f->At(600, 450) == CaptionColour2 &&
                f->At(383, 450) == FillColour && f->At(400, 439) == FillColour)
                return LoadingCaptions;
            if (f->At(400, 450) == FillColour && f->At(600, 450) == FillColour) return Loading;
        }
        return Other;
    }
    static std::vector<Look> Looks(int first, int last) {
        std::vector<Look> out;
        for (int n = first; n <= last; ++n) out.push_back(LookOf(FrameNumber(n)));
        return out;
    }
    static std::vector<Look> Repeat(Look look, int count) { return std::vector<Look>((size_t)count, look); }
    static std::vector<Look> Join(std::initializer_list<std::vector<Look>> parts) {
        std::vector<Look> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

TEST_F(GameRun, LoaderTakesFiftyFramesFirstAndOneLater) {
    IN_FRESH_PROCESS({
        Press(3, DIK_RETURN);   // title: start, drawing nothing; frames 4 to 53 load
        Press(60, DIK_ESCAPE);  // stage select: back to the title
        Press(65, DIK_SPACE);   // title: start again; frame 66 loads
        CloseAt(70);
        MarkFrames();
        std::map<int, std::string> trace;
        EXPECT_EQ(0, Run(&trace));
        // Frames 3 and 65 leave the title and frame 60 leaves stage select:
        // they draw nothing over the fill.
        EXPECT_EQ(Join({Repeat(Title, 2), {Loading, Loading}, Repeat(LoadingCaptions, 49), Repeat(Page, 6),
                        {Loading}, Repeat(Title, 4), {Loading, LoadingCaptions}, Repeat(Page, 3)}),
                  Looks(1, 69));

        // What each step loads: step n of the first pass runs in frame n + 3.
        const std::string packs = trace[5];
        for (const char* s : {"LoadFromPackFile(0, bin/bg.ov)", "LoadFromPackFile(1, bin/map.ov)",
                              "LoadFromPackFile(2, bin/player.ov)", "LoadFromPackFile(3, bin/other.ov)",
                              "CreateFromMemoryEx(3,23, stagename.png"})
            EXPECT_NE(std::string::npos, packs.find(s)) << s;
        EXPECT_NE(std::string::npos, trace[13].find("CreateFromMemoryEx(0,2, bg1.png"));
        EXPECT_NE(std::string::npos, trace[21].find("CreateFromMemoryEx(0,10, bg9.png"));
        EXPECT_NE(std::string::npos, trace[45].find("OvMusic::CreateFromFile(27, bin/se/timedown.wav)"));
        // Stage select's music is loaded anew in every loading frame, and
        // nothing else in steps 43 to 47 or in the later pass.
        const std::string selectMusic = "OvMusic::CreateFromFile(33, bin/bgm/bgm04.wav)\n  Success\n";
        for (int frame : {4, 46, 47, 48, 49, 50, 66}) EXPECT_EQ(selectMusic, trace[frame]) << "frame " << frame;
        for (const auto& [frame, text] : trace) {
            EXPECT_EQ(std::string::npos, text.find("CreateFromFile(16,")) << "frame " << frame;
            EXPECT_EQ(std::string::npos, text.find("Error")) << "frame " << frame << ": " << text;
        }
    });
}

// Every pack, texture and sound effect that a run loads, frame by frame in
// the order of loading: the start-up's before frame 1, step n of the
// loader's first pass in frame n + 3. Each slot is loaded once, with its
// own file, in its own step. (Music slots from 29 on are the dispatcher's,
// loaded on scene changes.)
TEST_F(GameRun, EveryResourceIsLoadedOnceInItsStep) {
    using Loads = std::vector<std::string>;
    std::map<int, Loads> expected;
    auto step = [&](int n) -> Loads& { return expected[n + 3]; };
    auto texture = [](int slot, int pack, const std::string& image) {
        return "texture " + std::to_string(slot) + " from pack " + std::to_string(pack) + ": " + image;
    };
    auto sound = [](int slot, const std::string& file) { return "sound " + std::to_string(slot) + ": " + file; };
    auto pack = [](int number, const std::string& file) { return "pack " + std::to_string(number) + ": " + file; };

    expected[0] = {pack(2, "bin/player.ov"),          pack(3, "bin/other.ov"),
                   pack(1, "bin/map.ov"),             texture(0, 2, "sorvane.png"),
                   texture(15, 1, "map_2.png"),       texture(1, 3, "title.png"),
                   texture(24, 3, "keyconfig.png"),   sound(10, "bin/se/cursol.wav")};
    step(2) = {pack(0, "bin/bg.ov"), pack(1, "bin/map.ov"), pack(2, "bin/player.ov"), pack(3, "bin/other.ov"),
               texture(23, 3, "stagename.png")};
    const struct {
        int slot, pack;
        const char* image;
    } singles[] = {{11, 2, "moji.png"},  {12, 1, "map_0.png"},   {13, 1, "map_1.png"}, {16, 3, "result_set.png"},
                   {17, 2, "main.png"}, {20, 2, "submenu.png"}, {14, 1, "enemy.png"}};  // steps 3 to 9
    for (int i = 0; i < 7; ++i) step(3 + i) = {texture(singles[i].slot, singles[i].pack, singles[i].image)};
    for (int w = 1; w <= 9; ++w) step(9 + w) = {texture(w + 1, 0, "bg" + std::to_string(w) + ".png")};
    step(19) = {texture(19, 0, "stagebg.png")};
    step(20) = {texture(18, 3, "stageselect.png"), texture(21, 3, "gameover.png"), texture(22, 2, "ready.png"),
                texture(25, 3, "ed01.png"),        texture(26, 3, "ed02.png"),     texture(27, 3, "ed03.png"),
                texture(28, 3, "ed04.png"),        texture(29, 3, "ending.png")};
    const struct {
        int step, slot;
        const char* file;
    } sounds[] = {
        {21, 0, "yukkuri"},  {22, 1, "item"},      {23, 2, "bumper"},   {24, 3, "ycoin"},      {25, 4, "bcoin"},
        {26, 5, "rcoin"},    {27, 6, "jump"},      {28, 7, "page"},     {29, 8, "pause"},      {30, 9, "spring"},
        {31, 11, "oneup"},   {32, 12, "enemydie"}, {33, 13, "defeat"},  {34, 14, "break"},     {35, 15, "bbreak"},
        {36, 28, "fanfare"}, {37, 17, "move01"},   {38, 18, "move02"},  {39, 19, "jump01"},    {40, 20, "roll01"},
        {41, 21, "charge01"}, {42, 22, "stop01"},  {42, 23, "bell09"},  {42, 24, "half"},      {42, 25, "select"},
        {42, 26, "selectcant"}, {42, 27, "timedown"},
    };
    for (const auto& s : sounds) step(s.step).push_back(sound(s.slot, std::string("bin/se/") + s.file + ".wav"));

    IN_FRESH_PROCESS({
        Press(3, DIK_RETURN);  // title: start; frames 4 to 53 load
        CloseAt(56);
        MarkFrames();
        std::map<int, std::string> trace;
        EXPECT_EQ(0, Run(&trace));

        const std::regex packLine(R"(^OvTexture::LoadFromPackFile\((-?\d+), (.*)\)$)");
        const std::regex textureLine(R"(^OvTexture::CreateFromMemoryEx\((-?\d+),(-?\d+), ([^,]*), )");
        const std::regex soundLine(R"(^OvMusic::CreateFromFile\((-?\d+), (.*)\)$)");
        std::map<int, Loads> loaded;
        for (const auto& [frame, text] : trace) {
            std::istringstream lines(text);
            std::string line;
            std::smatch m;
            while (std::getline(lines, line)) {
                if (std::regex_search(line, m, packLine)) {
                    loaded[frame].push_back(pack(std::stoi(m[1]), m[2]));
                } else if (std::regex_search(line, m, textureLine)) {
                    loaded[frame].push_back(texture(std::stoi(m[2]), std::stoi(m[1]), m[3]));
                } else if (std::regex_search(line, m, soundLine) && std::stoi(m[1]) < 29) {
                    loaded[frame].push_back(sound(std::stoi(m[1]), m[2]));
                }
            }
        }
        std::set<int> frames;
        for (const auto& [frame, loads] : expected) frames.insert(frame);
        for (const auto& [frame, loads] : loaded) frames.insert(frame);
        for (int frame : frames) EXPECT_EQ(expected[frame], loaded[frame]) << "frame " << frame;
    });
}

TEST_F(GameRun, FirstFrameReadsBothFilesOnce) {
    WriteText("save.dat", "5 10 3");
    WriteText("config.ini", "2 7");
    IN_FRESH_PROCESS({
        headless::OnTurn([&](int turn) {
            if (turn == 0) {
                EXPECT_EQ(1, Game::firstFrame);
            }
            if (turn == 1) {
                EXPECT_EQ(0, Game::firstFrame);
                EXPECT_EQ(5, Game::lives);
                EXPECT_EQ(10, Game::coins);
                EXPECT_EQ(3, Game::highestWorld);
                EXPECT_EQ(2, Game::padIndex);
                EXPECT_EQ(7, Game::jumpButton);
                EXPECT_EQ(0, Game::moveButton);
                WriteText("save.dat", "9 9 9");
                WriteText("config.ini", "9 9 9");
            }
            if (turn == 6) {
                EXPECT_EQ(5, Game::lives);
                EXPECT_EQ(2, Game::padIndex);
            }
        });
        CloseAt(6);
        EXPECT_EQ(0, Run());
    });
}

TEST_F(GameRun, SaveWrittenWhenAStageIsLeftForStageSelect) {
    IN_FRESH_PROCESS({
        Press(3, DIK_RETURN);   // title: start; stage select from frame 54
        Press(56, DIK_Z);       // stage select: enter 1-1 in frame 57
        Press(60, DIK_X);       // the stage: pause; the menu is in place from frame 79
        Press(80, DIK_DOWN);    // retry
        Press(82, DIK_DOWN);    // give up
        Press(84, DIK_Z);       // confirm; stage select in frame 85
        CloseAt(90);
        std::vector<int> writtenIn;
        std::string content;
        headless::OnTurn([&](int turn) {
            if (Exists("save.dat")) {
                writtenIn.push_back(turn);
                content = ReadText("save.dat");
                std::filesystem::remove("save.dat");
            }
        });
        EXPECT_EQ(0, Run());
        EXPECT_EQ(std::vector<int>{85}, writtenIn);
        EXPECT_EQ(0u, content.find("100 0 0\n0 0 0 0 0 0 "));
        EXPECT_EQ(Loading, LookOf(FrameNumber(56)));  // leaving draws nothing
        EXPECT_EQ(Stage, LookOf(FrameNumber(57)));
        EXPECT_EQ(Page, LookOf(FrameNumber(85)));
    });
}

TEST_F(GameRun, SaveWritesOnEachSceneChange) {
    // Scene changes made between frames, as the scene functions would return
    // them; the save file is written only in the frame in which stage select
    // first runs after a stage, or the title after the epilogue or ending.
    IN_FRESH_PROCESS({
        struct Change {
            int frame, from, to;
        };
        const Change changes[] = {{5, 1, 5}, {10, 2, 5}, {15, 7, 0}, {20, 6, 0}, {25, 2, 3}, {30, 1, 3}, {35, 0, 4}};
        std::set<int> writtenIn;
        headless::OnTurn([&](int turn) {
            if (Exists("save.dat")) {
                writtenIn.insert(turn);
                std::filesystem::remove("save.dat");
            }
            for (const Change& c : changes) {
                if (c.frame == turn + 1) {
                    Game::currentScene = c.from;
                    Game::nextScene = c.to;
                }
            }
        });
        CloseAt(40);
        EXPECT_EQ(0, Run());
        EXPECT_EQ((std::set<int>{15, 20, 25, 30}), writtenIn);
    });
}

TEST_F(GameRun, AltEnterThroughTheHook) {
    IN_FRESH_PROCESS({
        headless::ScheduleEvent(3, headless::KeyEvent(true, VK_MENU, false));
        headless::ScheduleEvent(3, headless::KeyEvent(true, VK_RETURN, true));
        headless::ScheduleEvent(3, headless::KeyEvent(false, VK_RETURN, true));
        headless::ScheduleEvent(6, headless::KeyEvent(false, VK_RETURN, false));  // no Alt: nothing
        headless::ScheduleEvent(7, headless::KeyEvent(false, 'A', true));        // not Enter: nothing
        bool fullAt5 = false;
        headless::OnTurn([&](int turn) {
            if (turn == 5) fullAt5 = headless::VideoFullScreen();
        });
        CloseAt(10);
        EXPECT_EQ(0, Run());
        EXPECT_TRUE(fullAt5);
        EXPECT_TRUE(headless::VideoFullScreen());
        EXPECT_EQ(1, headless::VideoModeChanges());
    });
}

TEST_F(GameRun, ScreenModeAskedForInsideAFrameWaitsForItsEnd) {
    std::filesystem::remove("mains/1-1.dat");
    IN_FRESH_PROCESS({
        Press(3, DIK_RETURN);
        Press(56, DIK_RETURN);  // stage 1-1, whose file is missing: a message box in frame 57
        CloseAt(60);
        int changesInside = -1, depthInside = -1;
        headless::OnMessageBox([&] {
            Ov::WindowProc(Ov::GetWindow(), WM_SYSKEYUP, VK_RETURN, 0);
            changesInside = headless::VideoModeChanges();
            depthInside = OvDirect3D::GetSceneDepth();
        });
        EXPECT_EQ(0, Run());
        ASSERT_EQ(1u, headless::MessageBoxes().size());
        EXPECT_EQ("stageが見つかりません", headless::MessageBoxes()[0].text);
        EXPECT_EQ(1, depthInside);
        EXPECT_EQ(0, changesInside);
        EXPECT_EQ(1, headless::VideoModeChanges());
        EXPECT_TRUE(headless::VideoFullScreen());
        EXPECT_EQ(Stage, LookOf(FrameNumber(58)));
    });
}

TEST_F(GameRun, FailedDirectXStartUpRunsNoFrame) {
    IN_FRESH_PROCESS({
        headless::FailAt("Direct3DCreate8");
        CloseAt(3);
        std::map<int, std::string> trace;
        Run(&trace);
        EXPECT_EQ(0, headless::FramesPresented());
        EXPECT_EQ(1, Game::firstFrame);
        for (const auto& [frame, text] : trace) {
            EXPECT_EQ(std::string::npos, text.find("OvTexture::")) << text;
            EXPECT_EQ(std::string::npos, text.find("OvMusic::CreateFromFile")) << text;
        }
    });
}

TEST_F(GameRun, RefusedSceneRunsNoGameCodeAndTheNextFrameIsNormal) {
    IN_FRESH_PROCESS({
        headless::FailAt("BeginScene", 1);   // frame 1
        headless::FailAt("BeginScene", 20);  // a loading frame
        Press(3, DIK_RETURN);
        CloseAt(60);
        int afterFrame1 = -1, afterFrame2 = -1;
        headless::OnTurn([&](int turn) {
            if (turn == 1) afterFrame1 = Game::firstFrame;
            if (turn == 2) afterFrame2 = Game::firstFrame;
        });
        EXPECT_EQ(0, Run());
        EXPECT_EQ(1, afterFrame1);
        EXPECT_EQ(0, afterFrame2);
        // The refused frames are presented cleared; loading still takes 50
        // frames of its own. Frame 3 leaves the title, drawing nothing.
        EXPECT_EQ(Join({{Cleared}, {Title}, {Loading, Loading}, Repeat(LoadingCaptions, 15), {Cleared},
                        Repeat(LoadingCaptions, 34), Repeat(Page, 3)}),
                  Looks(1, 57));
    });
}

TEST_F(GameRun, MissingPackAtStartUpStillLoadsTheRest) {
    std::filesystem::remove("bin/player.ov");
    IN_FRESH_PROCESS({
        CloseAt(5);
        std::map<int, std::string> trace;
        EXPECT_EQ(0, Run(&trace));
        std::string all;
        for (const auto& [frame, text] : trace) all += text;
        for (const char* s : {"LoadFromPackFile(2, bin/player.ov)", "LoadFromPackFile(3, bin/other.ov)",
                              "LoadFromPackFile(1, bin/map.ov)", "CreateFromMemoryEx(1,15, map_2.png",
                              "CreateFromMemoryEx(3,1, title.png", "CreateFromMemoryEx(3,24, keyconfig.png",
                              "OvMusic::CreateFromFile(10, bin/se/cursol.wav)"})
            EXPECT_NE(std::string::npos, all.find(s)) << s;
        EXPECT_EQ(Title, LookOf(FrameNumber(4)));
    });
}

TEST_F(GameRun, CursorSoundIntoTheMixer) {
    IN_FRESH_PROCESS({
        Press(5, DIK_RIGHT);
        CloseAt(20);
        size_t before = 0;
        headless::OnTurn([&](int turn) {
            if (turn == 4) before = headless::AudioCapture().size();
        });
        EXPECT_EQ(0, Run());
        const std::vector<int16_t>& audio = headless::AudioCapture();
        ASSERT_GT(audio.size(), before);
        bool silentBefore = true, soundAfter = false;
        for (size_t i = 0; i < audio.size(); ++i) {
            if (i < before) silentBefore = silentBefore && audio[i] == 0;
            else soundAfter = soundAfter || audio[i] != 0;
        }
        EXPECT_TRUE(silentBefore);
        EXPECT_TRUE(soundAfter);
    });
}

// The configured pad: its move button starts the game from the title only
// when that pad answers and the button is one of its 16.
TEST_F(GameRun, ConfiguredPadButton) {
    struct Case {
        const char* config;
        bool padAttached;
        int button;
        bool starts;
    };
    const Case cases[] = {
        {"0 0 1 2 3 5 6", true, 1, true},
        {"0 0 4 2 3 5 6", true, 4, true},
        {"0 0 4 2 3 5 6", true, 1, false},
        {"1 0 1 2 3 5 6", true, 1, false},   // no pad under number 1
        {"0 0 1 2 3 5 6", false, 1, false},  // no pad at all
        {"0 0 16 2 3 5 6", true, 0, false},  // a button beyond the pad's 16
        {"0 0 -1 2 3 5 6", true, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config + std::string(c.padAttached ? ", pad" : ", no pad"));
        WriteText("config.ini", c.config);
        IN_FRESH_PROCESS({
            if (c.padAttached) {
                int pad = headless::AttachPad(headless::GamePad());
                host::PadReading held = headless::IdleReading(pad);
                for (int b = 0; b < 12; ++b) held.button[b] = b == c.button ? 0x80 : 0;
                headless::SetPad(pad, 3, held);
                headless::SetPad(pad, 4, headless::IdleReading(pad));
            }
            CloseAt(8);
            EXPECT_EQ(0, Run());
            EXPECT_EQ(c.starts ? LoadingCaptions : Title, LookOf(FrameNumber(6)));
        });
    }
}

}  // namespace
