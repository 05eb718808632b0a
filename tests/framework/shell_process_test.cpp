// The shell as real processes (tests/framework/shell_probe.cpp): the
// second-instance check between programs and users, standard output that
// nobody reads, and the application folder of a deeply placed executable.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/win32/runtime.h"
#include "tests/framework/shell_fixture.h"

namespace {

// How one probe process is started. Its standard output goes to the file
// `out`; without one, `setUpStdout` arranges it in the child.
struct Probe {
    std::string exe = OV_SHELL_PROBE;
    std::string lockDir, ready, hold, out;
    std::function<void()> setUpStdout;
    uid_t user = 0;  // 0: the test's own user
};

pid_t Spawn(const Probe& p) {
    pid_t pid = fork();
    if (pid == 0) {
        // As a shell starts a program: a closed pipe would end it.
        std::signal(SIGPIPE, SIG_DFL);
        setenv("OV_PROBE_LOCKDIR", p.lockDir.c_str(), 1);
        setenv("OV_PROBE_READY", p.ready.c_str(), 1);
        if (!p.hold.empty()) setenv("OV_PROBE_HOLD", p.hold.c_str(), 1);
        if (!p.out.empty() && !std::freopen(p.out.c_str(), "w", stdout)) _exit(126);
        if (p.setUpStdout) p.setUpStdout();
        if (p.user && (setgid(p.user) != 0 || setuid(p.user) != 0)) _exit(126);
        execl(p.exe.c_str(), p.exe.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// "exit N" or "signal N".
std::string Finish(pid_t pid) {
    int status = -1;
    if (waitpid(pid, &status, 0) != pid) return "lost";
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

bool WaitFor(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

class ShellProcesses : public ShellTest {
protected:
    Probe Make(const std::string& tag) const {
        Probe p;
        p.lockDir = dir;
        p.ready = dir + "/ready" + tag;
        p.hold = dir + "/hold";
        p.out = dir + "/out" + tag;
        return p;
    }
    void Hold() const { std::ofstream(dir + "/hold") << "x"; }
    void Release() const { std::filesystem::remove(dir + "/hold"); }
};

// Two real programs: the second one sees the first, shows the box and ends;
// two started at once never both pass.
TEST_F(ShellProcesses, SecondInstanceAcrossProcesses) {
    Hold();
    pid_t first = Spawn(Make("1"));
    ASSERT_TRUE(WaitFor(dir + "/ready1"));
    pid_t second = Spawn(Make("2"));
    EXPECT_EQ("exit 0", Finish(second));
    EXPECT_FALSE(std::filesystem::exists(dir + "/ready2"));
    EXPECT_NE(std::string::npos, ReadFile("out2").find("[message box] ERROR: アプリケーションの多重起動はできません。"));
    EXPECT_NE(std::string::npos, ReadFile("out2").find("Exception : IsMultiBoot"));
    Release();
    EXPECT_EQ("exit 0", Finish(first));

    // Started together: exactly one gets its window.
    Hold();
    pid_t a = Spawn(Make("A"));
    pid_t b = Spawn(Make("B"));
    for (int i = 0; i < 300; ++i) {
        bool boxA = ReadFile("outA").find("IsMultiBoot") != std::string::npos;
        bool boxB = ReadFile("outB").find("IsMultiBoot") != std::string::npos;
        if (boxA || boxB) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Release();
    EXPECT_EQ("exit 0", Finish(a));
    EXPECT_EQ("exit 0", Finish(b));
    int windows = (int)std::filesystem::exists(dir + "/readyA") + (int)std::filesystem::exists(dir + "/readyB");
    EXPECT_EQ(1, windows);
}

// Two users share one lock folder, as they share the temporary folder: the
// game another user runs is no second instance of this user's, and the lock
// file it leaves (closed to everybody else) stands in nobody's way.
TEST_F(ShellProcesses, AnotherUsersGameIsNoSecondInstance) {
    if (geteuid() != 0) GTEST_SKIP() << "starting a program as another user needs root";
    const uid_t nobody = 65534;
    ASSERT_EQ(0, chmod(dir.c_str(), 01777));
    Hold();
    Probe otherUser = Make("Other");
    otherUser.user = nobody;
    pid_t other = Spawn(otherUser);
    ASSERT_TRUE(WaitFor(dir + "/readyOther")) << ReadFile("outOther");
    pid_t mine = Spawn(Make("Mine"));
    ASSERT_TRUE(WaitFor(dir + "/readyMine")) << ReadFile("outMine");
    Release();
    EXPECT_EQ("exit 0", Finish(mine));
    EXPECT_EQ("exit 0", Finish(other));
    EXPECT_EQ(std::string::npos, ReadFile("outMine").find("IsMultiBoot"));

    // The other user's lock files are left behind; a later start still runs.
    int foreign = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        struct stat info;
        if (stat(entry.path().c_str(), &info) == 0 && info.st_uid == nobody) ++foreign;
    }
    EXPECT_GT(foreign, 0);
    Probe again = Make("Again");
    again.hold.clear();
    EXPECT_EQ("exit 0", Finish(Spawn(again)));
    EXPECT_TRUE(std::filesystem::exists(dir + "/readyAgain")) << ReadFile("outAgain");
}

// Standard output that nobody reads: a pipe whose reader has gone (as in
// `game | head -1`) or no standard output at all. The program runs to its
// window and ends normally, and its traces land in none of its own files.
TEST_F(ShellProcesses, StandardOutputNobodyReads) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    close(pipeEnds[0]);
    const Case cases[] = {
        {"closed pipe", [&] { dup2(pipeEnds[1], STDOUT_FILENO); }},
        {"no stream", [] { close(STDOUT_FILENO); }},
    };
    for (const Case& c : cases) {
        std::string locks = dir + "/locks-" + std::to_string(&c - cases);
        std::filesystem::create_directory(locks);
        Probe p = Make(std::to_string(&c - cases));
        p.lockDir = locks;
        p.hold.clear();
        p.out.clear();
        p.setUpStdout = c.setUp;
        EXPECT_EQ("exit 0", Finish(Spawn(p))) << c.name;
        EXPECT_TRUE(std::filesystem::exists(p.ready)) << c.name;
        int lockFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(locks)) {
            ++lockFiles;
            EXPECT_EQ(0u, std::filesystem::file_size(entry.path())) << c.name << ": " << entry.path();
        }
        EXPECT_GT(lockFiles, 0) << c.name;
    }
    close(pipeEnds[1]);
}

// In this process: a trace whose write failed loses only its own text; the
// standard output stays good and the next trace is written.
TEST(StandardOutput, WritesGoOnAfterAFailedOne) {
    platform::PrepareStandardStreams();
    std::string dir = testsupport::MakeScratchDir("ovstdout");
    ASSERT_FALSE(dir.empty());
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int full = open("/dev/full", O_WRONLY);
    int file = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(full, 0);
    ASSERT_GE(file, 0);
    dup2(full, STDOUT_FILENO);
    std::cout << "refused by a full device" << std::endl;
    dup2(file, STDOUT_FILENO);
    std::cout << "written " << 42 << std::endl;
    bool good = std::cout.good();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(full);
    close(file);
    EXPECT_TRUE(good);
    std::ifstream in(dir + "/out");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("written 42\n")) << text;
}

// The executable placed deeper than a 260-byte path buffer: the program's
// folder is its own whole folder and it runs there.
TEST_F(ShellProcesses, DeeplyPlacedExecutableRunsInItsOwnFolder) {
    std::string deep = dir;
    while (deep.size() <= 300) deep += "/a_folder_with_a_rather_long_name";
    std::filesystem::create_directories(deep);
    Probe p = Make("Deep");
    p.exe = deep + "/probe";
    p.hold.clear();
    std::filesystem::copy_file(OV_SHELL_PROBE, p.exe);
    std::filesystem::permissions(p.exe, std::filesystem::perms::owner_all);
    EXPECT_EQ("exit 0", Finish(Spawn(p)));
    EXPECT_EQ(deep + "\n" + deep + "\n", ReadFile("readyDeep"));
}

}  // namespace
