// The DirectSound unit, and where input, music and sound stand in the
// framework's DirectX start-up and shut-down.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "framework/OvSound.h"
#include "platform/host/headless/audio.h"
#include "tests/framework/input_sound_harness.h"

namespace {

// Checks the sound unit through the boot log it writes, comparing whole logs for sound alone and
// the order of section headings for the full DirectX start-up. Each test makes its own harness
// run, does its work in the body passed to Start, and reads the log once Start has returned. The
// string constants hold the log of a complete start-up and the separate release lines, so that a
// test can join just the lines its stopping point should leave.
const char* const kStartUp =
    "*** Initialize DirectSound\n"
    "Memory Alloc... Success\n"
    "Create DirectSound Device... Success\n"
    "Set Cooperative Level... Success\n"
    "Create Sound Buffer... Success\n"
    "Set Format... Success\n";

// Logged once the memory step has succeeded, even if no device was made and no slot was ever
// filled.
const char* const kTable = "Release SecondryBuffer... Success\n";
const char* const kPrimary = "Release PrimaryBuffer... Success\n";
const char* const kDevice = "Release DirectSound Buffer... Success\n";

TEST(SoundStartUp, LogsEveryStepAndShutsDown) {
    harness::Run run;
    bool started = false;
    run.Start([&] {
        started = OvSound::Initialize();
        EXPECT_TRUE(headless::AudioOutputOpen());
        OvSound::Finalize();
        EXPECT_FALSE(headless::AudioOutputOpen());
    });
    EXPECT_TRUE(started);
    // Release order matters here: the table first, then the primary buffer, and the device that
    // made them last.
    EXPECT_EQ(std::string(kStartUp) + "*** Finalize DirectSound\n" + kTable + kPrimary + kDevice, run.BootLog());
}

// One start-up step made to fail, with the log expected up to that step and the release lines
// expected afterwards.
struct SoundFailure {
    const char* site;
    const char* log;  // from the first step on
    std::string finalize;
};

class SoundStartUpFailure : public ::testing::TestWithParam<SoundFailure> {};

TEST_P(SoundStartUpFailure, StopsAtTheStepAndReleasesOnlyWhatExists) {
    const SoundFailure& f = GetParam();
    harness::Run run;
    bool started = true;
    run.Start([&] {
        std::string site = f.site;
        // VirtualAlloc may already have been checked before this body runs, so the fault is set
        // for the next check: after 2 earlier checks the argument is 3. The other sites fail at
        // their first.
        headless::FailAt(site, site == "VirtualAlloc" ? headless::FaultChecks(site) + 1 : 1);
        started = OvSound::Initialize();
        // Called although Initialize failed: shut-down has to cope with every partly built state.
        OvSound::Finalize();
        EXPECT_FALSE(headless::AudioOutputOpen());
    });
    EXPECT_FALSE(started);
    EXPECT_EQ(std::string("*** Initialize DirectSound\n") + f.log + "*** Finalize DirectSound\n" + f.finalize,
              run.BootLog());
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// Each case gets one step further than the one before. SetCooperativeLevel and CreateSoundBuffer
// expect the same releases, since neither failure leaves a new object behind; only SetFormat fails
// with a primary buffer to release.
INSTANTIATE_TEST_SUITE_P(
    Steps, SoundStartUpFailure,
    ::testing::Values(
        SoundFailure{"VirtualAlloc", "Memory Alloc... Failed [ Bad Alloc ]\n", ""},
        SoundFailure{"DirectSound.Create", "Memory Alloc... Success\nCreate DirectSound Device... Failed [ Bad Alloc ]\n",
                     kTable},
        SoundFailure{"DirectSound.SetCooperativeLevel",
                     "Memory Alloc... Success\nCreate DirectSound Device... Success\nSet Cooperative Level... Failed\n",
                     std::string(kTable) + kDevice},
        SoundFailure{"DirectSound.CreateSoundBuffer",
                     "Memory Alloc... Success\nCreate DirectSound Device... Success\nSet Cooperative Level... Success\n"
                     "Create Sound Buffer... Failed\n",
                     std::string(kTable) + kDevice},
        SoundFailure{"DirectSound.SetFormat",
                     "Memory Alloc... Success\nCreate DirectSound Device... Success\nSet Cooperative Level... Success\n"
                     "Create Sound Buffer... Success\nSet Format... Failed\n",
                     std::string(kTable) + kPrimary + kDevice}),
    [](const ::testing::TestParamInfo<SoundFailure>& info) {
        // Test names may not contain dots, so DirectSound.Create becomes DirectSound_Create.
        std::string name = info.param.site;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

// Slots 0 and 31 are tried beside their neighbours -1 and 32 and the int extremes. The answer must
// be false before start-up, while running and after shut-down.
TEST(SoundSlots, EmptyAndOutOfRangeSlotsAnswerFalse) {
    harness::Run run;
    run.Start([&] {
        for (int slot : {0, 31, -1, 32, INT_MAX, INT_MIN}) {
            EXPECT_FALSE(OvSound::SetVolume(slot, 0)) << slot;
            EXPECT_FALSE(OvSound::Release(slot)) << slot;
        }
        ASSERT_TRUE(OvSound::Initialize());
        for (int frame = 0; frame < 3; ++frame) {
            ASSERT_TRUE(Ov::ProcessMessages(false));
            for (int slot : {0, 31, -1, 32, INT_MAX, INT_MIN}) {
                // Both volumes lie outside DirectSound's range of -10000 to 0; with no sound in
                // the slot the answer is still false.
                EXPECT_FALSE(OvSound::SetVolume(slot, 200)) << slot;
                EXPECT_FALSE(OvSound::SetVolume(slot, -12000)) << slot;
            }
        }
        EXPECT_FALSE(OvSound::Release(0));
        OvSound::Finalize();
        EXPECT_FALSE(OvSound::SetVolume(0, 0));
        EXPECT_FALSE(OvSound::Release(0));
    });
}

// Finds the first occurrence. A missing text returns npos, the largest size_t, which would satisfy
// EXPECT_LT as the right-hand side, hence the check here.
size_t At(const std::string& log, const char* text) {
    size_t at = log.find(text);
    EXPECT_NE(std::string::npos, at) << text;
    return at;
}

TEST(DirectXOrder, InputMusicAndSoundStartAndStopInTheirPlaces) {
    harness::Run run;
    bool started = false;
    run.Start([&] {
        started = Ov::InitializeDirectX();
        Ov::FinalizeDirectX();
    });
    ASSERT_TRUE(started);
    std::string log = run.BootLog();
    // Each comparison shares a heading with the next, so together they fix the whole sequence.
    // Shut-down runs in the same order as start-up, not in reverse.
    EXPECT_LT(At(log, "** Initialize DirectX\n"), At(log, "*** Initialize DirectInput\n"));
    EXPECT_LT(At(log, "*** Initialize DirectInput\n"), At(log, "*** Initialize DirectMusic\n"));
    EXPECT_LT(At(log, "*** Initialize DirectMusic\n"), At(log, "*** Initialize DirectSound\n"));
    EXPECT_LT(At(log, "*** Initialize DirectSound\n"), At(log, "** Finalize DirectX\n"));
    EXPECT_LT(At(log, "** Finalize DirectX\n"), At(log, "*** Finalize DirectInput\n"));
    EXPECT_LT(At(log, "*** Finalize DirectInput\n"), At(log, "*** Finalize DirectMusic\n"));
    EXPECT_LT(At(log, "*** Finalize DirectMusic\n"), At(log, "*** Finalize DirectSound\n"));
    // Each section is followed by an empty line.
    EXPECT_NE(std::string::npos, log.find("Success [ Joystick Detection : 0 ]\n\n*** Initialize DirectMusic\n"));
    EXPECT_NE(std::string::npos, log.find("Get Sound Buffer... Success\n\n*** Initialize DirectSound\n"));
    EXPECT_NE(std::string::npos, log.find("Release DirectInput Object... Success\n\n*** Finalize DirectMusic\n"));
    EXPECT_NE(std::string::npos,
              log.find("Release DirectMusic Performance... Success\n\n*** Finalize DirectSound\n"));
}

TEST(DirectXOrder, FailedMusicStartUpSkipsSoundAndStillShutsEverythingDown) {
    harness::Run run;
    bool started = true;
    run.Start([&] {
        headless::FailAt("DirectMusic.InitAudio");
        started = Ov::InitializeDirectX();
        Ov::FinalizeDirectX();
    });
    EXPECT_FALSE(started);
    std::string log = run.BootLog();
    EXPECT_EQ(std::string::npos, log.find("*** Initialize DirectSound"));
    // The heading is logged even though sound never started, but no table line follows because
    // nothing was allocated.
    EXPECT_NE(std::string::npos, log.find("*** Finalize DirectSound\n"));
    EXPECT_EQ(std::string::npos, log.find(kTable));
    ASSERT_EQ(1u, headless::MessageBoxes().size());
    EXPECT_FALSE(headless::AudioOutputOpen());
}

}  // namespace
