/*
 * Checks which music slots are released and loaded when the game goes from one scene to another.
 * Each row gives the two scene numbers, the world and stage, and the expected changes; the
 * planner's answer is turned into text and compared as a list. Order counts as well as content, so
 * a release listed after a load where the row has it before fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/MusicRules.h"

namespace {

// A change as text: "-33" releases slot 33, "+30 bin/bgm/bgm01.wav" loads it.
std::vector<std::string> Plan(int from, int to, int world, int stage) {
    // The planner fills the caller's array and returns how many entries it used; only those are
    // read.
    Game::MusicChange changes[Game::MaxMusicChanges];
    int n = Game::PlanMusicChanges(from, to, world, stage, changes);
    std::vector<std::string> out;
    // A change without a file is a release, and one with a file is a load.
    for (int i = 0; i < n; ++i)
        out.push_back(changes[i].file ? "+" + std::to_string(changes[i].slot) + " " + changes[i].file
                                      : "-" + std::to_string(changes[i].slot));
    return out;
}

struct Case {
    int from, to, world, stage;
    std::vector<std::string> changes;
};

TEST(MusicRules, EachRuleInOrder) {
    const std::vector<std::string> none;
    // The title releases the same six slots whatever the scene before it, the world or the stage,
    // and slot 33 goes last.
    const std::vector<std::string> title = {"-30", "-31", "-32", "-34", "-35", "-33"};
    // The rows sit on the edges of the rules. Stage 6-6 loads its own music into slot 34 where 6-5
    // loads the common clear music, and world 7 is the first to use slot 35 instead of 34.
    const Case cases[] = {
        // rule 1: a stage chosen
        {3, 1, 1, 1, {"-33", "+30 bin/bgm/bgm01.wav", "+34 bin/bgm/stage_clear_01.wav"}},
        {3, 1, 5, 2, {"-33", "+31 bin/bgm/bgm02.wav", "+34 bin/bgm/stage_clear_01.wav"}},
        {3, 1, 6, 6, {"-33", "+31 bin/bgm/bgm02.wav", "+34 bin/bgm/bgm06.wav"}},
        {3, 1, 6, 5, {"-33", "+31 bin/bgm/bgm02.wav", "+34 bin/bgm/stage_clear_01.wav"}},
        {3, 1, 4, 3, {"-33", "+32 bin/bgm/bgm03.wav", "+34 bin/bgm/stage_clear_01.wav"}},
        {3, 1, 7, 1, {"-33", "+32 bin/bgm/bgm03.wav", "+35 bin/bgm/stage_clear_02.wav"}},
        {3, 1, 8, 6, {"-33", "+30 bin/bgm/bgm01.wav", "+35 bin/bgm/stage_clear_02.wav"}},
        {3, 1, 9, 6, {"-33", "+31 bin/bgm/bgm02.wav", "+35 bin/bgm/stage_clear_02.wav"}},
        // rule 2: game over, ending
        {1, 5, 3, 2, {"-30", "-34", "+29 bin/bgm/bgm05.wav"}},
        {2, 5, 7, 2, {"-32", "-35", "+29 bin/bgm/bgm05.wav"}},
        {2, 7, 9, 6, {"-31", "-35", "+29 bin/bgm/bgm06.wav"}},
        // rule 3: stage select about to run
        {0, 3, 1, 1, {"-29", "+33 bin/bgm/bgm04.wav"}},
        {1, 3, 5, 4, {"-29", "-31", "-34", "+33 bin/bgm/bgm04.wav"}},
        {2, 3, 8, 1, {"-29", "-30", "-35", "+33 bin/bgm/bgm04.wav"}},
        {2, 3, 7, 1, {"-29", "-32", "-35", "+33 bin/bgm/bgm04.wav"}},
        {4, 3, 1, 1, {"-29", "+33 bin/bgm/bgm04.wav"}},
        // rule 4: the title
        {-1, 0, 1, 1, title},
        {0, 0, 1, 1, title},
        {5, 0, 3, 3, title},
        {7, 0, 9, 6, title},
        // no rule
        {3, 3, 1, 1, none},
        {1, 1, 1, 1, none},
        {1, 2, 1, 1, none},
        {2, 6, 6, 6, none},
        {0, 4, 1, 1, none},
        {4, 4, 1, 1, none},
        {5, 5, 1, 1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", stage " + std::to_string(c.world) +
                     "-" + std::to_string(c.stage));
        EXPECT_EQ(c.changes, Plan(c.from, c.to, c.world, c.stage));
    }
}

}  // namespace
