// The command rhythm on its own: sequences tick by tick with their held
// speeds, kicks, spins, charges and sounds; the entry rules; the close; the
// ready panel; the spin.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/Resources.h"
#include "game/stage/Rhythm.h"
#include "tests/game/StageFrames.h"

namespace {

using namespace Stage;
namespace Slot = Game::MusicSlot;

// Short names for the four commands keep the tables narrow. A command's place in a list is its
// slot: {R, C, M} is a roll in the first slot, a charge in the second and a move in the third. In
// ps.commands a 0 means an empty slot.
constexpr int M = CommandMove, J = CommandJump, C = CommandCharge, R = CommandRoll;
// Before every tick vx and vy are set to this, so each tick shows what it
// wrote: a held speed in every tick of its window, a kick in one tick only.
constexpr float Marker = 0.5f;

// The functions under test take a PlayState and hand back the next one, so a test must assign the
// result to go on from it. Part of the rhythm's state lies outside PlayState, in commandCount,
// entryTimer and beatCounter, and carries over between calls and between tests.
class Rhythm : public ::testing::Test {
protected:
    // Table tests call this again for each row. Without it the three counters outside ps, and
    // whatever the previous row left in ps, would leak into the next row.
    void SetUp() override {
        commandCount = entryTimer = beatCounter = 0;
        PlayState blank;
        std::memset(&blank, 0, sizeof blank);
        ps = NewPlayState(blank);
        // Entry is refused in the air, so the default state has to stand on something; rows that
        // need the air set this to -1.
        ps.hitCellV = 11 * 1400 + 3;  // standing
    }
    PlayState ps;
};

// What one call of RhythmTick left behind. The sounds are those of that call alone.
struct Tick {
    float vx, vy;
    int spinSpeed, rollLevel, charged;
    std::vector<int> sounds;
};

// Both ends are inclusive: {1, 14, 4} covers 14 ticks, and a kick of one tick has from equal to
// to, as in {30, 30, 7}.
struct Span {
    int from, to;
    float value;
};

// An empty vx or vy list still checks: it demands that no tick wrote that speed, so Marker must
// survive throughout. The rollLevel pairs are spot checks, and ticks not listed there are not
// compared.
struct SequenceCase {
    const char* name;
    std::vector<int> commands;
    std::vector<Span> vx, vy;
    std::vector<Span> spin;                     // spinSpeed, 0 outside
    std::vector<std::pair<int, int>> charged;   // ticks with charged 1
    std::vector<std::pair<int, int>> rollLevel; // (tick, value) checks
    std::vector<std::pair<int, int>> sounds;    // (tick, slot): the only sounds
    // The tick on which beatCounter is back at 0. Each command takes 30 ticks, so two commands end
    // at 60, three at 90 and four at 120.
    int endTick;
};

// The first span that holds t wins, so the spans of one list should not overlap. For {{1, 14, 4},
// {30, 44, 4}} tick 14 gives 4, tick 15 gives outside and tick 30 gives 4 again.
float Expected(const std::vector<Span>& spans, int t, float outside) {
    for (const Span& s : spans)
        if (t >= s.from && t <= s.to) return s.value;
    return outside;
}

TEST_F(Rhythm, SequencesTickByTick) {
    // The first slot acts from tick 1 and the later ones from ticks 30, 60 and 90, with their
    // sounds one tick after that. A charge reaches into the next slot: entered first it lasts to
    // tick 43, second from 30 to 73, third from 60 to 103. Values written as Marker plus something
    // are lifts added to vy, while plain numbers replace the speed. The sums are compared exactly
    // as floats, so the order of their terms can matter.
    const SequenceCase cases[] = {
        {"move, move", {M, M}, {{1, 14, 4}, {30, 44, 4}}, {}, {}, {}, {}, {{1, Slot::Move01}, {31, Slot::Move01}}, 60},
        {"jump, jump",
         {J, J},
         {},
         {{1, 14, 6}, {30, 44, Marker + 0.24f}},
         {},
         {},
         {},
         {{1, Slot::Jump01}, {31, Slot::Jump01}},
         60},
        {"charge, jump", {C, J}, {}, {{30, 44, 8}}, {}, {{1, 43}}, {}, {{1, Slot::Charge01}, {31, Slot::Jump01}}, 60},
        {"roll, move, move",
         {R, M, M},
         {{30, 30, 7}, {60, 60, 7}},
         {},
         {{1, 90, 15}},
         {},
         {{14, 1}, {30, 0}, {43, 0}, {44, 1}, {59, 1}, {60, 0}, {73, 0}, {74, 1}},
         {{1, Slot::Roll01}, {31, Slot::Move02}, {61, Slot::Move02}},
         90},
        {"roll, charge, roll, move",
         {R, C, R, M},
         {{90, 104, 18}},
         {},
         {{1, 59, 15}, {60, 120, 30}},
         {{30, 73}},
         {{59, 1}, {60, 2}, {104, 2}},
         {{1, Slot::Roll01}, {31, Slot::Charge01}, {61, Slot::Roll01}, {91, Slot::Move02}},
         120},
        {"charge, roll, charge, move",
         {C, R, C, M},
         {{90, 90, 28}},
         {},
         {{30, 120, 30}},
         {{1, 43}, {60, 103}},
         {{30, 2}, {89, 2}, {90, 0}, {104, 0}},
         {{1, Slot::Charge01}, {31, Slot::Roll01}, {61, Slot::Charge01}, {91, Slot::Move02}},
         120},
        // The first jump's late lift (ticks 61 to 119) under a charged jump
        // after it, which adds 1 per tick.
        {"jump, charge, jump",
         {J, C, J},
         {},
         {{1, 14, 6}, {60, 60, Marker + 1.0f}, {61, 74, Marker + 0.05f + 1.0f}, {75, 90, Marker + 0.05f}},
         {},
         {{30, 73}},
         {},
         {{1, Slot::Jump01}, {31, Slot::Charge01}, {61, Slot::Jump01}},
         90},
        // Both late lifts, and the small lift of a jump after a jump.
        {"jump, jump, jump, jump",
         {J, J, J, J},
         {},
         {{1, 14, 6},
          {30, 44, Marker + 0.24f},
          {60, 60, Marker + 0.24f},
          {61, 74, Marker + 0.05f + 0.24f},
          {75, 89, Marker + 0.05f},
          {90, 90, Marker + 0.05f + 0.24f},
          {91, 104, Marker + 0.05f + 0.04f + 0.24f},
          {105, 119, Marker + 0.05f + 0.04f}},
         {},
         {},
         {},
         {{1, Slot::Jump01}, {31, Slot::Jump01}, {61, Slot::Jump01}, {91, Slot::Jump01}},
         120},
        // Charged moves without a spin: held at 7 in slot 2, 8 in slot 3.
        {"move, charge, move, move",
         {M, C, M, M},
         {{1, 14, 4}, {60, 74, 7}, {90, 104, 4}},
         {},
         {},
         {{30, 73}},
         {},
         {{1, Slot::Move01}, {31, Slot::Charge01}, {61, Slot::Move01}, {91, Slot::Move01}},
         120},
        {"move, move, charge, move",
         {M, M, C, M},
         {{1, 14, 4}, {30, 44, 4}, {90, 104, 8}},
         {},
         {},
         {{60, 103}},
         {},
         {{1, Slot::Move01}, {31, Slot::Move01}, {61, Slot::Charge01}, {91, Slot::Move01}},
         120},
        // The other kicks of rolling moves.
        {"roll, charge, move",
         {R, C, M},
         {{60, 60, 12}},
         {},
         {{1, 90, 15}},
         {{30, 73}},
         {{60, 0}, {73, 0}, {74, 1}},
         {{1, Slot::Roll01}, {31, Slot::Charge01}, {61, Slot::Move02}},
         90},
        {"charge, roll, move",
         {C, R, M},
         {{60, 60, 18}},
         {},
         {{30, 90, 30}},
         {{1, 43}},
         {{59, 2}, {60, 0}, {74, 1}},
         {{1, Slot::Charge01}, {31, Slot::Roll01}, {61, Slot::Move02}},
         90},
        {"roll, move, charge, move",
         {R, M, C, M},
         {{30, 30, 7}, {90, 90, 10}},
         {},
         {{1, 120, 15}},
         {{60, 103}},
         {{44, 1}, {90, 0}, {104, 0}},
         {{1, Slot::Roll01}, {31, Slot::Move02}, {61, Slot::Charge01}, {91, Slot::Move02}},
         120},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (size_t k = 0; k < c.commands.size(); ++k) ps.commands[k] = c.commands[k];
        commandCount = (int)c.commands.size();
        // This value alone starts the sequence on the next RhythmTick; one less, with beatTimer 0,
        // would leave it idle.
        entryTimer = EntryDelay;
        ps.beatTimer = 0;
        // One blank entry at index 0, so that ticks[t] is tick t and the last index is the number
        // of ticks run.
        std::vector<Tick> ticks(1);
        gametest::SoundLog sounds;
        // The limit stops a sequence that never ends. It then leaves 199 ticks, which matches no
        // endTick, and the assertion below fails instead of the test hanging.
        while (ticks.size() < 200) {
            ps.vx = Marker;
            ps.vy = Marker;
            // Cleared before each call, so plays holds this tick's sounds only and a sound one
            // tick early or late is caught.
            sounds.Clear();
            ps = RhythmTick(ps);
            ticks.push_back({ps.vx, ps.vy, ps.spinSpeed, ps.rollLevel, ps.charged, sounds.plays});
            if (beatCounter == 0) break;
        }
        // An assertion rather than an expectation, because the loops below index ticks up to
        // endTick and would read past the end of a shorter run.
        ASSERT_EQ(c.endTick, (int)ticks.size() - 1);
        EXPECT_EQ(0, commandCount);
        EXPECT_EQ(0, ps.charged);
        EXPECT_EQ(SequenceEnd, ps.beatTimer);
        EXPECT_EQ(1, ps.commandRuns);
        for (int t = 1; t <= c.endTick; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            const Tick& k = ticks[(size_t)t];
            EXPECT_EQ(Expected(c.vx, t, Marker), k.vx);
            EXPECT_EQ(Expected(c.vy, t, Marker), k.vy);
            EXPECT_EQ((int)Expected(c.spin, t, 0), k.spinSpeed);
            bool charged = false;
            for (const auto& [from, to] : c.charged) charged = charged || (t >= from && t <= to);
            // The last tick recorded the final ps.charged, which was already checked to be 0
            // above.
            if (t < c.endTick) {
                EXPECT_EQ(charged ? 1 : 0, k.charged);
            }
            // The whole list is compared, so an extra sound on a tick fails just as a missing one
            // does.
            std::vector<int> expectedSounds;
            for (const auto& [tick, slot] : c.sounds)
                if (tick == t) expectedSounds.push_back(slot);
            EXPECT_EQ(expectedSounds, k.sounds);
        }
        for (const auto& [tick, level] : c.rollLevel) EXPECT_EQ(level, ticks[(size_t)tick].rollLevel) << "tick " << tick;
    }
}

// The start hangs on entryTimer and not on commandCount, which is 0 here. One short of EntryDelay
// both counters stay at 0; at EntryDelay the same call takes both to 1.
TEST_F(Rhythm, NoTickWithoutAnEntryOrASequence) {
    entryTimer = EntryDelay - 1;
    ps.beatTimer = 0;
    PlayState after = RhythmTick(ps);
    EXPECT_EQ(0, beatCounter);
    EXPECT_EQ(0, after.beatTimer);
    entryTimer = EntryDelay;
    after = RhythmTick(ps);
    EXPECT_EQ(1, beatCounter);
    EXPECT_EQ(1, after.beatTimer);
}

// Each row prepares a fresh state, runs one frame of CloseAndEnter and checks the command list,
// the timer and the count together. An accepted command sets entryTimer to EntryStart, a cancel
// sets it to 0, and a refused fifth command leaves it at 30.
TEST_F(Rhythm, EntryRules) {
    struct Case {
        const char* name;
        // Runs after SetUp and may set the counters outside PlayState as well as the state it is
        // given.
        std::function<void(PlayState&)> state;
        CommandPresses presses;
        std::vector<int> commands;  // after the frame
        int entryTimerAfter;
    };
    // The presses are in the order move, jump, roll, charge, cancel. When several commands come in
    // one frame the earliest in this order is taken, and only that one; cancel beats them all.
    const CommandPresses none = {}, move = {true, false, false, false, false};
    const Case cases[] = {
        {"a move", [](PlayState&) {}, move, {M, 0, 0, 0}, EntryStart},
        {"jump and roll together: the jump", [](PlayState&) {}, {false, true, true, false, false}, {J, 0, 0, 0},
         EntryStart},
        {"all four together: the move", [](PlayState&) {}, {true, true, true, true, false}, {M, 0, 0, 0}, EntryStart},
        {"roll and charge together: the roll", [](PlayState&) {}, {false, false, true, true, false}, {R, 0, 0, 0},
         EntryStart},
        {"a third command",
         [](PlayState& s) {
             s.commands[0] = J, s.commands[1] = R, commandCount = 2, entryTimer = 30;
         },
         {false, false, false, true, false},
         {J, R, C, 0},
         EntryStart},
        {"a fifth command is ignored",
         [](PlayState& s) {
             for (int& c : s.commands) c = M;
             commandCount = 4, entryTimer = 30;
         },
         {false, true, false, false, false},
         {M, M, M, M},
         30},
        {"cancel clears four",
         [](PlayState& s) {
             for (int& c : s.commands) c = M;
             commandCount = 4, entryTimer = 30;
         },
         {false, false, false, false, true},
         {0, 0, 0, 0},
         0},
        {"a command and cancel together", [](PlayState&) {}, {true, false, false, false, true}, {0, 0, 0, 0}, 0},
        {"in the air", [](PlayState& s) { s.hitCellV = -1; }, move, {0, 0, 0, 0}, 0},
        {"in an updraft", [](PlayState& s) { s.hitCellV = -1, s.inUpdraft = 1; }, move, {M, 0, 0, 0}, EntryStart},
        {"after the goal", [](PlayState& s) { s.goalCounter = 1; }, move, {0, 0, 0, 0}, 0},
        {"paused", [](PlayState& s) { s.paused = 1; }, move, {0, 0, 0, 0}, 0},
        {"while a sequence runs", [](PlayState&) { beatCounter = 5; }, move, {0, 0, 0, 0}, 0},
        {"during the close", [](PlayState& s) { s.beatTimer = 125; }, move, {0, 0, 0, 0}, 0},
        {"while dying", [](PlayState& s) { s.deathCounter = 30; }, move, {M, 0, 0, 0}, EntryStart},
        {"no key", [](PlayState&) {}, none, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A value other than 0, so that a 0 found afterwards must have been written by
        // CloseAndEnter.
        for (int& p : ps.panelSlide) p = 7;
        c.state(ps);
        // Read after the row's setup, which may already have entered commands. It is also the
        // index of the new command's panel: with two commands in place the third uses
        // panelSlide[2].
        const int countBefore = commandCount;
        PlayState after = CloseAndEnter(ps, c.presses);
        EXPECT_EQ(c.commands, std::vector<int>(after.commands, after.commands + 4));
        EXPECT_EQ(c.entryTimerAfter, entryTimer);
        // The count must agree with the filled slots after every outcome, including a cancel and a
        // refused press.
        int entered = 0;
        for (int k : c.commands) entered += k != 0;
        EXPECT_EQ(entered, commandCount);
        // The entered command's panel starts sliding in from 0.
        if (commandCount > countBefore) {
            EXPECT_EQ(0, after.panelSlide[countBefore]);
        }
    }
}

// The move is pressed on every frame, which shows that entry stays shut during the whole close. It
// is accepted in the very call that resets, so the reset has to come before the entry or it would
// wipe the new command.
TEST_F(Rhythm, CloseResetsTheSequenceAfterTwentyUnpausedFrames) {
    ps.beatTimer = SequenceEnd;
    for (int& c : ps.commands) c = R;
    ps.spinSpeed = 15;
    ps.jumpActive = ps.moveActive = 1;
    ps.paused = 1;
    ps = CloseAndEnter(ps, {});
    EXPECT_EQ(SequenceEnd, ps.beatTimer);  // a pause holds the close
    ps.paused = 0;
    int frames = 0;
    while (ps.beatTimer != 0 && frames < 50) {
        ps = CloseAndEnter(ps, {true, false, false, false, false});
        ++frames;
        if (ps.beatTimer != 0) {
            EXPECT_EQ(R, ps.commands[0]);
        }
    }
    // 120 to 140 in 20 frames; the reset and the entry in the 21st.
    EXPECT_EQ(21, frames);
    // The three zeros show that the old rolls were cleared, not just that the first was
    // overwritten.
    EXPECT_EQ((std::vector<int>{M, 0, 0, 0}), std::vector<int>(ps.commands, ps.commands + 4));
    EXPECT_EQ(0, ps.spinSpeed);
    EXPECT_EQ(0, ps.jumpActive);
    EXPECT_EQ(0, ps.moveActive);
}

// The steps build on each other: each one starts from the barSlide the step before it left, so
// their order matters.
TEST_F(Rhythm, ReadyPanel) {
    // Open with nothing entered: up by one per frame to 11.
    std::vector<int> slides;
    for (int i = 0; i < 13; ++i) slides.push_back((ps = CloseAndEnter(ps, {})).barSlide);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11}), slides);
    // Commands pending: 11 - 2, then down by one per frame (+1 - 2), past 0.
    commandCount = 1;
    // The first frame goes from 11 to 9, as the rise is already at its limit. The other 14 take 1
    // each, which ends at -5.
    for (int i = 0; i < 15; ++i) ps = CloseAndEnter(ps, {});
    EXPECT_EQ(9 - 14, ps.barSlide);
    // Closed: down by one, not below 0; so from below 0 straight to 0.
    ps.paused = 1;
    ps = CloseAndEnter(ps, {});
    EXPECT_EQ(0, ps.barSlide);
    ps.paused = 0;
    commandCount = 0;
    ps.barSlide = 5;
    // Being in the air closes the panel as a pause does. No command is pending now, so the fall
    // from 5 to 4 comes from the closing alone.
    ps.hitCellV = -1;
    ps = CloseAndEnter(ps, {});
    EXPECT_EQ(4, ps.barSlide);
}

// With no sequence running, a frame adds the speed to the angle and then takes 3 off the speed.
// From 15 the angle goes 15, 27, 36, 42; on the fifth frame the speed reaches 0 and the angle is
// set to 0 instead of 45.
TEST_F(Rhythm, SpinRunsDownAfterTheSequenceAndComesUpright) {
    struct Case {
        int spinSpeed, spinAngle, beatCounter, frames;
        int spinAfter, angleAfter;
    };
    const Case cases[] = {
        {15, 0, 0, 4, 3, 42},      // 15 + 12 + 9 + 6, speed 3 left
        {15, 0, 0, 5, 0, 0},       // stopped in 5 frames, upright
        {30, 0, 0, 9, 3, 162},     // 30 + 27 + ... + 6 = 162, speed 3 left
        {30, 0, 0, 10, 0, 0},      // stopped in 10
        {15, 350, 5, 1, 15, 5},    // a sequence keeps the spin; the angle wraps
        {0, 90, 5, 89, 0, 357},    // stopped during a sequence: turns on by 3
        {0, 90, 5, 90, 0, 0},      // to upright
        {0, 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spinSpeed) + " " + std::to_string(c.spinAngle) + " " +
                     std::to_string(c.frames));
        SetUp();
        ps.spinSpeed = c.spinSpeed;
        ps.spinAngle = c.spinAngle;
        // Any value but 0 counts as a running sequence, in which the speed is kept. With speed 0
        // the angle still moves on by 3 a frame: 90 + 89 * 3 = 357, and one more frame wraps to 0.
        beatCounter = c.beatCounter;
        for (int i = 0; i < c.frames; ++i) ps = SpinStep(ps);
        EXPECT_EQ(c.spinAfter, ps.spinSpeed);
        EXPECT_EQ(c.angleAfter, ps.spinAngle);
    }
}

// The timer starts at 10 and gains 1 per call, so the 50th call gives 60 and the 51st gives 61.
// The 52nd drops it to 0, where it stays: 0 is the idle value and does not count up by itself.
TEST_F(Rhythm, EntryTimerIdlesOncePastTheStart) {
    std::vector<int> values;
    entryTimer = EntryStart;
    for (int i = 0; i < 53; ++i) {
        EntryTimerStep();
        values.push_back(entryTimer);
    }
    EXPECT_EQ(11, values[0]);
    EXPECT_EQ(60, values[49]);
    EXPECT_EQ(61, values[50]);
    EXPECT_EQ(0, values[51]);
    EXPECT_EQ(0, values[52]);
}

}  // namespace
