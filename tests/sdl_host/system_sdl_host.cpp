// The SDL host's message box when SDL can show none, and where its
// single-instance lock lives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/win32/win32.h"

namespace {

// SDL's dummy video driver and no display: SDL can show no box. The text
// reaches the standard error and the box answers as if OK was pressed.
TEST(SdlMessageBox, WithoutADisplayTheTextGoesToStandardError) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (unsigned type : {(unsigned)MB_ICONERROR, (unsigned)(MB_ICONWARNING | MB_OKCANCEL)}) {
        ::testing::internal::CaptureStderr();
        int answer = MessageBoxA(nullptr, "アプリケーションの多重起動はできません。", "ERROR", type);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(IDOK, answer) << type;
        EXPECT_NE(std::string::npos, err.find("ERROR")) << err;
        EXPECT_NE(std::string::npos, err.find("アプリケーションの多重起動はできません。")) << err;
    }
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A runtime folder that does not exist makes no lock, and says why; that is
// no "already exists", so nobody takes it for a second instance.
TEST(SdlLock, MissingRuntimeFolderMakesNoLock) {
    std::string missing = "/nonexistent-runtime-" + std::to_string(getpid());
    setenv("XDG_RUNTIME_DIR", missing.c_str(), 1);
    ::testing::internal::CaptureStderr();
    HANDLE lock = CreateMutexA(nullptr, FALSE, "sdl lock test");
    DWORD error = GetLastError();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, lock);
    EXPECT_NE((DWORD)ERROR_ALREADY_EXISTS, error);
    EXPECT_NE(std::string::npos, err.find(missing)) << err;
}

// Without a runtime folder the lock lives in the shared temporary folder,
// under a name that carries this user's id, and it works there.
TEST(SdlLock, FallbackLockIsPerUserAndHeld) {
    unsetenv("XDG_RUNTIME_DIR");
    std::string name = "sdl lock test " + std::to_string(getpid());
    std::set<std::string> before = Entries("/tmp");
    HANDLE lock = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(nullptr, lock);
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    HANDLE again = CreateMutexA(nullptr, FALSE, name.c_str());
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    CloseHandle(again);

    std::set<std::string> made;
    for (const std::string& n : Entries("/tmp"))
        if (!before.count(n) && n.rfind("ov-", 0) == 0 && n.size() > 5 && n.substr(n.size() - 5) == ".lock")
            made.insert(n);
    CloseHandle(lock);
    ASSERT_EQ(1u, made.size());
    const std::string file = *made.begin();
    std::filesystem::remove("/tmp/" + file);
    EXPECT_NE(std::string::npos, file.find("-" + std::to_string(getuid()) + "-")) << file;
}

}  // namespace
