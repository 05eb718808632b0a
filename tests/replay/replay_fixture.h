// The fixture of the replay runner's tests: each test runs the built
// ov_replay as its users do, as a process of its own in a scratch folder.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/json.h"
#include "tests/support/scratch_dir.h"

namespace replaytest {

namespace fs = std::filesystem;

// The output folder: the games, ov_replay and the built data.
inline const std::string kData = OV_DATA_DIR;

// How a program of the build ended: its exit status and what it wrote.
struct Outcome {
    int status = -1;
    std::string out, err;
};

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeScratchDir("ov-replay-test");
        ASSERT_FALSE(dir.empty());
    }

    using Outcome = replaytest::Outcome;

    // Runs ov_replay in the scratch folder.
    Outcome Run(const std::vector<std::string>& args) const { return RunProgram(OV_REPLAY, args); }

    // Runs a program of the build in the scratch folder, with its standard
    // output and error in stdout.txt and stderr.txt there.
    Outcome RunProgram(const char* program, const std::vector<std::string>& args) const {
        pid_t pid = fork();
        if (pid == 0) {
            int out = open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv;
            const std::string name = fs::path(program).filename().string();
            argv.push_back(const_cast<char*>(name.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program, argv.data());
            _exit(127);
        }
        Outcome o;
        int status = 0;
        waitpid(pid, &status, 0);
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = Read("stdout.txt");
        o.err = Read("stderr.txt");
        return o;
    }

    void Write(const std::string& name, const std::string& text) const {
        fs::create_directories(fs::path(dir + "/" + name).parent_path());
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return fs::exists(dir + "/" + name); }
    std::vector<Json> Lines(const std::string& name) const {
        std::istringstream in(Read(name));
        std::vector<Json> out;
        for (std::string line; std::getline(in, line);) out.push_back(ParseJson(line));
        return out;
    }

    // A data folder of the test's own: the built pictures and sounds, and
    // only the stage files the test writes.
    std::string OwnData() const {
        const std::string data = dir + "/data";
        fs::create_directories(data + "/mains");
        fs::create_directory_symlink(kData + "/bin", data + "/bin");
        return data;
    }

    std::string dir;
};

}  // namespace replaytest
