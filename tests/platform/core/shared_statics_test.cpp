/*
 * Checks that registered resets restore a static value, both when called directly and when a test
 * world is made and destroyed. The counter gets a different non-zero value before each step, so
 * each zero proves a reset of its own.
 */
#include "platform/core/shared_statics.h"

#include <gtest/gtest.h>

#include "test_world.h"

namespace pb {
namespace {

int sharedCounter = 0;
const bool counterReset = registerStaticReset([] { sharedCounter = 0; });

TEST(SharedStatics, EveryRegisteredResetRunsAndATestWorldStartsAndEndsWithThem) {
    ASSERT_TRUE(counterReset);
    sharedCounter = 5;
    resetSharedStatics();
    EXPECT_EQ(sharedCounter, 0);
    sharedCounter = 3;
    {
        test::TestWorld w;
        EXPECT_EQ(sharedCounter, 0) << "a world starts from the program's start values";
        sharedCounter = 9;
    }
    EXPECT_EQ(sharedCounter, 0) << "and leaves none of its own behind";
}

}  // namespace
}  // namespace pb
