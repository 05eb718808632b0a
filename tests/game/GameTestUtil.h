// Shared by the game tests: a scratch folder as the current directory, small
// file helpers, and the progress state put back to its start values.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace gametest {

// Runs each test in a fresh scratch folder that is the current directory.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;

private:
    std::string previous;
};

void WriteText(const std::string& path, const std::string& content);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);

// The progress state and the pad configuration at program start.
void ResetProgress();

}  // namespace gametest
