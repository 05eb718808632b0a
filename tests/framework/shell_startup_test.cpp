// The application run: the start-up order, the start-up failures, the
// application folder, the boot report and the second-instance check within
// one process (tests/framework/shell_process_test.cpp has those that need
// more than one).
#include <unistd.h>

#include <cstring>

#include "framework/OvLog.h"
#include "framework/OvSystemInfo.h"
#include "tests/framework/shell_fixture.h"

namespace {

struct StartupCase {
    const char* name;
    bool failCoInitialize;
    bool initResult;
    bool otherInstance;
    const char* printed;  // the whole standard output of the run
    bool initCalled, windowMade, mainCalled, boxShown, bootLogMade;
};

class StartupFailures : public ShellTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupFailures, RunsWhatItShouldAndExitsWithZero) {
    const StartupCase& c = GetParam();
    bool initCalled = false, mainCalled = false;
    testhooks::init = [&] {
        initCalled = true;
        return c.initResult;
    };
    testhooks::main = [&] { mainCalled = true; };
    if (c.failCoInitialize) headless::FailAt("CoInitialize");
    HANDLE other = nullptr;
    if (c.otherInstance) {
        other = CreateMutexA(nullptr, FALSE, "Ostra");
        ASSERT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    }

    ::testing::internal::CaptureStdout();
    int status = RunShell();
    std::string out = ::testing::internal::GetCapturedStdout();
    if (other) CloseHandle(other);

    EXPECT_EQ(0, status);
    EXPECT_EQ(c.printed, out);
    EXPECT_EQ(c.initCalled, initCalled);
    EXPECT_EQ(c.mainCalled, mainCalled);
    EXPECT_EQ(c.windowMade, headless::Window().created == 1);
    EXPECT_EQ(c.bootLogMade, FileExists("BootLog.txt"));
    ASSERT_EQ(c.boxShown ? 1u : 0u, headless::MessageBoxes().size());
    if (c.boxShown) {
        EXPECT_EQ("ERROR", headless::MessageBoxes()[0].caption);
        EXPECT_EQ("アプリケーションの多重起動はできません。", headless::MessageBoxes()[0].text);
        EXPECT_EQ((unsigned)MB_ICONERROR, headless::MessageBoxes()[0].type);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupFailures,
    ::testing::Values(
        StartupCase{"CoInitialize", true, true, false, "Exception : CoInitialize()\n", false, false, false, false,
                    false},
        StartupCase{"Init", false, false, false, "Exception : Init()\n", true, false, false, false, false},
        StartupCase{"SecondInstance", false, true, true, "[message box] ERROR: アプリケーションの多重起動はできません。\nException : IsMultiBoot\n", true,
                    false, false, true,
                    false},
        StartupCase{"Normal", false, true, false, "VoDazadez  - 3.00 - \n",
                    true, true, true, false, true}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, ExecutableFolderBecomesTheCurrentDirectory) {
    struct Case {
        std::string exe, expected;
    };
    const Case cases[] = {
        {dir + "/Ov_Game", dir},
        {"/Ov_Game", "/"},     // the root keeps its separator
        {"Ov_Game", "Ov_Game"},  // no separator: the path stays whole
    };
    for (const Case& c : cases) {
        headless::Reset();
        headless::SetLockDirectory(dir);
        headless::SetExecutablePath(c.exe);
        headless::FailAt("SetCurrentDirectory", 1, 1000);  // keep the test in its folder
        testhooks::ResetHooks();
        testhooks::init = [] {
            Ov::SetBootLog(false);  // the current directory is not the scratch folder here
            return true;
        };
        ::testing::internal::CaptureStdout();
        RunShell();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.expected, Ov::GetAppDirectory()) << c.exe;
    }
}

// A folder deeper than a 260-byte path buffer: the whole folder is the
// application folder and the current directory, and the run's files are
// written there, not in one of its ancestors.
TEST_F(ShellTest, DeepExecutableFolderIsUsedWhole) {
    std::string deep = dir;
    while (deep.size() <= 300) deep += "/a_folder_with_a_rather_long_name";
    std::filesystem::create_directories(deep);
    headless::SetExecutablePath(deep + "/Ov_Game");
    std::string cwdInMain;
    testhooks::main = [&] {
        char* cwd = getcwd(nullptr, 0);
        cwdInMain = cwd ? cwd : "";
        std::free(cwd);
    };
    ::testing::internal::CaptureStdout();
    RunShell();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(deep, Ov::GetAppDirectory());
    EXPECT_EQ(deep, cwdInMain);
    EXPECT_TRUE(std::filesystem::exists(deep + "/BootLog.txt"));
}

// The executable's folder cannot be made the current directory (here it is
// gone): the start stops with a message naming the folder, before the game's
// settings, and nothing runs in another folder.
TEST_F(ShellTest, FolderThatCannotBeEnteredStopsTheStart) {
    std::string gone = dir + "/gone";
    headless::SetExecutablePath(gone + "/Ov_Game");
    bool initCalled = false, mainCalled = false;
    testhooks::init = [&] { return initCalled = true; };
    testhooks::main = [&] { mainCalled = true; };
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(0, RunShell());
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(initCalled);
    EXPECT_FALSE(mainCalled);
    EXPECT_EQ(0, headless::Window().created);
    EXPECT_EQ(startDir, std::filesystem::current_path().string());
    ASSERT_EQ(1u, headless::MessageBoxes().size());
    EXPECT_EQ("ERROR", headless::MessageBoxes()[0].caption);
    EXPECT_NE(std::string::npos, headless::MessageBoxes()[0].text.find(gone)) << headless::MessageBoxes()[0].text;
    EXPECT_NE(std::string::npos, out.find("Exception : SetCurrentDirectory()\n")) << out;
}

// No lock can be made where the locks live (here the lock folder is a plain
// file): that is no second instance. The reason goes to the standard error
// and the start goes on.
TEST_F(ShellTest, LockThatCannotBeMadeIsNoSecondInstance) {
    std::string notAFolder = dir + "/locks";
    { std::ofstream(notAFolder) << "x"; }
    headless::SetLockDirectory(notAFolder);
    bool mainCalled = false;
    testhooks::main = [&] { mainCalled = true; };
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    RunShell();
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mainCalled);
    EXPECT_EQ(1, headless::Window().created);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    EXPECT_EQ("VoDazadez  - 3.00 - \n", out);
    EXPECT_NE(std::string::npos, err.find(notAFolder + "/")) << err;
}

TEST_F(ShellTest, BootReportHeaderBytes) {
    headless::SetLocalTime(host::LocalTime{2008, 7, 5, 4, 9, 5, 30, 0});
    headless::SetOperatingSystem(host::OsVersion{true, VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2"});
    headless::SetMemory(host::Memory{512ull << 20, 128ull << 20});
    headless::SetDesktop(1280, 1024);
    Ov::SetAppName("100% App");
    bool started = true;
    testhooks::main = [&] {
        started = Ov::InitializeDirectX();
        EXPECT_FALSE(Ov::InitializeDirectX());  // a second start-up is refused and writes nothing
        Ov::FinalizeDirectX();
        Ov::FinalizeDirectX();  // nothing started: nothing written
    };
    RunShell();
    EXPECT_TRUE(started);

    std::string log = ReadFile("BootLog.txt");
    std::string header =
        "* 100% App\r\n"
        "\r\n"
        "** Information\r\n"
        "Library Version... 3.00\r\n"
        "Boot Time... 07/04/2008, 09:05:30\r\n"
        "Current Directory... " + dir + "\r\n"
        "Operating System... Windows XP, version 5.1, Build 2600 / Service Pack 2\r\n"
        "Memory Information... MAX : 512.000MB RAM,  384.000MB Used\r\n"
        "Screen Information... 1280 x 1024\r\n"
        "\r\n"
        "\r\n"
        "** Initialize DirectX\r\n";
    ASSERT_GE(log.size(), header.size());
    EXPECT_EQ(header, log.substr(0, header.size()));
    // One shut-down section, at the end.
    size_t fin = log.find("** Finalize DirectX\r\n");
    ASSERT_NE(std::string::npos, fin);
    EXPECT_EQ(std::string::npos, log.find("** Finalize DirectX", fin + 1));
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i] == '\n') {
            ASSERT_TRUE(i > 0 && log[i - 1] == '\r') << "bare line end at " << i;
        }
    }
}

TEST_F(ShellTest, NoBootLogWhenSwitchedOff) {
    Ov::SetBootLog(false);
    testhooks::init = [] {
        Ov::SetBootLog(false);
        return true;
    };
    testhooks::main = [] {
        Ov::InitializeDirectX();
        Ov::FinalizeDirectX();
    };
    ::testing::internal::CaptureStdout();
    RunShell();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(FileExists("BootLog.txt"));
}

// The boot log is closed at the end of the run even when the setting was
// switched off while it was open, and every finished line is on disk at once.
TEST_F(ShellTest, BootLogFlushedPerLineAndAlwaysClosed) {
    testhooks::main = [&] {
        Ov::Log("first line");
        Ov::LogNewLine();
        EXPECT_EQ("first line\r\n", ReadFile("BootLog.txt"));
        Ov::SetBootLog(false);
    };
    RunShell();
    EXPECT_FALSE(Ov::IsBootLogOpen());
}

TEST_F(ShellTest, LongTextsAreCutToTheBuffer) {
    std::string longText(5000, 'x');
    testhooks::main = [&] {
        Ov::Log("%s", longText.c_str());
        Ov::ShowMessage(MB_ICONERROR, "ERROR", "%s", longText.c_str());
    };
    ::testing::internal::CaptureStdout();
    RunShell();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(1023, 'x'), ReadFile("BootLog.txt"));
    ASSERT_EQ(1u, headless::MessageBoxes().size());
    EXPECT_EQ(std::string(1023, 'x'), headless::MessageBoxes()[0].text);
}

TEST_F(ShellTest, ConsoleOpensOnlyWhenSet) {
    for (bool console : {false, true}) {
        headless::Reset();
        headless::SetLockDirectory(dir);
        headless::SetExecutablePath(dir + "/Ov_Game");
        testhooks::ResetHooks();
        testhooks::init = [console] {
            Ov::SetConsole(console);
            return true;
        };
        bool openDuringRun = false;
        testhooks::main = [&] { openDuringRun = headless::ConsoleOpen(); };
        ::testing::internal::CaptureStdout();
        RunShell();
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(console, openDuringRun);
        EXPECT_FALSE(headless::ConsoleOpen());  // closed again at the end
        EXPECT_EQ("VoDazadez  - 3.00 - \n", out);
    }
    Ov::SetConsole(false);
}

// The operating-system line for each family and version the table names.
TEST_F(ShellTest, OperatingSystemTable) {
    struct Case {
        host::OsVersion os;
        bool failExtended;
        const char* line;
    };
    const Case cases[] = {
        {{true, 2, 5, 1, 2600, "Service Pack 2"}, false, "Windows XP, version 5.1, Build 2600 / Service Pack 2"},
        {{true, 2, 5, 0, 2195, "Service Pack 4"}, false, "Windows 2000, version 5.0, Build 2195 / Service Pack 4"},
        {{true, 2, 4, 0, 1381, "Service Pack 6"}, false, "Windows NT4, version 4.0, Build 1381 / Service Pack 6"},
        {{true, 2, 3, 51, 1057, ""}, false, "Windows NT3.5, version 3.51, Build 1057 / "},
        {{true, 2, 6, 1, 7601, "Service Pack 1"}, false, ", version 6.1, Build 7601 / Service Pack 1"},
        {{true, 1, 4, 0, 0x040003B6, " B"}, false, "Windows95 - OSR2 , version 4.0, ( Build 1024 / 950 )"},
        {{true, 1, 4, 0, 0x040003B6, " A"}, false, "Windows95, version 4.0, ( Build 1024 / 950 )"},
        {{true, 1, 4, 10, 0x040A08AE, " A "}, false, "Windows98 - SE , version 4.10, ( Build 1034 / 2222 )"},
        {{true, 1, 4, 10, 0x040A07CE, ""}, false, "Windows98, version 4.10, ( Build 1034 / 1998 )"},
        {{true, 1, 4, 90, 0x045A0BB8, " "}, false, "Windows Me, version 4.90, ( Build 1114 / 3000 )"},
        {{true, 0, 3, 10, 311, "x"}, false, ", Windows 3.1 ( Build 311 x ), "},
        {{true, 7, 1, 2, 3, ""}, false, "Windows ( 7 ), version 1.2, "},
        {{true, 2, 5, 1, 2600, "Service Pack 2"}, true, "Windows XP, version 5.1, Build 2600 / Service Pack 2"},
        {{false, 0, 0, 0, 0, ""}, false, "Unknown"},
    };
    for (const Case& c : cases) {
        headless::Reset();
        headless::SetLockDirectory(dir);
        headless::SetExecutablePath(dir + "/Ov_Game");
        headless::SetOperatingSystem(c.os);
        if (c.failExtended) headless::FailAt("GetVersionEx.extended");
        testhooks::ResetHooks();
        testhooks::main = [] { OvSystemInfo::LogOperatingSystem(); };
        ::testing::internal::CaptureStdout();
        RunShell();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(c.line) + "\r\n", ReadFile("BootLog.txt")) << c.line;
        if (c.failExtended) {
            EXPECT_EQ(1, headless::FaultChecks("GetVersionEx.basic"));
        }
    }
}

TEST_F(ShellTest, MemoryLineCountsThirtyTwoBits) {
    // More memory than 32 bits can count reads as the largest 32-bit value.
    headless::SetMemory(host::Memory{24ull << 30, 20ull << 30});
    testhooks::main = [] { OvSystemInfo::LogMemory(); };
    ::testing::internal::CaptureStdout();
    RunShell();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ("MAX : 4096.000MB RAM,  0.000MB Used\r\n", ReadFile("BootLog.txt"));
}

}  // namespace
