// A clean headless machine for each test: a scratch folder that holds the
// "executable" (so the run makes it the current directory), its own lock
// folder, a fixed clock, and hooks that do nothing until the test sets them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/Ov.h"
#include "framework/OvFrameTimer.h"
#include "platform/host/headless/headless.h"
#include "tests/support/scratch_dir.h"
#include "tests/framework/test_hooks.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char buf[4096];
        startDir = getcwd(buf, sizeof buf) ? buf : "/";
        dir = testsupport::MakeScratchDir("ovshell");
        ASSERT_FALSE(dir.empty());
        headless::Reset();
        headless::SetExecutablePath(dir + "/Ov_Game");
        headless::SetLockDirectory(dir);
        headless::ClockConfig clock;
        clock.frequency = 1000000;
        headless::ConfigureClock(clock);
        Ov::frameTimer.Restart();
        testhooks::ResetHooks();
        Ov::SetAppName("Ostra");
        Ov::SetScreen(640, 480, true);
        Ov::SetBootLog(true);
        Ov::SetConsole(false);
        Ov::SetShowCursor(true);
        Ov::SetShowFps(true);
    }

    void TearDown() override {
        if (chdir(startDir.c_str()) != 0) ADD_FAILURE() << "cannot return to " << startDir;
        std::filesystem::remove_all(dir);
        headless::Reset();
    }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    bool FileExists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }

    int RunShell() { return Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT); }

    std::string startDir;
    std::string dir;
};
