/*
 * Checks when a dog counts as howling after Howl() is called, and that switching the object off
 * ends the howl at once.
 */
#include <gtest/gtest.h>

#include "game/combat/player/attack_trigger_c.h"
#include "test_world.h"

namespace pb::game {
namespace {

TEST(HowlWindow, OpensAQuarterSecondAfterTheHowlForHalfASecond) {
    pb::test::TestWorld w;
    auto& attack = *w.make<AttackTriggerC>("Dog").getComponent<AttackTriggerC>();
    w.frames(1);
    attack.Howl();
    struct Sample {
        float at;
        bool howling;
    };
    float now = 0;
    // The samples lie 0.05 s either side of the two edges, at 0.25 s and 0.75 s.
    for (const Sample& s :
         {Sample{0.2f, false}, Sample{0.3f, true}, Sample{0.7f, true}, Sample{0.8f, false}}) {
        // Sample times count from the howl, so the step is the gap since the last one, such as 0.4
        // s from 0.3 to 0.7.
        w.seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(attack.isHowling, s.howling) << s.at;
    }
}

TEST(HowlWindow, DeactivatingTheDogClosesAnOpenWindow) {
    pb::test::TestWorld w;
    GameObject& dog = w.make<AttackTriggerC>("Dog");
    auto* attack = dog.getComponent<AttackTriggerC>();
    w.frames(1);
    attack->Howl();
    w.seconds(0.4f);
    ASSERT_TRUE(attack->isHowling);
    dog.setActive(false);
    EXPECT_FALSE(attack->isHowling);
    dog.setActive(true);
    w.seconds(1);
    EXPECT_FALSE(attack->isHowling);
}

}  // namespace
}  // namespace pb::game
