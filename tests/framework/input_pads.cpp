// The game pads of the input module: detection and set-up, the per-frame
// read with its normalisation, hats and buttons.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "framework/OvInput.h"
#include "platform/host/headless/input.h"
#include "tests/framework/input_sound_harness.h"

namespace {

// ---------------------------------------------------------------- normalisation
struct AxisCase {
    // Inputs of one NormalizeAxis call and its result; the scale 65535 and the dead zone 0.05 are
    // the same for each row.
    int raw, centre, half;
    int expected;
};

// The expected values follow (raw - centre) * 65535 / half, cut toward zero, held within
// -65535..65535 and replaced by 0 inside the dead zone. Raw 0 with centre 32767 gives -32767 *
// 65535 / 32768 = -65533.00003, so -65533. The zone is 65535 * 0.05 = 3276.75, cut to 3276, and a
// magnitude equal to it passes.
TEST(NormalizeAxis, CentreEndsDeadZoneAndThreshold) {
    const AxisCase cases[] = {
        // The usual range 0..65535: centre 32767, half range 32768.
        {32767, 32767, 32768, 0},
        {32768, 32767, 32768, 0},       // an idle stick one step off centre
        {65535, 32767, 32768, 65535},   // the top
        {0, 32767, 32768, -65533},      // the bottom, slightly above -65535
        // With centre 0 and half range 65535 the value passes unchanged:
        // 3276 is the first magnitude outside the dead zone.
        {3276, 0, 65535, 3276},
        {3275, 0, 65535, 0},
        {-3276, 0, 65535, -3276},
        {-3275, 0, 65535, 0},
        {1, 0, 65535, 0},
        {21118, 0, 65535, 21118},       // the menus' threshold is reachable
        {-21118, 0, 65535, -21118},
        // In the usual range no raw value gives 21118 itself: these two lie
        // on either side of it.
        {32767 + 10560, 32767, 32768, 21119},
        {32767 + 10559, 32767, 32768, 21117},
        // An axis without travel reads centred.
        {12345, 12345, 0, 0},
        {0, 100, 0, 0},
        // Ranges wide enough to overflow 32 bits, and values beyond the range.
        {INT_MAX, 0, INT_MAX, 65535},
        {INT_MIN, 0, INT_MAX, -65535},
        {INT_MAX, INT_MIN, 1, 65535},
        {INT_MIN, INT_MAX, 1, -65535},
        {200, 0, 100, 65535},
        // A reversed range turns the axis round.
        {100, 0, -100, -65535},
    };
    for (const AxisCase& c : cases)
        EXPECT_EQ(c.expected, OvInput::NormalizeAxis(c.raw, c.centre, c.half, 65535, 0.05f))
            << c.raw << " " << c.centre << " " << c.half;
}

TEST(NormalizeAxis, DeadZoneOfAnyScale) {
    // The zone is the scale times the dead zone, truncated.
    EXPECT_EQ(0, OvInput::NormalizeAxis(9, 0, 100, 100, 0.1f));
    // 100 * 0.1 makes a zone of 10; a value equal to the zone is already outside it.
    EXPECT_EQ(10, OvInput::NormalizeAxis(10, 0, 100, 100, 0.1f));
    EXPECT_EQ(5, OvInput::NormalizeAxis(5, 0, 100, 100, 0.0f));
    // 100 * 1e30 does not fit an int, yet the zone must still swallow the value.
    EXPECT_EQ(0, OvInput::NormalizeAxis(99, 0, 100, 100, 1e30f));
    // A negative zone lies below any magnitude, so nothing is zeroed.
    EXPECT_EQ(7, OvInput::NormalizeAxis(7, 0, 100, 100, -1.0f));
}

// ---------------------------------------------------------------- the frame loop
struct PadRun {
    // Constructing the Run resets the headless host, so a test creates its PadRun first, then
    // attaches pads, readings and faults, and calls Frames last.
    harness::Run run;
    // Stays false when Initialize fails; the frames are then skipped, so a test whose checks sit
    // only in the callback needs this flag to notice.
    bool started = false;
    std::string log;

    // Starts input, runs frames calling check after each update, shuts down.
    void Frames(int frames, const std::function<void(int)>& check) {
        // Start comes back only when the run has ended, so the callbacks may hold the caller's
        // locals by reference.
        run.Start([&] {
            started = OvInput::Initialize();
            for (int f = 1; f <= frames && started; ++f) {
                // There is no OvInput::Update here: the message pump brings the new reading, one
                // for each turn. Frames count from 1, like the frame numbers given to SetPad.
                ASSERT_TRUE(Ov::ProcessMessages(false));
                check(f);
            }
            OvInput::Finalize();
        });
        // Read after the run, so the text written by Finalize is included; BootLog turns "\r\n"
        // into "\n", which is why the expected texts end in a plain "\n".
        log = run.BootLog();
    }
};

// Kept apart from Detection because the text of a failed set-up step lands between "Initialize
// Joystick... " and this count.
std::string Counted(int count) { return "Success [ Joystick Detection : " + std::to_string(count) + " ]\n"; }
std::string Detection(int count) { return "Initialize Joystick... " + Counted(count); }

// An idle axis rests at 32767, the centre of 0..65535, and so normalises to 0. The sliders skip
// that step and keep the raw 32767. A centred hat is -1, since 0 means a hat pushed to 0 degrees.
TEST(Pads, IdlePadReadsZeroOnEveryAxisAndCentredHats) {
    PadRun r;
    host::PadDescription pad = headless::GamePad();
    pad.axisMask = 0xFF;  // every axis and both sliders
    headless::AttachPad(pad);
    r.Frames(2, [&](int) {
        OvJoystickState s;
        ASSERT_TRUE(OvInput::GetJoystickState(0, &s));
        EXPECT_EQ(0, s.x);
        EXPECT_EQ(0, s.y);
        EXPECT_EQ(0, s.z);
        EXPECT_EQ(0, s.rx);
        EXPECT_EQ(0, s.ry);
        EXPECT_EQ(0, s.rz);
        for (int h = 0; h < 4; ++h) EXPECT_EQ(-1, s.pov[h]);
        for (int b = 0; b < 16; ++b) EXPECT_EQ(0, s.button[b]);
        // The OR is 0 only if all three values are 0.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(0, s.velocity[i] | s.acceleration[i] | s.force[i]);
        EXPECT_EQ(32767, s.slider[0]);  // sliders are left as the device reports them
    });
    EXPECT_TRUE(r.started);
    EXPECT_NE(std::string::npos, r.log.find(Detection(1))) << r.log;
    EXPECT_NE(std::string::npos, r.log.find("Release Joystick Device... Success\n"));
}

TEST(Pads, AxesHatsAndButtonsOfAPushedPad) {
    PadRun r;
    int id = headless::AttachPad(headless::GamePad());
    host::PadReading push = headless::IdleReading(id);
    push.axis[0] = 65535;  // X right
    push.axis[1] = 0;      // Y up
    push.axis[2] = 32767 + 10560;
    push.button[0] = 0x80;
    push.button[11] = 0x80;
    push.pov[0] = 9000;
    // The reading counts from frame 2, so frame 1 still sees the idle pad and proves that the
    // state changes between frames.
    headless::SetPad(id, 2, push);
    r.Frames(2, [&](int f) {
        OvJoystickState s;
        ASSERT_TRUE(OvInput::GetJoystickState(0, &s));
        if (f == 1) {
            EXPECT_EQ(0, s.x);
            EXPECT_EQ(-1, s.pov[0]);
            return;
        }
        EXPECT_EQ(65535, s.x);
        EXPECT_EQ(-65533, s.y);
        // 10560 * 65535 / 32768 = 21119.68, cut to 21119.
        EXPECT_EQ(21119, s.z);
        EXPECT_EQ(90, s.pov[0]);
        EXPECT_EQ(1, s.button[0]);
        EXPECT_EQ(1, s.button[11]);
        EXPECT_EQ(0, s.button[12]);  // the pad has 12 buttons
    });
}

// The device gives hundredths of a degree and the state whole degrees, cut off: 35999 becomes 359
// and 27050 becomes 270. Both 0xFFFFFFFF and 0x0000FFFF mean centred, so a check of the low 16
// bits covers the two.
TEST(Pads, HatValuesInDegrees) {
    struct Case {
        uint32_t hundredths;
        int degrees;
    };
    const Case cases[] = {{0xFFFFFFFFu, -1}, {0x0000FFFFu, -1}, {0, 0},         {4500, 45},
                          {9000, 90},        {18000, 180},      {35999, 359}, {27050, 270}};
    PadRun r;
    host::PadDescription pad = headless::GamePad();
    pad.povs = 4;
    int id = headless::AttachPad(pad);
    // Four hats take four cases a frame, rounded up: (8 + 3) / 4 = 2 frames. Should the table stop
    // being a multiple of four, the modulo below refills the last frame from its start.
    const int turns = (int)(sizeof cases / sizeof cases[0] + 3) / 4;
    for (int t = 0; t < turns; ++t) {
        host::PadReading reading = headless::IdleReading(id);
        for (int h = 0; h < 4; ++h) {
            size_t i = (size_t)(t * 4 + h) % (sizeof cases / sizeof cases[0]);
            reading.pov[h] = cases[i].hundredths;
        }
        headless::SetPad(id, t + 1, reading);
    }
    r.Frames(turns, [&](int f) {
        OvJoystickState s;
        ASSERT_TRUE(OvInput::GetJoystickState(0, &s));
        for (int h = 0; h < 4; ++h) {
            // Must mirror the index used when the readings were set; f - 1 is the t of that loop.
            size_t i = (size_t)((f - 1) * 4 + h) % (sizeof cases / sizeof cases[0]);
            EXPECT_EQ(cases[i].degrees, s.pov[h]) << cases[i].hundredths;
        }
    });
}

// Each axis is scaled by its own device range. X at 50 in -100..100 gives 50 * 65535 / 100 =
// 32767.5, cut to 32767. The span of Y, 4294967295, does not fit an int. Rx has equal ends and
// reads 0 whatever the raw value, here 5000.
TEST(Pads, RangesOfTheDeviceSetCentreAndHalfRange) {
    PadRun r;
    host::PadDescription pad = headless::GamePad();
    pad.rangeMin[0] = -100;
    pad.rangeMax[0] = 100;    // X: centre 0, half 100
    pad.rangeMin[3] = 1000;
    pad.rangeMax[3] = 1000;   // Rx: no travel
    pad.rangeMin[1] = INT_MIN;
    pad.rangeMax[1] = INT_MAX;  // Y: the widest range
    int id = headless::AttachPad(pad);
    host::PadReading reading = headless::IdleReading(id);
    reading.axis[0] = 50;
    reading.axis[1] = INT_MAX;
    reading.axis[3] = 5000;
    headless::SetPad(id, 1, reading);
    r.Frames(1, [&](int) {
        OvJoystickState s;
        ASSERT_TRUE(OvInput::GetJoystickState(0, &s));
        EXPECT_EQ(32767, s.x);
        EXPECT_EQ(65535, s.y);
        EXPECT_EQ(0, s.rx);
    });
}

// The detected count is the smallest of the attached pads, the driver's slots and 16; a slot count
// of 0 sets no limit, so 20 pads with 0 slots still give 16.
struct EnumCase {
    int attached;
    unsigned slots;  // what the joystick driver reports
    int detected;
};

class PadEnumeration : public ::testing::TestWithParam<EnumCase> {};

TEST_P(PadEnumeration, StopsAtTheDriversCountAndNeverBeyondSixteen) {
    const EnumCase& c = GetParam();
    PadRun r;
    for (int i = 0; i < c.attached; ++i) headless::AttachPad(headless::GamePad());
    headless::SetJoystickSlots(c.slots);
    r.Frames(1, [&](int) {
        // Runs past both ends, so a negative number and those beyond the sixteenth pad are asked
        // for too.
        for (int p = -1; p <= 17; ++p) {
            OvJoystickState s;
            // The filler shows that the call writes the state even when it returns false. An
            // absent pad leaves all zeroes, hat included, while a present idle pad has its hat at
            // -1.
            std::memset(&s, 0x55, sizeof s);
            EXPECT_EQ(p >= 0 && p < c.detected, OvInput::GetJoystickState(p, &s)) << p;
            EXPECT_EQ(0, s.x);
            EXPECT_EQ(p >= 0 && p < c.detected ? -1 : 0, s.pov[0]) << p;
        }
    });
    EXPECT_TRUE(r.started);
    EXPECT_NE(std::string::npos, r.log.find(Detection(c.detected))) << r.log;
}

INSTANTIATE_TEST_SUITE_P(Limits, PadEnumeration,
                         ::testing::Values(EnumCase{0, 16, 0}, EnumCase{3, 16, 3}, EnumCase{4, 2, 2},
                                           EnumCase{20, 16, 16}, EnumCase{20, 30, 16}, EnumCase{20, 0, 16},
                                           EnumCase{3, 0, 3}, EnumCase{1, 1, 1}));

struct DropCase {
    const char* site;     // failed for pad 1 of three
    const char* failure;  // its boot-log text, or empty
};

class PadDropped : public ::testing::TestWithParam<DropCase> {};

// Pad 1 fails after its device was created: it reads as absent, yet pad 2 is not moved down to
// number 1 and the log still counts 3.
TEST_P(PadDropped, KeepsItsNumberAndIsStillCounted) {
    const DropCase& c = GetParam();
    PadRun r;
    for (int i = 0; i < 3; ++i) {
        int id = headless::AttachPad(headless::GamePad());
        host::PadReading push = headless::IdleReading(id);
        push.axis[0] = 65535;
        push.button[2] = 0x80;
        // From frame 0 on, so the pushed values are there at the first check.
        headless::SetPad(id, 0, push);
    }
    // Set before Frames, because the failing steps belong to the set-up inside Initialize.
    headless::FailAt(c.site);
    r.Frames(2, [&](int) {
        for (int p = 0; p < 3; ++p) {
            OvJoystickState s;
            bool present = OvInput::GetJoystickState(p, &s);
            EXPECT_EQ(p != 1, present) << p;
            EXPECT_EQ(p != 1 ? 65535 : 0, s.x) << p;
            EXPECT_EQ(p != 1 ? 1 : 0, s.button[2]) << p;
        }
    });
    EXPECT_TRUE(r.started);
    EXPECT_NE(std::string::npos, r.log.find(std::string("Initialize Joystick... ") + c.failure + Counted(3)))
        << r.log;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PadDropped,
    ::testing::Values(DropCase{"Pad1.SetDataFormat", "Failed [ Set Data Format ]\n"},
                      DropCase{"Pad1.SetCooperativeLevel", "Failed [ Set Cooperative Level ]\n"},
                      DropCase{"Pad1.EnumObjects", "Failed [ Enum Objects ]\n"},
                      // A range that cannot be read drops the pad without a text.
                      DropCase{"Pad1.GetProperty", ""}),
    [](const ::testing::TestParamInfo<DropCase>& info) {
        // Test names may hold only letters, digits and underscores, so "Pad1.EnumObjects" becomes
        // "Pad1_EnumObjects".
        std::string name = info.param.site;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

// Unlike a pad dropped in a later step, a device that cannot be created stops the search: pad 2 is
// attached but never taken up, and the log counts 1. The null state pointer asks only whether the
// pad is present.
TEST(Pads, FailedCreationEndsTheEnumerationWithoutCounting) {
    PadRun r;
    for (int i = 0; i < 3; ++i) headless::AttachPad(headless::GamePad());
    headless::FailAt("Pad1.CreateDevice");
    r.Frames(1, [&](int) {
        EXPECT_TRUE(OvInput::GetJoystickState(0, nullptr));
        EXPECT_FALSE(OvInput::GetJoystickState(1, nullptr));
        EXPECT_FALSE(OvInput::GetJoystickState(2, nullptr));
    });
    EXPECT_NE(std::string::npos, r.log.find(Detection(1)));
}

// The second read fails, which is frame 2. The pad stays present and recovers by itself in frame
// 3. The hat is pushed to 0 degrees, and the failed frame also gives 0, not the centred -1.
TEST(Pads, FailedReadIsOneFrameOfZeroes) {
    PadRun r;
    int id = headless::AttachPad(headless::GamePad());
    host::PadReading push = headless::IdleReading(id);
    push.axis[1] = 65535;
    push.pov[0] = 0;
    headless::SetPad(id, 0, push);
    headless::FailAt("Pad0.GetDeviceState", 2);
    std::vector<int> y, pov;
    r.Frames(4, [&](int) {
        OvJoystickState s;
        EXPECT_TRUE(OvInput::GetJoystickState(0, &s));
        y.push_back(s.y);
        pov.push_back(s.pov[0]);
    });
    EXPECT_EQ((std::vector<int>{65535, 0, 65535, 65535}), y);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), pov);
}

// Gone from frame 3 on, the pad still answers true under number 1; only its values fall to zero,
// so the held button goes from 1 to 0.
TEST(Pads, UnpluggedPadKeepsItsNumberAndReadsZero) {
    PadRun r;
    headless::AttachPad(headless::GamePad());
    int id = headless::AttachPad(headless::GamePad());
    host::PadReading push = headless::IdleReading(id);
    push.button[5] = 0x80;
    headless::SetPad(id, 0, push);
    headless::UnplugPad(id, 3);
    std::vector<int> button;
    r.Frames(4, [&](int) {
        OvJoystickState s;
        EXPECT_TRUE(OvInput::GetJoystickState(1, &s));
        button.push_back(s.button[5]);
    });
    EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), button);
}

// The push set for frame 2 must show in frame 2 itself. Three frames need at least three polls;
// extra ones are allowed.
TEST(Pads, PolledPadIsPolledBeforeEachRead) {
    PadRun r;
    host::PadDescription pad = headless::GamePad();
    pad.polled = true;
    int id = headless::AttachPad(pad);
    host::PadReading push = headless::IdleReading(id);
    push.axis[0] = 0;
    headless::SetPad(id, 2, push);
    std::vector<int> x;
    r.Frames(3, [&](int) {
        OvJoystickState s;
        OvInput::GetJoystickState(0, &s);
        x.push_back(s.x);
    });
    EXPECT_EQ((std::vector<int>{0, -65533, -65533}), x);
    EXPECT_GE(headless::FaultChecks("Pad0.Poll"), 3);
}

// The loss scheduled at 1 shows in the second reading and the gain scheduled at 2 in the third.
// The button is held throughout, so the 0 comes from the lost focus alone.
TEST(Pads, FocusLossReadsZeroUntilThePadIsAcquiredAgain) {
    PadRun r;
    int id = headless::AttachPad(headless::GamePad());
    host::PadReading push = headless::IdleReading(id);
    push.button[0] = 0x80;
    headless::SetPad(id, 0, push);
    headless::ScheduleEvent(1, headless::SimpleEvent(host::EventType::FocusLost));
    headless::ScheduleEvent(2, headless::SimpleEvent(host::EventType::FocusGained));
    std::vector<int> button;
    r.Frames(3, [&](int) {
        OvJoystickState s;
        OvInput::GetJoystickState(0, &s);
        button.push_back(s.button[0]);
    });
    EXPECT_EQ((std::vector<int>{1, 0, 1}), button);
}

// Uses the harness directly, since PadRun would call Initialize before the first check. Update
// must do no harm without a started input, and the hat's 0 instead of -1 shows a cleared state
// rather than an idle pad.
TEST(Pads, NoPadsBeforeStartUpOrAfterShutDown) {
    harness::Run run;
    headless::AttachPad(headless::GamePad());
    run.Start([&] {
        OvJoystickState s;
        OvInput::Update();
        EXPECT_FALSE(OvInput::GetJoystickState(0, &s));
        EXPECT_EQ(0, s.pov[0]);
        ASSERT_TRUE(OvInput::Initialize());
        OvInput::Update();
        EXPECT_TRUE(OvInput::GetJoystickState(0, &s));
        OvInput::Finalize();
        OvInput::Update();
        EXPECT_FALSE(OvInput::GetJoystickState(0, &s));
        EXPECT_EQ(0, s.pov[0]);
    });
}

}  // namespace
