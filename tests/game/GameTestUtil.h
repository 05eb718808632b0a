// Shared by the game tests: a scratch folder as the current directory, small
// file helpers, and the progress state put back to its start values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/StageMap.h"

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

// An active moving object of the kind, in the given animation and timer
// state, at (x, y).
inline Stage::StageObject Object(int kind, int anim, int timer, float x, float y) {
    Stage::StageObject o{};
    o.x = x;
    o.y = y;
    o.active = 1;
    o.kind = kind;
    o.anim = anim;
    o.timer = timer;
    return o;
}

}  // namespace gametest
