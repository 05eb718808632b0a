// The font slots: creation from the default or a given description,
// refilling, the slot count, lost and reset notifications, shut-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/Ov.h"
#include "framework/OvFont.h"
#include "tests/framework/graphics_support.h"

namespace {

using gfxtest::RunFramework;
using gfxtest::RunOptions;

// Matches whole recorded lines, so a longer entry that merely starts with the same text is not
// counted. Only calls made while recording is on can appear.
int Count(const std::string& line) {
    const auto& calls = headless::DeviceCalls();
    return (int)std::count(calls.begin(), calls.end(), line);
}

TEST(Font, DefaultAndGivenDescriptions) {
    RunFramework([] {
        OvFont::Create(0, nullptr);
        ASSERT_NE(nullptr, OvFont::GetFont(0));
        LOGFONTA d;
        // Filled with a non-zero pattern so that a field GetLogFont leaves unwritten shows up as
        // 0x55 instead of passing as zero.
        std::memset(&d, 0x55, sizeof d);
        ASSERT_EQ(D3D_OK, OvFont::GetFont(0)->GetLogFont(&d));
        EXPECT_EQ(12, d.lfHeight);
        EXPECT_EQ(0, d.lfWidth);
        EXPECT_EQ(0, d.lfEscapement);
        EXPECT_EQ(0, d.lfOrientation);
        EXPECT_EQ(700, d.lfWeight);
        // The fields are unsigned bytes, so their sum is zero only when each one is.
        EXPECT_EQ(0, d.lfItalic + d.lfUnderline + d.lfStrikeOut);
        EXPECT_EQ(128, d.lfCharSet);
        EXPECT_EQ(0, d.lfOutPrecision + d.lfClipPrecision + d.lfQuality + d.lfPitchAndFamily);
        EXPECT_STREQ("MS ゴシック", d.lfFaceName);
        // Starts at the terminator and checks the rest of the array, where leftover 0x55 bytes
        // would reveal a copy that stopped at the end of the name.
        for (size_t i = std::strlen(d.lfFaceName); i < sizeof d.lfFaceName; ++i) EXPECT_EQ(0, d.lfFaceName[i]);

        LOGFONTA given{};
        given.lfHeight = 20;
        given.lfWeight = 400;
        std::strcpy(given.lfFaceName, "Other");
        OvFont::Create(3, &given);
        LOGFONTA back{};
        OvFont::GetFont(3)->GetLogFont(&back);
        EXPECT_EQ(20, back.lfHeight);
        EXPECT_STREQ("Other", back.lfFaceName);
    });
}

TEST(Font, RefillingReleasesTheOldFontFirst) {
    RunFramework([] {
        OvFont::Create(1, nullptr);
        // Recording starts after the first creation, so the list compared below holds the refill
        // alone; its exact match fixes the order and rules out other recorded calls.
        headless::RecordDeviceCalls(true);
        OvFont::Create(1, nullptr);
        EXPECT_EQ((std::vector<std::string>{"Font.Release", "D3DXCreateFont"}), headless::DeviceCalls());
        EXPECT_NE(nullptr, OvFont::GetFont(1));
    });
}

// A failed creation leaves the slot empty, and nothing is reported.
TEST(Font, FailedCreationLeavesTheSlotEmpty) {
    RunFramework([] {
        OvFont::Create(2, nullptr);
        // The creation above has already passed this fault point, so the checks counted so far
        // plus one aim the failure at the next creation. As the slot was full, the null below also
        // shows that the old font is not kept.
        headless::FailAt("D3DXCreateFontIndirect", headless::FaultChecks("D3DXCreateFontIndirect") + 1);
        OvFont::Create(2, nullptr);
        EXPECT_EQ(nullptr, OvFont::GetFont(2));
    });
}

TEST(Font, SlotCount) {
    RunOptions o;
    o.init = [] {
        OvFont::SetSlotCount(4);
        OvFont::SetSlotCount(-1);  // refused: the count stays 4
    };
    RunFramework(
        [] {
            EXPECT_EQ(4u, OvFont::GetSlotCount());
            OvFont::SetSlotCount(8);  // too late: the table exists
            EXPECT_EQ(4u, OvFont::GetSlotCount());
            headless::RecordDeviceCalls(true);
            OvFont::Create(4, nullptr);  // one past the last slot
            EXPECT_EQ(0, Count("D3DXCreateFont"));
            // Slot 3 is the last of four. Its one recorded creation shows that the zero above came
            // from a refusal and not from a silent recorder, and it leaves a font that a stray
            // release could hit.
            OvFont::Create(3, nullptr);
            EXPECT_EQ(1, Count("D3DXCreateFont"));
            for (int slot : {-1, 4, 1000}) OvFont::Release(slot);
            EXPECT_EQ(0, Count("Font.Release"));
            EXPECT_EQ(nullptr, OvFont::GetFont(4));
            EXPECT_EQ(nullptr, OvFont::GetFont(-1));
        },
        o);
    // Puts the count back for later tests, after the run because a change is ignored while the
    // table exists.
    OvFont::SetSlotCount(32);
}

TEST(Font, NotReadyBeforeStartUp) {
    RunOptions o;
    o.startDirectX = false;
    RunFramework(
        [] {
            // Create, Release and OnLostDevice have no result to check here; they pass by
            // returning without a device.
            OvFont::Create(0, nullptr);
            OvFont::Release(0);
            OvFont::OnLostDevice();
            EXPECT_EQ(nullptr, OvFont::GetFont(0));
        },
        o);
}

// One font through a screen-mode change: one lost and one reset
// notification. With no font, shut-down releases nothing.
TEST(Font, NotificationsAndShutDown) {
    RunFramework([] {
        OvFont::Create(0, nullptr);
        headless::RecordDeviceCalls(true);
        Ov::ToggleScreenMode();
        EXPECT_EQ(1, Count("Font.OnLostDevice"));
        EXPECT_EQ(1, Count("Font.OnResetDevice"));
        Ov::ToggleScreenMode();
        // The record was not cleared between the toggles, so the total is 1 + 1 = 2.
        EXPECT_EQ(2, Count("Font.OnResetDevice"));
        OvFont::Release(0);
        // Drops the explicit release just recorded, so the count after the run covers shut-down
        // only.
        headless::DeviceCalls().clear();
    });
    EXPECT_EQ(0, Count("Font.Release"));
}

}  // namespace
