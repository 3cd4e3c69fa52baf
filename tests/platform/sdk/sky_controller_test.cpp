/*
 * Checks a sky clock that holds the time of day as a fraction from 0 up to but not including 1:
 * how it wraps, advances and is saved. On a frame the controller first writes its current time to
 * the preference store, if the engine has one, and then adds the frame's share of the day. The
 * stored value is therefore one step behind, and the tests count on that order.
 */
#include "platform/sdk/sky_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/storage/database.h"
#include "platform/storage/full_disk.h"
#include "platform/storage/pref_store.h"
#include "test_world.h"

namespace pb {
namespace {

using test::TestWorld;

TEST(SkyController, SetSkyTimeWrapsIntoOneDay) {
    TestWorld world;
    SkyController& sky = world.make("Sky").addComponent<SkyController>();
    // -1e-9 is the hard one: adding 1 to it rounds to 1.0 in a float, which lies outside the day,
    // so it has to end as 0. Values that are not finite become 0 too.
    for (auto [in, out] : {std::pair{0.3f, 0.3f},
                           {1.25f, 0.25f},
                           {-0.25f, 0.75f},
                           {1.f, 0.f},
                           {3.f, 0.f},
                           {-1e-9f, 0.f},
                           {NAN, 0.f},
                           {INFINITY, 0.f}}) {
        sky.setSkyTime(in);
        EXPECT_NEAR(sky.skyTime, out, 1e-6f) << in;
        EXPECT_LT(sky.skyTime, 1.f) << in;
    }
}

class SkyWithPrefs : public ::testing::Test {
  protected:
    // The body runs after the members below are built, so the store exists when it is registered.
    SkyWithPrefs() { world.engine.setService(&prefs); }
    TestWorld world;
    Database db{world.dataDir.path() / "save.db", world.log()};
    PrefStore prefs{db};
};

TEST_F(SkyWithPrefs, StoresTheTimeTheFrameStartedWithThenAdvances) {
    SkyController& sky = world.make("Sky").addComponent<SkyController>();
    sky.dayLengthSeconds = 10;
    sky.setSkyTime(0.2f);
    world.frames(1);
    EXPECT_FLOAT_EQ(prefs.getFloat(SkyController::kPrefKey, -1), 0.2f);
    const float afterOne = 0.2f + TestWorld::kFrame / 10;
    EXPECT_NEAR(sky.skyTime, afterOne, 1e-6f);
    world.frames(1);
    EXPECT_FLOAT_EQ(prefs.getFloat(SkyController::kPrefKey, -1), sky.skyTime - TestWorld::kFrame / 10);
}

TEST_F(SkyWithPrefs, AdvancesWrapAtMidnightAndStopWhenPausedOrTimeStops) {
    SkyController& sky = world.make("Sky").addComponent<SkyController>();
    sky.dayLengthSeconds = 1;
    sky.setSkyTime(0.99f);
    world.frames(1);
    // The day is one second long, so a frame adds kFrame itself; 0.99 plus that passes 1, and the
    // whole day comes off.
    EXPECT_NEAR(sky.skyTime, 0.99f + TestWorld::kFrame - 1, 1e-5f);

    sky.paused = true;
    const float held = sky.skyTime;
    world.frames(3);
    EXPECT_FLOAT_EQ(sky.skyTime, held);
    EXPECT_FLOAT_EQ(prefs.getFloat(SkyController::kPrefKey, -1), held) << "still stored while paused";

    sky.paused = false;
    world.engine.time().timeScale = 0;
    world.frames(3);
    EXPECT_FLOAT_EQ(sky.skyTime, held);
}

TEST(SkyController, RunsWithoutAPrefStore) {
    TestWorld world;
    SkyController& sky = world.make("Sky").addComponent<SkyController>();
    sky.dayLengthSeconds = 60;
    world.seconds(1);
    EXPECT_NEAR(sky.skyTime, 1.f / 60, 1e-4f);
}

TEST(SkyOnAFullDisk, FailingToStoreEveryFrameIsSaidOnceAndAgainWhenSavingWorks) {
    TestWorld world;
    // Room of -1 lets writes through and 0 refuses them.
    test::FullDisk disk(-1);
    Database db(world.dataDir.path() / "prefs.db", world.log());
    PrefStore prefs(db);
    world.engine.setService(&prefs);
    SkyController& sky = world.make("Sky").addComponent<SkyController>();
    sky.dayLengthSeconds = 10;
    world.frames(1);
    disk.setRoom(0);
    world.frames(120);
    auto errors = [&] {
        int n = 0;
        for (const auto& e : world.log().entries()) n += e.level == LogLevel::Error;
        return n;
    };
    // Each of the 120 frames tries a write and fails, yet only one error may be logged.
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(world.log().contains("could not save value 'DayNightTime'"));
    EXPECT_GE(disk.refused(), 120);
    disk.setRoom(-1);
    const float stored = sky.skyTime;
    world.frames(1);
    EXPECT_FLOAT_EQ(prefs.getFloat(SkyController::kPrefKey, -1), stored);
    EXPECT_TRUE(world.log().contains("saving works again; 120 writes were not saved meanwhile"));
    // The message that saving works again is not an error, so the count stays at 1.
    EXPECT_EQ(errors(), 1);
}

}  // namespace
}  // namespace pb
