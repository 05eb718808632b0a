// Loading a sound file again: the loader shares the samples of a file it
// loaded before when the file is the same, and plays what the file holds
// now whenever it has changed, however quickly it was written again and
// whatever its times say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/OvMusic.h"
#include "platform/host/headless/audio.h"
#include "tests/framework/input_sound_harness.h"
#include "tests/framework/sound_files.h"

namespace {

void Frame() { ASSERT_TRUE(Ov::ProcessMessages(false)); }

// What one frame of the slot, played from its start, sounds like: the
// left channel's first sample.
int Sounds(int slot) {
    OvMusic::Play(slot, false, true);
    headless::ClearAudioCapture();
    Frame();
    OvMusic::Stop(slot);
    const std::vector<int16_t>& c = headless::AudioCapture();
    return c.empty() ? -1 : c[0];
}

// Sets the file's access and modification times the given seconds back;
// its change time becomes now, as after any write.
void AgeBy(const std::string& path, time_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

TEST(MusicReload, AChangedFileIsDecodedAgain) {
    harness::Run run;
    const std::string path = run.Dir() + "/bin/se/a.wav";
    run.WriteFile("bin/se/a.wav", soundfiles::Constant(44100, 1000));
    run.Start([&] {
        ASSERT_TRUE(OvMusic::Initialize());
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        EXPECT_EQ(1000, Sounds(0));
        // Written again at once with the same size: new samples.
        run.WriteFile("bin/se/a.wav", soundfiles::Constant(44100, 2000));
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        EXPECT_EQ(2000, Sounds(0));
        // The same bytes again, into another slot as well.
        ASSERT_TRUE(OvMusic::CreateFromFile(1, "bin/se/a.wav"));
        EXPECT_EQ(2000, Sounds(1));
        EXPECT_EQ(2000, Sounds(0));
        // Loaded once it has stood untouched for a while, then written
        // again with its old modification time put back: new samples.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        struct stat before;
        ASSERT_EQ(0, stat(path.c_str(), &before));
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        EXPECT_EQ(2000, Sounds(0));
        run.WriteFile("bin/se/a.wav", soundfiles::Constant(44100, 2500));
        const struct timespec old[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), old, 0));
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        EXPECT_EQ(2500, Sounds(0));
        // Written with its modification time put back far into the past,
        // before and after a load: the change time still tells.
        run.WriteFile("bin/se/a.wav", soundfiles::Constant(44100, 3000));
        AgeBy(path, 3600);
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        EXPECT_EQ(3000, Sounds(0));
        run.WriteFile("bin/se/a.wav", soundfiles::Constant(44100, 4000));
        AgeBy(path, 3600);
        ASSERT_TRUE(OvMusic::CreateFromFile(0, "bin/se/a.wav"));
        EXPECT_EQ(4000, Sounds(0));
        OvMusic::Finalize();
    });
}

TEST(MusicReload, FilesLoadedInTurnKeepTheirOwnSamples) {
    // Music loaded again between effects, as stage select's loading does,
    // and more files than the loader keeps.
    harness::Run run;
    for (int i = 0; i < 6; ++i) run.WriteFile("bin/se/" + std::to_string(i) + ".wav", soundfiles::Constant(4410, 100 * (i + 1)));
    run.WriteFile("bin/bgm/m.wav", soundfiles::Constant(4410, 7000));
    run.Start([&] {
        ASSERT_TRUE(OvMusic::Initialize());
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 6; ++i) {
                ASSERT_TRUE(OvMusic::CreateFromFile(10, "bin/bgm/m.wav"));
                EXPECT_EQ(7000, Sounds(10));
                ASSERT_TRUE(OvMusic::CreateFromFile(i, ("bin/se/" + std::to_string(i) + ".wav").c_str()));
                EXPECT_EQ(100 * (i + 1), Sounds(i)) << i;
            }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(100 * (i + 1), Sounds(i)) << i;
        // A file that has gone fails, however recently it was loaded.
        std::remove((run.Dir() + "/bin/bgm/m.wav").c_str());
        EXPECT_FALSE(OvMusic::CreateFromFile(10, "bin/bgm/m.wav"));
        OvMusic::Finalize();
    });
}

}  // namespace
