// Runs a piece of a test in a fresh start of the test program, so that the
// whole game (its program-lifetime state and the framework's) starts from
// its start values whatever ran before in this process. Code of the test
// before the piece runs again in the fresh start. The piece's failures are
// shown, and the test fails unless the piece ends with none.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace gametest {

// In the fresh start: prints the failures so far to the error output, which
// the test shows, and ends the program with 1 if there were any, else 0.
[[noreturn]] inline void EndFreshProcess() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    int failures = 0;
    if (info) {
        const ::testing::TestResult* result = info->result();
        for (int i = 0; i < result->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result->GetTestPartResult(i);
            if (!part.failed()) continue;
            ++failures;
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
        }
    }
    std::fflush(stderr);
    std::exit(failures ? 1 : 0);
}

}  // namespace gametest

#define IN_FRESH_PROCESS(...)                                               \
    do {                                                                    \
        auto freshProcessBody = [&]() { __VA_ARGS__; };                     \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                     \
        EXPECT_EXIT(                                                        \
            {                                                               \
                freshProcessBody();                                         \
                ::gametest::EndFreshProcess();                              \
            },                                                              \
            ::testing::ExitedWithCode(0), "");                              \
    } while (0)
