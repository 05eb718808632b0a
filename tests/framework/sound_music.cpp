// The music module: start-up and shut-down, loading with its traces, and
// what plays, measured in the headless host's audio capture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/OvMusic.h"
#include "platform/host/headless/audio.h"
#include "platform/audio/midi.h"
#include "platform/audio/mixer.h"
#include "tests/framework/input_sound_harness.h"
#include "tests/framework/sound_files.h"

namespace {

// The boot log of a start-up in which no step fails. LogsEveryStepAndShutsDown compares it for
// equality, followed at once by kShutDown, so a step added, renamed or moved in the module must
// change here too.
const char* const kStartUp =
    "*** Initialize DirectMusic\n"
    "Memory Alloc... Success\n"
    "Initialize Performance... Success\n"
    "Create Loader... Success\n"
    "Create Composer... Success\n"
    "Get Default Audio Path... Success\n"
    "Get Sound Buffer... Success\n";

// Expected after a failed start-up as well as a full one: Finalize logs these lines even when the
// step that makes the object never ran.
const char* const kShutDown =
    "*** Finalize DirectMusic\n"
    "Release DirectMusic Devices... Success\n"
    "Release DirectMusic Audio Path... Success\n"
    "Release DirectMusic Composer... Success\n"
    "Release DirectMusic Loader... Success\n"
    "Release DirectMusic Performance... Success\n";

// The left channel of the capture, frame by frame.
std::vector<int> Left() {
    // The capture interleaves left and right, so even indexes are the left channel. The result is
    // a copy and stays usable after the capture is cleared.
    const std::vector<int16_t>& c = headless::AudioCapture();
    std::vector<int> out;
    for (size_t i = 0; i < c.size(); i += 2) out.push_back(c[i]);
    return out;
}

// One call adds 735 frames to the capture, a sixtieth of a second at 44,100 Hz; the sample
// positions in the tests below rest on that number. A failed assertion here returns from this
// helper and not from the test that called it.
void Frame() { ASSERT_TRUE(Ov::ProcessMessages(false)); }

// Runs body with the music module started in a harness folder.
void WithMusic(harness::Run& run, const std::function<void()>& body) {
    // The capture is cleared after start-up so that sample 0 is the first one body causes. An
    // assertion that fails in body returns from body alone, so Finalize still runs; if Initialize
    // fails, body and Finalize are both skipped.
    run.Start([&] {
        ASSERT_TRUE(OvMusic::Initialize());
        headless::ClearAudioCapture();
        body();
        OvMusic::Finalize();
    });
}

TEST(MusicStartUp, LogsEveryStepAndShutsDown) {
    harness::Run run;
    // Starts as the wrong answer, so the test also fails if the callback is never run.
    bool started = false;
    run.Start([&] {
        started = OvMusic::Initialize();
        EXPECT_TRUE(headless::AudioOutputOpen());
        OvMusic::Finalize();
        EXPECT_FALSE(headless::AudioOutputOpen());
    });
    EXPECT_TRUE(started);
    EXPECT_EQ(std::string(kStartUp) + kShutDown, run.BootLog());
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// One start-up call made to fail, with what the module must log and show for it.
struct MusicFailure {
    // Passed to headless::FailAt, and turned into the name of the test case.
    const char* site;
    const char* step;     // the step's text in the boot log
    const char* box;      // the message box text
    const char* failure;  // the failure text after the step
};

class MusicStartUpFailure : public ::testing::TestWithParam<MusicFailure> {};

TEST_P(MusicStartUpFailure, ShowsItsMessageBoxThenLogsAndFails) {
    const MusicFailure& f = GetParam();
    harness::Run run;
    bool started = true;
    run.Start([&] {
        headless::FailAt(f.site);
        started = OvMusic::Initialize();
        // Finalize runs after the failed start-up too: it has to cope with objects that were never
        // made and still leave no open output and no voice.
        OvMusic::Finalize();
        EXPECT_FALSE(headless::AudioOutputOpen());
        EXPECT_EQ(0u, platform::mixer::VoiceCount());
    });
    EXPECT_FALSE(started);
    std::string log = run.BootLog();
    // The failure text must be followed directly by the shut-down heading, which proves that the
    // steps after the failing one were not tried. For the loader this is "Create Loader... Failed
    // [ Can Not Create Device ]", then "*** Finalize DirectMusic".
    std::string expected = std::string(f.step) + f.failure + "\n*** Finalize DirectMusic\n";
    EXPECT_NE(std::string::npos, log.find(expected)) << log;
    EXPECT_NE(std::string::npos, log.find(kShutDown)) << log;
    // Stops here on a wrong count, since the lines below read element 0.
    ASSERT_EQ(1u, headless::MessageBoxes().size());
    EXPECT_EQ(f.box, headless::MessageBoxes()[0].text);
    EXPECT_EQ("ERROR", headless::MessageBoxes()[0].caption);
    EXPECT_EQ((unsigned)MB_ICONERROR, headless::MessageBoxes()[0].type);
}

// The first two sites are separate calls within one logged step, so they share its text and
// message box. The last two fail with a bare "Failed", without a reason in brackets.
INSTANTIATE_TEST_SUITE_P(
    Steps, MusicStartUpFailure,
    ::testing::Values(
        MusicFailure{"CoCreateInstance.DirectMusicPerformance", "Initialize Performance... ",
                     "パフォーマンスの初期化に失敗しました。", "Failed [ Can Not Create Device ]"},
        MusicFailure{"DirectMusic.InitAudio", "Initialize Performance... ", "パフォーマンスの初期化に失敗しました。",
                     "Failed [ Can Not Create Device ]"},
        MusicFailure{"CoCreateInstance.DirectMusicLoader", "Create Loader... ", "ローダーの初期化に失敗しました。",
                     "Failed [ Can Not Create Device ]"},
        MusicFailure{"CoCreateInstance.DirectMusicComposer", "Create Composer... ",
                     "コンポーザーの初期化に失敗しました。", "Failed [ Can Not Create Device ]"},
        MusicFailure{"DirectMusic.GetDefaultAudioPath", "Get Default Audio Path... ",
                     "オーディオパスの取得に失敗しました。", "Failed"},
        MusicFailure{"DirectMusic.GetObjectInPath", "Get Sound Buffer... ", "サウンドバッファ取得に失敗しました。",
                     "Failed"}),
    [](const ::testing::TestParamInfo<MusicFailure>& info) {
        // GoogleTest accepts letters, digits and underscores in a case name, so
        // DirectMusic.InitAudio becomes DirectMusic_InitAudio.
        std::string name = info.param.site;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

// The slot table is made once per run, so its allocation is tried in a
// program of its own.
TEST(MusicStartUpFailureAlone, FailedSlotTableAllocationShowsNoMessageBox) {
    // The threadsafe style starts the test program again for the child, which therefore has no
    // slot table from earlier tests. The child reports through its exit code: 0 if everything
    // matched, else 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            harness::Run run;
            bool started = true;
            run.Start([&] {
                // The harness may already have passed this check, so the failing one is counted
                // from now: after three checks, the fourth fails, which is the next allocation.
                headless::FailAt("VirtualAlloc", headless::FaultChecks("VirtualAlloc") + 1);
                started = OvMusic::Initialize();
                OvMusic::Finalize();
            });
            bool ok = !started && headless::MessageBoxes().empty() &&
                      run.BootLog() == std::string("*** Initialize DirectMusic\nMemory Alloc... Failed [ Bad Alloc ]\n") +
                                           kShutDown;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The table outlives Finalize, so a new count is ignored both while the music runs and after it
// has been shut down.
TEST(MusicStartUp, SlotCountIsFixedOnceTheTableExists) {
    harness::Run run;
    run.Start([&] {
        ASSERT_TRUE(OvMusic::Initialize());
        unsigned count = OvMusic::GetSlotCount();
        OvMusic::SetSlotCount((int)count + 100);
        EXPECT_EQ(count, OvMusic::GetSlotCount());
        OvMusic::Finalize();
        OvMusic::SetSlotCount((int)count + 100);
        EXPECT_EQ(count, OvMusic::GetSlotCount());
    });
}

// ---------------------------------------------------------------- loading
std::string LoadTrace(harness::Run& run, unsigned slot, const std::string& path, bool* result) {
    // Standard output is captured around the load alone, which keeps start-up and shut-down text
    // out of the trace. If start-up fails, result is left as the caller set it.
    std::string trace;
    WithMusic(run, [&] {
        ::testing::internal::CaptureStdout();
        *result = OvMusic::CreateFromFile(slot, path.c_str());
        trace = ::testing::internal::GetCapturedStdout();
    });
    return trace;
}

// One load and what it must return and print. An empty file name means that nothing is written
// beforehand.
struct LoadCase {
    const char* name;
    std::string file;      // written to this path, if not empty
    std::string contents;
    std::string path;      // what is loaded
    int slot;
    bool result;
    std::string outcome;   // the trace after the call's own line
};

class MusicLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(MusicLoad, TracesTheCallAndItsOutcome) {
    const LoadCase& c = GetParam();
    harness::Run run;
    if (!c.file.empty()) run.WriteFile(c.file, c.contents);
    // Starts as the opposite of what is expected, so a load that never happened cannot pass.
    bool result = !c.result;
    // The slot table's size is the program's; -1 stands for it.
    unsigned slot = c.slot < 0 ? OvMusic::GetSlotCount() : (unsigned)c.slot;
    std::string trace = LoadTrace(run, slot, c.path, &result);
    std::string outcome = c.outcome;
    // Slots run from 0 to the count less one, so the count itself is the first wrong number. The
    // message contains that number, so it is put together here and the table's outcome is not
    // used.
    if (c.slot < 0) outcome = "  Error : Music ID is WRONG. [ " + std::to_string(slot) + " ]\n";
    EXPECT_EQ(c.result, result);
    // The call's own line comes first even when the load is refused, with the path exactly as it
    // was given.
    EXPECT_EQ("OvMusic::CreateFromFile(" + std::to_string(slot) + ", " + c.path + ")\n" + outcome, trace);
}

const std::string kWave = soundfiles::Constant(100, 1000);
// Each note is a key, a start and a length in ticks, 480 to the quarter note. This one lasts 240
// ticks, a quarter of a second.
const std::string kTune = soundfiles::Midi({{60, 0, 240}});

// WaveNamedLikeMidi shows that the name decides whether the MIDI parameter is set, not the
// contents: a valid wave called a.mid.wav fails at that step.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicLoad,
    ::testing::Values(
        LoadCase{"Wave", "bin/se/item.wav", kWave, "bin/se/item.wav", 1, true, "  Success\n"},
        LoadCase{"SlotEqualToTheCount", "bin/se/item.wav", kWave, "bin/se/item.wav", -1, false, ""},
        LoadCase{"MissingFile", "", "", "bin/se/none.wav", 0, false,
                 "  Error : Can Not Open File. [ bin/se/none.wav ]\n"},
        LoadCase{"NotASoundFile", "bin/se/bad.wav", "RIFF\x04\0\0\0WAVE", "bin/se/bad.wav", 0, false,
                 "  Error : Can Not Open File. [ bin/se/bad.wav ]\n"},
        LoadCase{"Midi", "bin/bgm/tune.mid", kTune, "bin/bgm/tune.mid", 5, true, "  Success\n"},
        LoadCase{"MidiInCapitalsSkipsTheParameter", "bin/bgm/TUNE.MID", kTune, "bin/bgm/TUNE.MID", 5, true,
                 "  Success\n"},
        LoadCase{"WaveNamedLikeMidi", "bin/se/a.mid.wav", kWave, "bin/se/a.mid.wav", 2, false,
                 "  Error : Failed Set Parameter.\n"},
        LoadCase{"AbsolutePath", "", "", "/nonexistent/x.wav", 0, false,
                 "  Error : Can Not Open File. [ /nonexistent/x.wav ]\n"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Paths of 259 characters fit the wide-character conversion; from 260 on
// they are refused as files that cannot be opened, even when they exist.
TEST(MusicLoadPath, LengthLimit) {
    // 259 characters and the closing null fill a buffer of 260, the Windows MAX_PATH.
    for (size_t length : {259u, 260u, 300u}) {
        harness::Run run;
        std::string dir = "d/" + std::string(200, 'a') + "/";
        // The folder part is 203 characters and the ending 4, so a length of 259 needs 52 letters
        // b. Splitting the path keeps both names under the 255 bytes that common file systems
        // allow, even at 300.
        std::string path = dir + std::string(length - dir.size() - 4, 'b') + ".wav";
        ASSERT_EQ(length, path.size());
        run.WriteFile(path, kWave);
        bool result = false;
        std::string trace = LoadTrace(run, 0, path, &result);
        EXPECT_EQ(length < 260, result) << length;
        EXPECT_EQ(length < 260, trace.find("  Success\n") != std::string::npos) << trace;
    }
}

TEST(MusicLoad, MidiWithoutASoundFontFailsItsDownloadAndPlaysSilence) {
    harness::Run run;
    run.WriteFile("bin/bgm/tune.mid", kTune);
    platform::midi::SetSoundFont(run.Dir() + "/missing.sf2");
    WithMusic(run, [&] {
        ::testing::internal::CaptureStdout();
        // The return value reports the failed download, not an empty slot: the segment was stored
        // before that step.
        EXPECT_FALSE(OvMusic::CreateFromFile(4, "bin/bgm/tune.mid"));
        EXPECT_EQ("OvMusic::CreateFromFile(4, bin/bgm/tune.mid)\n  Error : Failed Download MusicBand.\n",
                  ::testing::internal::GetCapturedStdout());
        // The segment stays in the slot: it plays, silently, for its length.
        OvMusic::Play(4, false, true);
        EXPECT_TRUE(OvMusic::IsPlaying(4));
        // Ten frames are a sixth of a second, shorter than the quarter-second note, so the silence
        // is not that of a tune already over.
        for (int i = 0; i < 10; ++i) Frame();
        for (int v : Left()) ASSERT_EQ(0, v);
    });
    // The sound font setting belongs to the program and not to the run, so the missing path must
    // not stay for the tests that follow.
    platform::midi::SetSoundFont("");
}

TEST(MusicLoad, LoadingIntoAFullSlotEmptiesItEvenWhenTheNewFileIsMissing) {
    harness::Run run;
    run.WriteFile("bin/se/a.wav", soundfiles::Constant(44100, 2000));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(3, "bin/se/a.wav"));
        // Looped, so the sound cannot have ended by itself when the checks below find it stopped.
        OvMusic::Play(3, true, true);
        Frame();
        EXPECT_TRUE(OvMusic::IsPlaying(3));
        // The slot is emptied before the new file is opened, so a failed load loses the old sound
        // as well.
        EXPECT_FALSE(OvMusic::CreateFromFile(3, "bin/se/missing.wav"));
        EXPECT_FALSE(OvMusic::IsPlaying(3));
        headless::ClearAudioCapture();
        Frame();
        for (int v : Left()) ASSERT_EQ(0, v);
        // A sound that was merely stopped would start again here; this shows that the slot holds
        // nothing.
        OvMusic::Play(3, false, true);
        EXPECT_FALSE(OvMusic::IsPlaying(3));
    });
}

// ---------------------------------------------------------------- playing
TEST(MusicPlay, HalfSecondEffectPlaysExactlyThirtyFrames) {
    harness::Run run;
    // Half a second at 22,050 Hz, mono: resampled to 22,050 frames.
    run.WriteFile("bin/se/half.wav", soundfiles::Wav(22050, 1, 16, 11025, [](size_t, int) { return 8000; }));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(24, "bin/se/half.wav"));
        OvMusic::Play(24, false, true);
        // The count includes the moment before the first frame. 22,050 samples fill 30 frames of
        // 735, so the slot plays at the start and after frames 1 to 29, which makes 30, and has
        // ended after the 30th.
        int playing = OvMusic::IsPlaying(24) ? 1 : 0;
        for (int f = 0; f < 40; ++f) {
            Frame();
            playing += OvMusic::IsPlaying(24) ? 1 : 0;
        }
        EXPECT_EQ(30, playing);
        std::vector<int> left = Left();
        ASSERT_EQ(40u * 735, left.size());
        // A constant level is unchanged by resampling, so the end can be checked to the sample.
        for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(i < 22050 ? 8000 : 0, left[i]) << i;
    });
}

TEST(MusicPlay, VolumeIsClampedAndAppliedToTheCapture) {
    struct Case {
        int volume;
        int amplitude;  // of a full-volume 10000
    };
    // Volumes are hundredths of a decibel and 0 is the loudest: 500 is held at 0, and -2000 is -20
    // dB, a tenth, so 10000 becomes 1000. At -9600 the result is below one and becomes 0.
    const Case cases[] = {{500, 10000}, {0, 10000}, {-2000, 1000}, {-4000, 100}, {-9600, 0}, {-10000, 0}};
    harness::Run run;
    run.WriteFile("bin/se/tone.wav", soundfiles::Constant(44100, 10000));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/tone.wav"));
        OvMusic::Play(0, true, true);
        for (const Case& c : cases) {
            OvMusic::SetVolume(0, c.volume);
            // Cleared after the change, so all 735 samples of the next frame must have the new
            // level: it applies to a sound already playing, at once and without a fade.
            headless::ClearAudioCapture();
            Frame();
            for (int v : Left()) ASSERT_EQ(c.amplitude, v) << c.volume;
        }
    });
}

TEST(MusicPlay, ReplayRestartsFromTheBeginning) {
    harness::Run run;
    // A ramp: each frame holds its own number.
    run.WriteFile("bin/se/ramp.wav", soundfiles::Wav(44100, 1, 16, 22050, [](size_t f, int) { return (int)f; }));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(6, "bin/se/ramp.wav"));
        OvMusic::Play(6, false, true);
        for (int f = 0; f < 10; ++f) Frame();
        // Ten frames have played samples 0 to 7349. The new play replaces the old one: were both
        // heard, sample 7450 would be 100 + 7450 and not 100.
        OvMusic::Play(6, false, true);
        int playing = 0;
        for (int f = 0; f < 40; ++f) {
            playing += OvMusic::IsPlaying(6) ? 1 : 0;
            Frame();
        }
        EXPECT_EQ(30, playing);
        std::vector<int> left = Left();
        EXPECT_EQ(7349, left[7349]);
        EXPECT_EQ(0, left[7350]);  // the second play, from its first sample
        EXPECT_EQ(100, left[7450]);
        EXPECT_EQ(22049, left[7350 + 22049]);
        EXPECT_EQ(0, left[7350 + 22050]);
    });
}

TEST(MusicPlay, QueuedPrimaryStaysSilentUntilTheOneBeforeItStops) {
    harness::Run run;
    run.WriteFile("bin/bgm/stage.wav", soundfiles::Constant(10000, 1000));
    run.WriteFile("bin/bgm/clear.wav", soundfiles::Constant(44100, 3000));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(30, "bin/bgm/stage.wav"));
        ASSERT_TRUE(OvMusic::CreateFromFile(31, "bin/bgm/clear.wav"));
        // The second argument loops the sound. The third plays it at once over the others when
        // true; when false the sound is a primary and waits for the primary before it.
        OvMusic::Play(30, true, false);
        OvMusic::Play(31, false, false);
        // 20 frames are 14,700 samples, more than the 10,000 of the loop, so its wrap is passed
        // and shown not to let the queued sound in.
        for (int f = 0; f < 20; ++f) {
            Frame();
            ASSERT_FALSE(OvMusic::IsPlaying(31));
        }
        for (int v : Left()) ASSERT_EQ(1000, v);
        OvMusic::Stop(30);
        // The queued sound takes over inside Stop, before another frame is run.
        EXPECT_TRUE(OvMusic::IsPlaying(31));
        headless::ClearAudioCapture();
        Frame();
        for (int v : Left()) ASSERT_EQ(3000, v);
        EXPECT_FALSE(OvMusic::IsPlaying(30));
    });
}

TEST(MusicPlay, QueuedPrimaryFollowsTheEndOfTheOneBeforeWithoutAGap) {
    harness::Run run;
    run.WriteFile("bin/bgm/a.wav", soundfiles::Constant(1000, 1000));
    run.WriteFile("bin/bgm/b.wav", soundfiles::Constant(1000, 3000));
    run.WriteFile("bin/se/fx.wav", soundfiles::Constant(300, 50));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(28, "bin/bgm/a.wav"));
        ASSERT_TRUE(OvMusic::CreateFromFile(29, "bin/bgm/b.wav"));
        ASSERT_TRUE(OvMusic::CreateFromFile(1, "bin/se/fx.wav"));
        OvMusic::Play(28, false, false);
        OvMusic::Play(29, false, false);
        OvMusic::Play(1, false, true);  // an effect sounds over the primary
        // Four frames are 2,940 samples: 1,000 of each primary, then 940 of silence. The change at
        // sample 1,000 falls inside the second frame, so it must happen within a block and not at
        // its edge.
        for (int f = 0; f < 4; ++f) Frame();
        std::vector<int> left = Left();
        for (size_t i = 0; i < left.size(); ++i) {
            int expected = (i < 1000 ? 1000 : i < 2000 ? 3000 : 0) + (i < 300 ? 50 : 0);
            ASSERT_EQ(expected, left[i]) << i;
        }
    });
}

TEST(MusicPlay, LoopRepeatsWithoutAGapUntilStopped) {
    harness::Run run;
    // The right channel is the left one negated, so swapped or merged channels would show.
    run.WriteFile("bin/bgm/loop.wav", soundfiles::Wav(44100, 2, 16, 1000, [](size_t f, int c) {
                      return (int)f * (c ? -1 : 1);
                  }));
    WithMusic(run, [&] {
        ASSERT_TRUE(OvMusic::CreateFromFile(27, "bin/bgm/loop.wav"));
        OvMusic::Play(27, true, false);
        // 4,410 samples: the loop of 1,000 wraps four times, at places that are not frame edges.
        for (int f = 0; f < 6; ++f) Frame();
        const std::vector<int16_t>& c = headless::AudioCapture();
        for (size_t i = 0; i < c.size() / 2; ++i) {
            ASSERT_EQ((int)(i % 1000), c[2 * i]) << i;
            ASSERT_EQ(-(int)(i % 1000), c[2 * i + 1]) << i;
        }
        EXPECT_TRUE(OvMusic::IsPlaying(27));
        OvMusic::Stop(27);
        EXPECT_FALSE(OvMusic::IsPlaying(27));
        headless::ClearAudioCapture();
        Frame();
        for (int v : Left()) ASSERT_EQ(0, v);
    });
}

TEST(MusicPlay, SlotWithoutItsOwnAudioPathPlaysAtFullVolumeOnTheDefaultPath) {
    harness::Run run;
    run.WriteFile("bin/se/tone.wav", soundfiles::Constant(44100, 4000));
    // WithMusic does not fit here, because the failure has to be set before Initialize makes the
    // slots' paths.
    run.Start([&] {
        // The first slot's path cannot be made; start-up does not look.
        headless::FailAt("DirectMusic.CreateStandardAudioPath");
        ASSERT_TRUE(OvMusic::Initialize());
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/tone.wav"));
        ASSERT_TRUE(OvMusic::CreateFromFile(1, "bin/se/tone.wav"));
        OvMusic::SetVolume(0, -2000);  // ignored: no path to set
        OvMusic::SetVolume(1, -2000);
        OvMusic::Play(0, false, true);
        headless::ClearAudioCapture();
        Frame();
        for (int v : Left()) ASSERT_EQ(4000, v);
        // Without this stop slot 0 would still sound, and the sum would be 4,400 in place of slot
        // 1's 400.
        OvMusic::Stop(0);
        OvMusic::Play(1, false, true);
        headless::ClearAudioCapture();
        Frame();
        for (int v : Left()) ASSERT_EQ(400, v);
        OvMusic::Finalize();
    });
}

TEST(MusicPlay, EmptyAndOutOfRangeSlotsDoNothing) {
    harness::Run run;
    WithMusic(run, [&] {
        // An empty slot, the first number past the table, one further out, and the largest
        // unsigned value, which would pass an upper bound check as -1 if it were taken as signed.
        for (unsigned slot : {7u, OvMusic::GetSlotCount(), 1000u, 0xFFFFFFFFu}) {
            OvMusic::Play(slot, true, false);
            EXPECT_FALSE(OvMusic::IsPlaying(slot));
            OvMusic::SetVolume(slot, -100);
            OvMusic::Stop(slot);
            OvMusic::Release(slot);
        }
        EXPECT_EQ(0u, platform::mixer::VoiceCount());
    });
}

TEST(MusicPlay, CallsBeforeStartUpAndAfterShutDownAreHarmless) {
    harness::Run run;
    run.WriteFile("bin/se/a.wav", kWave);
    run.Start([&] {
        // The same calls are made before start-up and after shut-down. The load prints its trace,
        // which is captured and dropped to keep it out of the test's output.
        auto everything = [] {
            testing::internal::CaptureStdout();
            EXPECT_FALSE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
            testing::internal::GetCapturedStdout();
            OvMusic::Play(0, false, true);
            EXPECT_FALSE(OvMusic::IsPlaying(0));
            OvMusic::SetVolume(0, -100);
            OvMusic::Stop(0);
            OvMusic::Release(0);
        };
        // A table may remain from an earlier run in this program; the
        // performance and loader do not.
        everything();
        ASSERT_TRUE(OvMusic::Initialize());
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        OvMusic::Finalize();
        everything();
        // A second Finalize in a row must do no harm either.
        OvMusic::Finalize();
    });
}

TEST(MusicShutDown, SilencesEveryVoiceBeforeFreeingWhatTheyPlay) {
    harness::Run run;
    run.WriteFile("bin/bgm/loop.wav", soundfiles::Constant(5000, 700));
    run.WriteFile("bin/se/fx.wav", soundfiles::Constant(50000, 300));
    run.Start([&] {
        ASSERT_TRUE(OvMusic::Initialize());
        ASSERT_TRUE(OvMusic::CreateFromFile(30, "bin/bgm/loop.wav"));
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/fx.wav"));
        OvMusic::Play(30, true, false);
        OvMusic::Play(0, false, true);
        Frame();
        // One loop and one effect of over a second are both sounding, so the zero after Finalize
        // is the work of the shut-down and not of sounds that had ended.
        EXPECT_EQ(2u, platform::mixer::VoiceCount());
        OvMusic::Finalize();
        EXPECT_EQ(0u, platform::mixer::VoiceCount());
        EXPECT_FALSE(headless::AudioOutputOpen());
    });
}

TEST(MusicPlay, MidiIsRenderedAudiblyAndTheSameEveryTime) {
    harness::Run run;
    // Two quarter notes: one second of music and the notes' release.
    run.WriteFile("bin/bgm/tune.mid", soundfiles::Midi({{60, 0, 480}, {64, 480, 480}}));
    std::vector<std::vector<int16_t>> takes;
    WithMusic(run, [&] {
        for (int take = 0; take < 2; ++take) {
            // Loaded anew for each take, so the second starts with nothing left over from the
            // first.
            ASSERT_TRUE(OvMusic::CreateFromFile(31, "bin/bgm/tune.mid"));
            headless::ClearAudioCapture();
            OvMusic::Play(31, false, false);
            int frames = 0;
            // The limit of ten seconds ends the test if the tune never stops.
            while (OvMusic::IsPlaying(31) && frames < 600) {
                Frame();
                ++frames;
            }
            EXPECT_GE(frames, 60);   // the notes last a second
            EXPECT_LT(frames, 200);  // and die away within two more
            // Kept as a copy, because the next take clears the capture.
            takes.push_back(headless::AudioCapture());
        }
    });
    ASSERT_EQ(2u, takes.size());
    EXPECT_EQ(takes[0], takes[1]);
    int peak = 0;
    // Widened to int first, since the negative of -32768 does not fit in 16 bits.
    for (int16_t v : takes[0]) peak = std::max(peak, std::abs((int)v));
    EXPECT_GT(peak, 300);
}

}  // namespace
