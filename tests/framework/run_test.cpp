/*
 * Runs the framework once with host and hooks reset, expecting status 0.
 */
#include <gtest/gtest.h>

#include "framework/Ov.h"
#include "platform/headless.h"
#include "tests/framework/test_hooks.h"

TEST(Run, Smoke) {
    headless::Reset();
    testhooks::ResetHooks();
    EXPECT_EQ(0, Ov::Run(nullptr, 0, nullptr, SW_SHOWDEFAULT));
}
