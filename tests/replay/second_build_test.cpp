// The two builds as processes of their own in a scratch folder. The
// runners on one replay, ov_replay (Ov_Game's code) and ov_replay_b
// (Ov_Game_b's), play alike and draw the same calls but for the second
// build's shifted reads and its pause tint; their pictures differ only
// inside the destinations of the draws whose reads moved. The two games on
// the headless host share one single-instance lock.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "image.h"
#include "tests/replay/json.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;
using replaytest::Json;
using replaytest::ParseJson;

namespace {

const std::string kData = OV_DATA_DIR;

float FromBits(const Json& hex) {
    const uint32_t bits = (uint32_t)std::stoul(hex.text, nullptr, 16);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A floor stage with the start at column 3 of row 9 and the given cells:
// blocks, devices, coins, an item and moving objects.
std::string FixtureStage() {
    std::vector<int> map(12 * 1400, 0);
    auto at = [&](int row, int column) -> int& { return map[row * 1400 + column]; };
    for (int c = 0; c < 1400; ++c) at(10, c) = 1, at(11, c) = 2;
    at(9, 3) = 12000;                                           // the start
    for (int i = 0; i < 8; ++i) at(7, 6 + 3 * i) = (7 + i % 3) * 1000;  // yellow, red and blue coins
    at(6, 11) = 11000;                                          // an item
    at(6, 16) = 11000;
    at(5, 8) = 3, at(5, 9) = 1000, at(5, 10) = 13;              // blocks, a breakable one
    at(9, 14) = 19000, at(9, 15) = 19000;                       // a conveyor
    at(9, 20) = 13000;                                          // a spring
    at(2, 5) = 76000, at(4, 9) = 88000, at(3, 13) = 109000;     // bumpers
    at(8, 18) = 121000;                                         // a walker, asleep
    at(1, 22) = 133005;                                         // a large weight
    std::string out = "120\n";
    for (int i = 0; i < 12 * 1400; ++i) out += std::to_string(map[i]) + (i % 1400 == 1399 ? "\n" : " ");
    return out;
}

struct Box {
    int x0, y0, x1, y1;  // pixels x0 <= x < x1, y0 <= y < y1
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The screen pixels a draw may touch: its destination, or for a turned
// draw the square its turned destination stays inside.
Box Covered(const Json& call) {
    const float x = FromBits(call.items[6]), y = FromBits(call.items[7]);
    const float w = FromBits(call.items[8]), h = FromBits(call.items[9]);
    if (call.items[0].text == "DrawRotate") {
        const float r = std::sqrt(w * w + h * h) / 2, cx = x + w / 2, cy = y + h / 2;
        return {(int)std::floor(cx - r), (int)std::floor(cy - r), (int)std::ceil(cx + r), (int)std::ceil(cy + r)};
    }
    return {(int)std::floor(x), (int)std::floor(y), (int)std::ceil(x + w), (int)std::ceil(y + h)};
}

class SecondBuild : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeScratchDir("ov-second-build-test");
        ASSERT_FALSE(dir.empty());
    }

    // Runs a runner in the scratch folder; 0 on success.
    int Run(const char* runner, const std::vector<std::string>& args) const {
        pid_t pid = fork();
        if (pid == 0) {
            int out = open("/dev/null", O_WRONLY);
            if (out < 0 || chdir(dir.c_str()) != 0) _exit(126);
            dup2(out, 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(runner));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(runner, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<Json> Lines(const std::string& name) const {
        std::istringstream in(Read(name));
        std::vector<Json> out;
        for (std::string line; std::getline(in, line);) out.push_back(ParseJson(line));
        return out;
    }
    db::Image Picture(const std::string& name) const {
        const std::string bytes = Read(name);
        db::Image image;
        db::PngInfo info;
        std::string error;
        EXPECT_TRUE(db::DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, info, error))
            << name << ": " << error;
        return image;
    }

    std::string dir;
};

// The player walks right (the camera then stands between whole pixels too)
// and opens the pause menu, which slides in and stands open.
TEST_F(SecondBuild, SameReplayDiffersOnlyInsideTheShiftedDraws) {
    std::ofstream(dir + "/fixture.dat") << FixtureStage();
    std::ofstream(dir + "/keys.txt") << "20 DIK_RIGHT\n50 DIK_RIGHT\n80 DIK_RIGHT\n110 DIK_RIGHT\n150 DIK_ESCAPE\n";
    const int frames = 190, every = 2;
    for (const char* side : {"a", "b"}) {
        const std::string s = side;
        const int status = Run(s == "a" ? OV_REPLAY : OV_REPLAY_B,
                               {"--data", kData, "--stage-file", "fixture.dat", "--frames", std::to_string(frames),
                                "--keys", "keys.txt", "--trace", s + ".trace", "--draws", s + ".draws",
                                "--draws-every", std::to_string(every), "--png", s + "-png", "--png-every",
                                std::to_string(every)});
        ASSERT_EQ(0, status) << side;
    }
    // The same play, frame by frame.
    ASSERT_FALSE(Read("a.trace").empty());
    EXPECT_EQ(Read("a.trace"), Read("b.trace"));

    const std::vector<Json> a = Lines("a.draws"), b = Lines("b.draws");
    ASSERT_EQ((size_t)(frames / every), a.size());
    ASSERT_EQ(a.size(), b.size());
    int movedReads = 0, movedRight = 0, differingPixels = 0, pausedFrames = 0, fractionalCamera = 0;
    for (size_t f = 0; f < a.size(); ++f) {
        const int frame = (int)a[f]["frame"].number;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::vector<Json>& ca = a[f]["draws"].items;
        const std::vector<Json>& cb = b[f]["draws"].items;
        ASSERT_EQ(ca.size(), cb.size());
        // The draws agree but for the reads of the shifted sheets and the
        // pause tint's place.
        std::vector<Box> shifted;
        bool sawTint = false, sawLowerOnly = false;
        for (size_t i = 0; i < ca.size(); ++i) {
            const Json& x = ca[i];
            const Json& y = cb[i];
            ASSERT_EQ(x.items.size(), y.items.size());
            if (x.items[0].text == "Blend") {
                EXPECT_EQ(x.items[1].number, y.items[1].number);
                continue;
            }
            const int slot = (int)x.items[1].number;
            const bool tint = slot == 0 && FromBits(x.items[2]) == 1 && FromBits(x.items[3]) == 81 &&
                              FromBits(x.items[8]) == 641;
            // Kind, slot, source size, destination size, colour, angle.
            for (size_t k : {0, 4, 5, 8, 9, 10}) EXPECT_EQ(x.items[k].text, y.items[k].text) << i;
            EXPECT_EQ(x.items[1].number, y.items[1].number) << i;
            EXPECT_EQ(x.items[11].number, y.items[11].number) << i;
            const float dsx = FromBits(y.items[2]) - FromBits(x.items[2]);
            const float dsy = FromBits(y.items[3]) - FromBits(x.items[3]);
            const float ddx = FromBits(y.items[6]) - FromBits(x.items[6]);
            const float ddy = FromBits(y.items[7]) - FromBits(x.items[7]);
            if (slot >= 12 && slot <= 15) {  // map tiles and devices, objects, coins and items
                EXPECT_EQ(1.0f, dsy) << i;
                EXPECT_TRUE(dsx == 0.0f || dsx == 1.0f) << i;
                if (dsx == 0.0f) sawLowerOnly = true;
                shifted.push_back(Covered(y));
                ++movedReads;
                movedRight += dsx == 1.0f;
            } else {
                EXPECT_EQ(0.0f, dsx) << i;
                EXPECT_EQ(0.0f, dsy) << i;
            }
            if (tint) {
                sawTint = true;
                EXPECT_EQ(-1.0f, ddx);
                EXPECT_EQ(-1.0f, ddy);
            } else {
                EXPECT_EQ(0.0f, ddx) << i;
                EXPECT_EQ(0.0f, ddy) << i;
            }
        }
        pausedFrames += sawTint;
        fractionalCamera += sawLowerOnly;

        // Every differing pixel lies inside a shifted draw's destination.
        char name[64];
        std::snprintf(name, sizeof name, "-png/frame-%06d.png", frame);
        const db::Image pa = Picture(std::string("a") + name), pb = Picture(std::string("b") + name);
        ASSERT_EQ(640, pa.width);
        ASSERT_EQ(480, pa.height);
        ASSERT_EQ(pa.width, pb.width);
        ASSERT_EQ(pa.height, pb.height);
        int outside = 0, firstX = -1, firstY = -1;
        for (int py = 0; py < pa.height; ++py) {
            for (int px = 0; px < pa.width; ++px) {
                if (std::memcmp(pa.At(px, py), pb.At(px, py), 4) == 0) continue;
                ++differingPixels;
                const bool inside =
                    std::any_of(shifted.begin(), shifted.end(), [&](const Box& box) { return box.Holds(px, py); });
                if (!inside && outside++ == 0) firstX = px, firstY = py;
            }
        }
        EXPECT_EQ(0, outside) << "differing pixels outside the shifted draws, the first at (" << firstX << ", "
                              << firstY << ")";
    }
    // The replay showed what the comparison is about: moved reads with the
    // camera on and off whole pixels, and the pause menu.
    EXPECT_GT(movedReads, 0);
    EXPECT_GT(movedRight, 0);
    EXPECT_GT(fractionalCamera, 0);
    EXPECT_GT(pausedFrames, 0);
    std::printf("[ info ] %d pixels differ, all inside the shifted draws\n", differingPixels);
}

// ---------------------------------------------------------------- one lock for both

// A game of one build started in a folder of its own that holds the built
// data; all games of a test share one temporary folder, where the headless
// host keeps its locks.
class BothGames : public SecondBuild {
protected:
    pid_t Start(const char* exe, const std::string& name) const {
        const std::string folder = dir + "/" + name;
        fs::create_directories(folder);
        if (!fs::exists(folder + "/game")) {
            fs::copy_file(exe, folder + "/game");
            for (const char* data : {"bin", "mains", "data1.dat"}) fs::create_symlink(kData + "/" + data, folder + "/" + data);
        }
        fs::create_directories(dir + "/tmp");
        const std::string out = folder + "/out.txt", tmp = dir + "/tmp";
        pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || chdir(folder.c_str()) != 0) _exit(126);
            dup2(fd, 1);
            dup2(fd, 2);
            execl("./game", "game", (char*)nullptr);
            _exit(127);
        }
        return pid;
    }
    // True once the game holds a lock in the shared temporary folder.
    bool WaitForLock(pid_t pid) const {
        for (int i = 0; i < 1000; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) != 0) return false;  // it ended
            for (const fs::directory_entry& e : fs::directory_iterator(dir + "/tmp"))
                if (e.path().filename().string().rfind("ov-headless-", 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // "exit N" or "signal N" once the process ends; "running" when it has
    // not ended after a long while (it is then stopped).
    static std::string Finish(pid_t pid) {
        int status = 0;
        for (int i = 0; i < 3000; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return "running";
    }
    static void Stop(pid_t pid) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

TEST_F(BothGames, EitherRefusesToStartWhileTheOtherRuns) {
    const struct {
        const char *first, *firstName, *second, *secondName;
    } cases[] = {{OV_HEADLESS_GAME_A, "a", OV_HEADLESS_GAME_B, "b"},
                 {OV_HEADLESS_GAME_B, "b", OV_HEADLESS_GAME_A, "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondName << " while " << c.firstName << " runs");
        fs::remove_all(dir + "/tmp");
        const std::string firstName = std::string("first-") + c.firstName;
        const std::string secondName = std::string("second-") + c.secondName;
        const pid_t first = Start(c.first, firstName);
        ASSERT_TRUE(WaitForLock(first)) << Read(firstName + "/out.txt");
        const pid_t second = Start(c.second, secondName);
        EXPECT_EQ("exit 0", Finish(second));
        const std::string out = Read(secondName + "/out.txt");
        EXPECT_NE(std::string::npos, out.find("[message box] ERROR: アプリケーションの多重起動はできません。")) << out;
        EXPECT_NE(std::string::npos, out.find("Exception : IsMultiBoot")) << out;
        // The first one plays on.
        EXPECT_EQ(0, waitpid(first, nullptr, WNOHANG));
        Stop(first);
    }
}

}  // namespace
