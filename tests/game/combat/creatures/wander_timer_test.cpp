/*
 * Tests the two timer forms that tell an animal when to move or stand: one reads the time left,
 * the other the time elapsed. The first test feeds the same numbers to both, the second runs a
 * count-down at several frame steps.
 */
#include "game/combat/creatures/wander_timer.h"

#include <gtest/gtest.h>

namespace pb::game {
namespace {

TEST(WanderTimer, EachFormAsksToMoveAfterStandingAndToStandAfterMoving) {
    struct Case {
        int state;
        float time;  // the count-down left, or the count-up elapsed
        WanderDue whenSpent, after;
    };
    // Count-up periods: 2 s standing, 3 s moving.
    const Case cases[] = {
        {0, 0.5f, WanderDue::Nothing, WanderDue::Nothing}, {0, 0, WanderDue::Move, WanderDue::Nothing},
        {0, -0.01f, WanderDue::Move, WanderDue::Nothing},  {0, 2, WanderDue::Nothing, WanderDue::Move},
        {1, 0, WanderDue::Stand, WanderDue::Nothing},      {1, 2.5f, WanderDue::Nothing, WanderDue::Nothing},
        {1, 3, WanderDue::Nothing, WanderDue::Stand},      {3, 0, WanderDue::Nothing, WanderDue::Nothing},
        {3, 9, WanderDue::Nothing, WanderDue::Nothing},
    };
    // Time 2 in state 0 shows the difference: as a count-down it has 2 s left and nothing is due,
    // as a count-up it has reached the 2 s stand and Move is due. State 3 never asks for anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " time " << c.time);
        EXPECT_EQ(dueWhenSpent(c.state, c.time), c.whenSpent);
        EXPECT_EQ(dueAfter(c.state, c.time, 2, 3), c.after);
    }
}

TEST(WanderTimer, ACountDownStopsOnceSpentAtAnyFrameStep) {
    for (float step : {0.02f, 1.f / 60.f, 0.3f}) {
        SCOPED_TRACE(step);
        float left = 2;
        int frames = 0;
        while (dueWhenSpent(0, left) == WanderDue::Nothing) {
            countDown(left, step);
            ++frames;
        }
        EXPECT_LE(left, 0);
        // The last step may overshoot zero, but by less than one step: with 0.3 the seventh frame
        // takes 2 to about -0.1.
        EXPECT_GT(left, -step - 1e-4f);
        EXPECT_GE(frames * step, 2 - 1e-3f);
        countDown(left, step);
        EXPECT_LE(left, 0) << "a spent count-down stays where it is";
        EXPECT_GT(left, -step - 1e-4f);
    }
}

}  // namespace
}  // namespace pb::game
