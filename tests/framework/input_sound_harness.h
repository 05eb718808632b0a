// A framework run on the headless host in a folder of its own, for the input
// and sound tests: the boot log is on and lands in that folder, the game's
// Main is the test's function, and the folder goes away with the harness.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "framework/Ov.h"
#include "platform/host/headless/headless.h"
#include "tests/support/scratch_dir.h"
#include "tests/framework/test_hooks.h"

namespace harness {

class Run {
public:
    Run() {
        headless::Reset();
        testhooks::ResetHooks();
        std::string made = testsupport::MakeScratchDir("ov-test");
        dir_ = made.empty() ? "/tmp" : made;
        oldDir_ = std::filesystem::current_path().string();
        headless::SetExecutablePath(dir_ + "/Ov_Game");
        headless::SetLockDirectory(dir_);
    }
    ~Run() {
        std::error_code ec;
        std::filesystem::current_path(oldDir_, ec);
        if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const std::string& Dir() const { return dir_; }

    // Runs the framework with the boot log on; main is the game's Main.
    void Start(std::function<void()> main, std::function<void()> init = {}) {
        testhooks::init = [init] {
            Ov::SetAppName("harness");
            Ov::SetBootLog(true);
            Ov::SetConsole(false);
            Ov::SetFrameRate(60);
            if (init) init();
            return true;
        };
        testhooks::main = std::move(main);
        Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT);
    }

    // The boot log with its line ends as "\n".
    std::string BootLog() const {
        std::ifstream in(dir_ + "/BootLog.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str(), out;
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
        return out;
    }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + name).parent_path());
        std::ofstream out(dir_ + "/" + name, std::ios::binary);
        out << bytes;
    }

private:
    std::string dir_;
    std::string oldDir_;
};

}  // namespace harness
