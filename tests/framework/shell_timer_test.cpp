// Frame pacing on the virtual clock: the sleep that stops a millisecond
// short, the busy-wait to the exact tick, and the frames-per-second count.
#include <vector>

#include "tests/framework/shell_fixture.h"

namespace {

class TimerTest : public ShellTest {
protected:
    void StartClock(bool qpc, int64_t frequency, int64_t readStep) {
        headless::ClockConfig c;
        c.hasPerformanceCounter = qpc;
        c.frequency = frequency;
        c.readStep = readStep;
        headless::ConfigureClock(c);
        headless::AdvanceTicks(frequency * 1000);  // a machine that has been up for a while
        Ov::frameTimer.Restart();
        Ov::frameTimer.SetFrameRate(60);
        headless::ClearSleeps();
    }
};

TEST_F(TimerTest, SleepsThenSpinsToThePeriod) {
    StartClock(true, 1000000, 1);
    OvFrameTimer& t = Ov::frameTimer;
    const int64_t period = 1000000 / 60;  // 16666 ticks
    t.Wait();  // the first frame runs at once: prev was 0
    EXPECT_TRUE(headless::Sleeps().empty());

    struct Case {
        int64_t work;          // ticks spent by the frame before its wait
        std::vector<uint32_t> sleeps;
    };
    const Case cases[] = {
        {0, {15}},       // 16 ms left: sleep 15, spin the rest
        {5000, {10}},    // 11 ms left
        {14000, {1}},    // 2 ms left: sleep 1
        {15200, {}},     // 1 ms left after truncation: spin only
        {16666, {}},     // exactly a period
        {40000, {}},     // an overrun frame does not sleep
    };
    for (const Case& c : cases) {
        int64_t start = headless::Ticks();
        headless::AdvanceTicks(c.work);
        headless::ClearSleeps();
        t.Wait();
        EXPECT_EQ(c.sleeps, headless::Sleeps()) << c.work;
        int64_t took = headless::Ticks() - start;
        EXPECT_GE(took, period) << c.work;
        // Ends within a few clock reads of the deadline, or at once when late.
        EXPECT_LE(took, std::max(period, c.work) + 4) << c.work;
    }
}

TEST_F(TimerTest, MillisecondClockWhenNoCounter) {
    // Every clock read here moves the millisecond clock on by one.
    StartClock(false, 1000, 1);
    OvFrameTimer& t = Ov::frameTimer;
    EXPECT_FALSE(t.IsHighResolution());
    EXPECT_EQ(1000, t.GetFrequency());
    t.Wait();
    headless::ClearSleeps();
    int64_t start = headless::Ticks();
    t.Wait();
    // The period is 16 ms (1000 / 60 truncated). Two reads before the sleep
    // leave 14 ms: it sleeps 13 and spins the rest.
    EXPECT_EQ(std::vector<uint32_t>{13}, headless::Sleeps());
    EXPECT_EQ(16, headless::Ticks() - start);
}

TEST_F(TimerTest, MillisecondWrapNeverSleepsLong) {
    StartClock(false, 1000, 1);
    headless::SetMilliseconds(0xFFFFFFF0u);
    Ov::frameTimer.Restart();
    Ov::frameTimer.SetFrameRate(60);
    OvFrameTimer& t = Ov::frameTimer;
    t.Wait();
    headless::ClearSleeps();
    for (int i = 0; i < 10; ++i) t.Wait();  // crosses the wrap
    for (uint32_t s : headless::Sleeps()) EXPECT_LE(s, 16u);
    EXPECT_EQ(10u, headless::Sleeps().size());
}

TEST_F(TimerTest, NoPacingOnlyYields) {
    StartClock(true, 1000000, 1);
    OvFrameTimer& t = Ov::frameTimer;
    t.SetFrameRate(0);
    for (int i = 0; i < 3; ++i) t.Wait();
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0}), headless::Sleeps());
}

TEST_F(TimerTest, FramesPerSecondCount) {
    StartClock(true, 1000000, 1);
    OvFrameTimer& t = Ov::frameTimer;
    EXPECT_EQ(0, t.GetFps());
    for (int i = 0; i < 59; ++i) t.Wait();
    EXPECT_EQ(0, t.GetFps());  // the first second has not ended yet
    int frames = 59;
    while (t.GetFps() == 0 && frames < 100) {
        t.Wait();
        ++frames;
    }
    // The first window also holds the first frame, which did not wait.
    EXPECT_EQ(62, frames);
    // Later windows last one second plus at most one frame.
    for (int i = 0; i < 200; ++i) {
        t.Wait();
        ASSERT_GE(t.GetFps(), 60);
        ASSERT_LE(t.GetFps(), i < 60 ? 62 : 61);
    }

    // Without pacing the count is the frames actually run.
    t.SetFrameRate(0);
    for (int i = 0; i < 200; ++i) {
        headless::AdvanceTicks(10000);  // 10 ms of work per frame
        t.Wait();
    }
    EXPECT_GE(t.GetFps(), 99);
    EXPECT_LE(t.GetFps(), 101);
}

}  // namespace
