// Key scripts read into what each frame holds.
#include <gtest/gtest.h>

#include "platform/dinput8/dinput8.h"
#include "tools/replay/KeyScript.h"

using replay::FrameInput;
using replay::KeyScript;
using replay::ParseKeyScript;

// Parses one script and checks frames with keys, with pad input and with neither, showing that
// lines naming the same frame are merged and that usesPad is set only when a script has pad
// entries.
TEST(KeyScript, LinesOfOneFrameAddUpAndUnnamedFramesHoldNothing) {
    KeyScript s = ParseKeyScript(
        "# comment\n"
        "30 DIK_RIGHT\n"
        "\n"
        "31 DIK_UP DIK_LEFT   # two keys\n"
        "31 DIK_UP pad 0 button 2 pad 0 button 31\n"
        "40 pad 0 axis X 65535 pad 0 axis Ry 0 DIK_Z\n",
        "keys");
    EXPECT_TRUE(s.usesPad);
    EXPECT_EQ(std::vector<int>{DIK_RIGHT}, s.At(30).keys);
    EXPECT_FALSE(s.At(30).UsesPad());
    FrameInput f31 = s.At(31);
    EXPECT_EQ((std::vector<int>{DIK_UP, DIK_LEFT}), f31.keys);  // sorted by code, once each
    // Button n sets bit n, so 2 and 31 together give 0x80000004.
    EXPECT_EQ((1u << 2) | (1u << 31), f31.padButtons);
    FrameInput f40 = s.At(40);
    EXPECT_EQ(std::vector<int>{DIK_Z}, f40.keys);
    EXPECT_EQ(65535, f40.padAxis[0]);
    EXPECT_EQ(-1, f40.padAxis[1]);  // Y at rest
    // An axis set to 0 stays distinct from the -1 of an unset one.
    EXPECT_EQ(0, f40.padAxis[4]);
    for (int frame : {1, 29, 32, 41}) EXPECT_TRUE(s.At(frame) == FrameInput()) << frame;
    EXPECT_FALSE(ParseKeyScript("1 DIK_A\n", "keys").usesPad);
}
