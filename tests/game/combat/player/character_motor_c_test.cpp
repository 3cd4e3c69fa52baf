/*
 * Exercises a character motor at two levels: the maths group calls its functions and slope curve
 * directly, while the other groups let a simulated world run and watch the dog. There, input goes
 * in through the stick or the button source, time advances with `frames`, `seconds`, `runUntil` or
 * single engine frames, and results are read from the motor's state, the dog's transform and the
 * messages the probe recorded. Tests that start from rest call `settle` before giving input, and
 * those comparing whole message lists clear the probe first. Loops over simulated cases build a
 * new world each time, so nothing carries over.
 */
#include "game/combat/player/character_motor_c.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/movement_world.h"

namespace pb::game {
namespace {

using test::MovementWorld;
using test::TestWorld;

// Moves its object steadily in each fixed step, as a lift or a turntable would.
class PlatformMover : public Component {
  public:
    // In world axes and units per second: it is added to the position unrotated, so a turning
    // platform still travels in a straight line.
    Vec3 velocity;
    float yawSpeed = 0;  // degrees per second
    void FixedUpdate() override {
        float dt = engine().time().deltaTime;
        Transform& t = transform();
        // The yaw step is multiplied on the left, which turns the object about the world's
        // vertical even if it is tilted. At 90 degrees per second a step of 0.02 s adds 1.8
        // degrees.
        t.setPositionAndRotation(t.position() + velocity * dt,
                                 Quat::angleAxis(yawSpeed * dt, Vec3::up()) * t.rotation());
    }
};

// Heading in degrees from +z towards +x, taken from the horizontal part of the forward vector, so
// pitching the object does not change it. The result lies between -180 and 180 and jumps at the
// ends: a turn from 170 to 190 reads as 170 to -170. Callers that subtract two headings must stay
// clear of that seam.
float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
    // Rounding can push the dot product of two nearly equal unit vectors just above 1, where acos
    // returns NaN; the clamp keeps it in range.
    return std::acos(std::clamp(dot(a.normalized(), b.normalized()), -1.f, 1.f)) * kRad2Deg;
}

// ---------------------------------------------------------------- maths on their own

TEST(CharacterMotorMaths, SpeedLimitIsAnEllipseOfTheForwardBackwardAndSidewaysLimits) {
    // The limit is the radius r at which (x/side)² + (z/front or back)² = 1, with the forward or
    // backward limit picked by the sign of z. For the forward diagonal that is 1 / sqrt(0.5/36 +
    // 0.5/144), about 7.59; for the backward one, with 4 in place of 12, about 4.71. A zero
    // direction has no radius and must give 0.
    TestWorld w;
    auto& motor = *w.make<CharacterMotorC>("Dog").getComponent<CharacterMotorC>();
    motor.movement.maxForwardSpeed = 12;
    motor.movement.maxBackwardsSpeed = 4;
    motor.movement.maxSidewaysSpeed = 6;
    const float d = std::sqrt(0.5f);
    struct Case {
        Vec3 direction;
        float limit;
    } cases[] = {
        {{0, 0, 1}, 12},
        {{0, 0, -1}, 4},
        {{1, 0, 0}, 6},
        {{-1, 0, 0}, 6},
        {{0, 0, 0.3f}, 12},  // the radius, whatever the length asked for
        {{d, 0, d}, 1.f / std::sqrt(0.5f / 36 + 0.5f / 144)},
        {{d, 0, -d}, 1.f / std::sqrt(0.5f / 36 + 0.5f / 16)},
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(motor.MaxSpeedInDirection(c.direction), c.limit, 1e-4f)
            << c.direction.x << "," << c.direction.z;

    // A zero limit narrows the ellipse to a line instead of making the speed NaN.
    motor.movement.maxSidewaysSpeed = 0;
    EXPECT_FLOAT_EQ(motor.MaxSpeedInDirection({0, 0, 1}), 12);
    // Any sideways part lies off that line, so a diagonal request yields 0 although forward alone
    // still yields 12.
    EXPECT_FLOAT_EQ(motor.MaxSpeedInDirection({d, 0, d}), 0);
    motor.movement.maxSidewaysSpeed = 6;
    motor.movement.maxBackwardsSpeed = 0;
    EXPECT_FLOAT_EQ(motor.MaxSpeedInDirection({0, 0, -1}), 0);
    // A pure sideways request has z = 0, so the zero backward limit must not affect it.
    EXPECT_FLOAT_EQ(motor.MaxSpeedInDirection({-1, 0, 0}), 6);
}

TEST(CharacterMotorMaths, SlopeCurveIsStraightBetweenKeysAndFlatBeyondThem) {
    // The default curve drops evenly from 1 at level to 0 at 90 degrees, so 72 degrees gives 1 -
    // 72/90 = 0.2. Downhill angles are negative and stay at 1.
    LinearCurve slope = CharacterMotorMovement{}.slopeSpeedMultiplier;
    struct Case {
        float angle, multiplier;
    } cases[] = {{-120, 1}, {-90, 1}, {-30, 1}, {0, 1}, {45, 0.5f}, {72, 0.2f}, {90, 0}, {135, 0}};
    for (const Case& c : cases) EXPECT_NEAR(slope.Evaluate(c.angle), c.multiplier, 1e-6f) << c.angle;

    EXPECT_FLOAT_EQ(LinearCurve{}.Evaluate(30), 1) << "no keys leave the speed alone";
    // At time 0 the first of the two keys wins, giving 1. Past it the second starts the next
    // segment: halfway from 3 to 5 is 4.
    LinearCurve step{{{0, 1}, {0, 3}, {10, 5}}};
    EXPECT_FLOAT_EQ(step.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(5), 4) << "two keys at one time make a step, not a division by zero";
}

TEST(CharacterMotorMaths, GroundVelocityFollowsTheSlopeAndKeepsItsLength) {
    const Vec3 slope = Quat::angleAxis(30, Vec3::right()) * Vec3::up();  // rises towards -z
    // Straight down the slope, straight up it, diagonally, and level across it.
    for (Vec3 v : {Vec3{0, 0, 5}, Vec3{0, 0, -5}, Vec3{3, 0, 4}, Vec3{2, 0, 0}}) {
        Vec3 along = CharacterMotorC::AdjustGroundVelocityToNormal(v, slope);
        // Merely projecting the 5 units along z onto a 30 degree slope would leave 5 · cos 30,
        // about 4.33, so the length has to be restored after the direction is bent.
        EXPECT_NEAR(along.length(), v.length(), 1e-4f);
        EXPECT_NEAR(dot(along, slope), 0, 1e-4f) << "on the ground plane";
        EXPECT_GT(dot(along, v), 0) << "still the same way";
    }
    EXPECT_EQ(CharacterMotorC::AdjustGroundVelocityToNormal({}, slope), Vec3{});
}

TEST(CharacterMotorMaths, OnTheGroundTheSlopeOfTheMovementScalesTheWantedSpeed) {
    TestWorld w;
    auto& motor = *w.make<CharacterMotorC>("Dog").getComponent<CharacterMotorC>();
    motor.inputMoveDirection = {0, 0, 1};
    struct Case {
        float climb;  // degrees of the current movement above the horizontal
        bool grounded;
        float speed;
    } cases[] = {{0, true, 6}, {30, true, 4}, {45, true, 3}, {-30, true, 6}, {30, false, 6}};
    for (const Case& c : cases) {
        motor.grounded = c.grounded;
        // A positive turn about the right axis tips +z downwards, so the climb is negated. With a
        // level limit of 6, a 30 degree climb leaves 6 · (1 - 30/90) = 4 and a 45 degree one 3.
        // Descending, or being off the ground, leaves the full 6.
        motor.movement.velocity = Quat::angleAxis(-c.climb, Vec3::right()) * Vec3{0, 0, 5};
        EXPECT_NEAR(motor.GetDesiredHorizontalVelocity().length(), c.speed, 1e-3f) << c.climb << c.grounded;
    }
}

TEST(CharacterMotorMaths, JumpTakesOffAtTheSpeedThatReachesTheBaseHeight) {
    TestWorld w;
    auto& motor = *w.make<CharacterMotorC>("Dog").getComponent<CharacterMotorC>();
    // Take-off speed is sqrt(2 · height · gravity), here with a gravity of 10.
    EXPECT_NEAR(motor.CalculateJumpVerticalSpeed(1), std::sqrt(20.f), 1e-5f);
    motor.movement.gravity = 40;
    EXPECT_NEAR(motor.CalculateJumpVerticalSpeed(2), std::sqrt(160.f), 1e-4f);
}

// ---------------------------------------------------------------- jumping

TEST(CharacterMotorJump, ButtonHeldJustBeforeLandingJumpsOnLanding) {
    // A first run without input finds the landing time. The runs below start identically, so the
    // press can be placed a chosen lead before that moment.
    double landing;
    {
        MovementWorld w({0, 3, 0});
        ASSERT_TRUE(w.runUntil([&] { return w.probe.count("OnLand") > 0; }));
        landing = w.probe.first("OnLand");
    }
    struct Case {
        double lead;
        bool jumps;
    } cases[] = {{0.15, true}, {0.25, false}};
    for (const Case& c : cases) {
        MovementWorld w({0, 3, 0});
        ASSERT_TRUE(w.runUntil([&] { return w.engine.time().time >= landing - c.lead; }));
        // The button stays down through the landing. A press 0.15 s early still counts as a jump,
        // while one 0.25 s early has gone stale even though the button is held.
        w.source.pressButton("Jump");
        w.seconds(0.5f);
        ASSERT_EQ(w.probe.first("OnLand"), landing) << "the press does not change the fall";
        EXPECT_EQ(w.probe.count("OnJump"), c.jumps ? 1 : 0) << c.lead;
        if (c.jumps) {
            EXPECT_NEAR(w.probe.first("OnJump"), landing, 0.05) << "at once on landing";
        }
    }
}

TEST(CharacterMotorJump, HoldingTheButtonLiftsForUpToExtraHeightOverTakeOffSpeed) {
    const float takeOff = std::sqrt(2 * 1 * 10.f);
    // While held, the dog rises at take-off speed instead of slowing, so 4.1 units of extra height
    // take 4.1 / 4.47 s. Holding longer gains nothing.
    const float liftTime = 4.1f / takeOff;  // about 0.92 s
    for (float hold : {0.f, 0.3f, 0.6f, 3.f}) {
        MovementWorld w;
        w.settle();
        const float ground = w.height();
        const double start = w.engine.time().time;
        if (hold == 0)
            w.source.tapButton("Jump");
        else
            w.source.pressButton("Jump");
        float apex = ground;
        double apexTime = start;
        while (w.engine.time().time < start + 3) {
            w.frames();
            if (w.engine.time().time >= start + hold) w.source.releaseButton("Jump");
            if (w.height() > apex) {
                apex = w.height();
                apexTime = w.engine.time().time;
            }
        }
        // After the lift comes an ordinary ballistic rise of 1 unit lasting takeOff / 10, about
        // 0.45 s. A hold of 0.3 s therefore peaks near 1 + 4.47 · 0.3 = 2.34 units after 0.75 s,
        // and a 3 s hold near 5.1 units.
        const float lifted = std::min(hold, liftTime);
        EXPECT_NEAR(apex - ground, 1 + takeOff * lifted, 0.25f) << "held " << hold;
        EXPECT_NEAR(apexTime - start, lifted + takeOff / 10, 0.08) << "held " << hold;
    }
}

TEST(CharacterMotorJump, UpwardSpeedEnteringTheAirIsCutToTheLimit) {
    struct Case {
        // The cut to 5 comes before gravity is applied: 12 becomes 5 and then 4.8 after a step of
        // 0.02 s, whereas 3 is under the limit and only loses the 0.2.
        float up, afterOneStep;
    } cases[] = {{12, 5 - 10 * 0.02f}, {3, 3 - 10 * 0.02f}};
    for (const Case& c : cases) {
        MovementWorld w;
        w.settle();
        w.probe.entries.clear();
        w.motor.SetVelocity({0, c.up, 0});
        EXPECT_FALSE(w.motor.IsGrounded());
        EXPECT_EQ(w.probe.messages(), std::vector<std::string>{"OnExternalVelocity"});
        const float before = w.height();
        w.engine.frame(w.engine.time().fixedDeltaTime);  // one motor step
        EXPECT_NEAR(w.motor.movement.velocity.y, c.afterOneStep, 1e-3f) << c.up;
        EXPECT_NEAR(w.height() - before, c.afterOneStep * 0.02f, 2e-3f) << c.up;
    }

    // A jump faster than the limit is cut in the step after take-off.
    MovementWorld w;
    // A height of 3 needs sqrt(2 · 3 · 10), about 7.75, which is well over the limit of 5. The
    // take-off itself keeps that speed, so `fastest` only starts sampling one step later.
    w.motor.jumping.baseHeight = 3;
    w.settle();
    w.source.pressButton("Jump");
    ASSERT_TRUE(w.runUntil([&] { return w.motor.IsJumping(); }));
    EXPECT_NEAR(w.motor.movement.velocity.y, std::sqrt(60.f), 0.05f);
    float fastest = 0;
    for (int i = 0; i < 60; ++i) {
        w.engine.frame(w.engine.time().fixedDeltaTime);  // one motor step each
        fastest = std::max(fastest, w.motor.movement.velocity.y);
    }
    EXPECT_LE(fastest, 5.f + 1e-4f);
}

TEST(CharacterMotorJump, CeilingEndsTheLift) {
    MovementWorld w;
    // The underside is at 3. Rising one unit at about 4.47 per second and falling back takes
    // roughly 0.7 s, well inside the bound below.
    w.box("Ceiling", {0, 3.5f, 0}, {4, 1, 4});  // a unit of head room
    w.settle();
    w.source.pressButton("Jump");
    ASSERT_TRUE(w.runUntil([&] { return w.motor.IsJumping(); }));
    const double start = w.engine.time().time;
    bool touched = false;
    ASSERT_TRUE(w.runUntil([&] {
        // Contact may last only a moment, so it is remembered across checks rather than read after
        // landing.
        touched = touched || w.motor.IsTouchingCeiling();
        return w.motor.IsGrounded();
    }));
    EXPECT_TRUE(touched);
    // The button is still down here; it is the motor's own flag that the ceiling must have
    // cleared, or the lift would resume.
    EXPECT_FALSE(w.motor.jumping.holdingJumpButton);
    EXPECT_LT(w.engine.time().time - start, 1.2) << "a held jump without a ceiling stays up over 2 s";
    EXPECT_EQ(w.probe.count("OnJump"), 1) << "the held button does not jump again";
}

// ---------------------------------------------------------------- messages

TEST(CharacterMotorMessages, JumpingAndWalkingOffALedgeTellTheDog) {
    using Messages = std::vector<std::string>;
    struct Case {
        bool walkOff, landingAnim;
        Messages expected;
    } cases[] = {
        {false, false, {"OnJump", "OnLand"}},
        {false, true, {"OnJump", "OnLand", "PlayLandingAnim"}},
        {true, false, {"OnFall", "OnLand"}},
        {true, true, {"OnFall", "OnLand", "PlayLandingAnim"}},
    };
    for (const Case& c : cases) {
        MovementWorld w({0, 1, 0});
        w.box("Ledge", {0, 0.5f, -2}, {4, 1, 6});  // top at 1, edge at z = 1
        w.motor.playerLandingAnim = c.landingAnim;
        w.settle();
        // Dropping whatever was recorded while settling matters because the whole list is compared
        // below, order included.
        w.probe.entries.clear();
        if (c.walkOff)
            w.stick(1);
        else
            w.source.tapButton("Jump");
        w.seconds(2);
        EXPECT_EQ(w.probe.messages(), c.expected) << c.walkOff << c.landingAnim;
        EXPECT_TRUE(w.motor.IsGrounded());
        EXPECT_FALSE(w.motor.IsJumping());
    }
}

// ---------------------------------------------------------------- ground

TEST(CharacterMotorGround, TooSteepGroundSlidesTheDogDownAndGentleGroundTiltsIt) {
    struct Case {
        float slope;
        bool slidingEnabled, slides;
    } cases[] = {{50, true, true}, {50, false, false}, {20, true, false}};
    for (const Case& c : cases) {
        const Quat tilt = Quat::angleAxis(c.slope, Vec3::right());
        const Vec3 normal = tilt * Vec3::up();  // leans towards +z, so downhill is +z
        const Vec3 centre{0, 10, 0};
        // Half the ramp's thickness along the normal reaches its surface, and the small lift above
        // that lets the dog drop onto it rather than start inside it.
        MovementWorld w(centre + normal * 0.5f + Vec3::up() * 0.05f);
        w.box("Ramp", centre, {20, 1, 20}, tilt);
        w.motor.sliding.enabled = c.slidingEnabled;
        ASSERT_TRUE(w.runUntil([&] { return w.controller.isGrounded(); }));
        const Vec3 start = w.position();
        bool sawSliding = false;
        // Sliding is sampled before each frame, so the moment of first contact counts too.
        for (int i = 0; i < 30; ++i, w.frames()) sawSliding = sawSliding || w.motor.IsSliding();
        const float downhill = w.position().z - start.z;
        EXPECT_EQ(sawSliding, c.slides) << c.slope << c.slidingEnabled;
        if (c.slides) {
            EXPECT_GT(downhill, 1.f) << "half a second of sliding";
        } else {
            EXPECT_NEAR(downhill, 0, 0.1f) << c.slope << c.slidingEnabled;
        }
        if (c.slope < 45) {
            // The tilt is judged only after this extra time, once the dog has had a chance to turn
            // to the ground.
            w.seconds(2);
            EXPECT_LT(angleBetween(w.dog.transform().up(), normal), 2.f) << "tilted to the ground";
            EXPECT_NEAR(yawOf(w.dog.transform()), 0, 1.f) << "tilting keeps the facing";
        }
    }
}

// ---------------------------------------------------------------- moving platforms

TEST(CharacterMotorPlatform, RidingCarriesAndTurnsTheDog) {
    struct Case {
        Vec3 velocity;
        float yawSpeed;
    } cases[] = {{{2, 0, 0}, 0}, {{0, 0, 1.5f}, 0}, {{}, 90}};
    for (const Case& c : cases) {
        MovementWorld w({0, 1, 0});
        GameObject& platform = w.box("Platform", {0, 0.75f, 0}, {6, 0.5f, 6});  // top at 1
        // The mover is added only once the dog is standing, so the platform is still while it
        // settles.
        w.settle();
        auto& mover = platform.addComponent<PlatformMover>();
        mover.velocity = c.velocity;
        mover.yawSpeed = c.yawSpeed;
        w.frames();
        // Both starting points are taken after the first moving frame, which keeps the onset of
        // the motion out of the comparison.
        const Vec3 dogStart = w.position(), platformStart = platform.transform().position();
        const float yawStart = yawOf(w.dog.transform()), platformYaw = yawOf(platform.transform());
        w.seconds(1);
        Vec3 carried = w.position() - dogStart, moved = platform.transform().position() - platformStart;
        EXPECT_NEAR(carried.x, moved.x, 0.1f);
        EXPECT_NEAR(carried.z, moved.z, 0.1f);
        // The turn is about 90 degrees from a heading near 0, so neither yaw crosses the seam at
        // 180. The dog stands on the axis, so the turning case should barely shift it.
        EXPECT_NEAR(yawOf(w.dog.transform()) - yawStart, yawOf(platform.transform()) - platformYaw, 2.f);
        EXPECT_TRUE(w.motor.IsGrounded());
    }
}

TEST(CharacterMotorPlatform, TransferKeepsThePlatformsVelocityInTheAir) {
    struct Case {
        MovementTransferOnJump transfer;
        float airSpeed;
    } cases[] = {{MovementTransferOnJump::PermaTransfer, 2}, {MovementTransferOnJump::None, 0}};
    for (const Case& c : cases) {
        MovementWorld w({0, 1, 0});
        GameObject& platform = w.box("Platform", {0, 0.75f, 0}, {6, 0.5f, 6});
        w.motor.movingPlatform.movementTransfer = c.transfer;
        w.settle();
        platform.addComponent<PlatformMover>().velocity = {2, 0, 0};
        w.seconds(0.5f);
        w.source.tapButton("Jump");
        ASSERT_TRUE(w.runUntil([&] { return w.motor.IsJumping(); }));
        // A few frames pass after take-off before measuring. With 0.3 s more the dog is still
        // airborne, as an unlifted jump lasts about 0.9 s.
        w.frames(3);
        const float x = w.position().x;
        w.seconds(0.3f);
        ASSERT_FALSE(w.motor.IsGrounded());
        EXPECT_NEAR((w.position().x - x) / 0.3f, c.airSpeed, 0.3f) << static_cast<int>(c.transfer);
        // Stepping singly stops at the first grounded step, before later steps could brake the
        // speed and hide a wrong value at landing. The platform drifts about 1.8 units during the
        // flight, less than its half width of 3, so a dog that stayed behind still lands on it.
        for (int i = 0; i < 200 && !w.motor.IsGrounded(); ++i) w.engine.frame(w.engine.time().fixedDeltaTime);
        ASSERT_TRUE(w.motor.IsGrounded());
        EXPECT_NEAR(w.motor.movement.velocity.x, 0, 0.1f) << "landing takes back what the take-off gained";
    }
}

// ---------------------------------------------------------------- control and time

TEST(CharacterMotorControl, WithoutControlTheStickAndTheButtonDoNothing) {
    MovementWorld w;
    w.settle();
    w.motor.SetControllable(false);
    const Vec3 start = w.position();
    w.stick(1);
    w.source.pressButton("Jump");
    w.seconds(1);
    EXPECT_LT(distance(w.position(), start), 0.02f);
    EXPECT_EQ(w.probe.count("OnJump"), 0);
    EXPECT_TRUE(w.motor.IsGrounded());

    // Losing control in the air keeps the momentum rather than braking.
    MovementWorld air;
    air.settle();
    air.stick(1);
    air.seconds(1);
    air.source.tapButton("Jump");
    ASSERT_TRUE(air.runUntil([&] { return air.motor.IsJumping(); }));
    // The stick stays pushed, but from here the motor may neither follow it nor treat it as a
    // request to stop.
    air.motor.SetControllable(false);
    air.seconds(0.2f);
    ASSERT_FALSE(air.motor.IsGrounded());
    EXPECT_NEAR(air.horizontalSpeed(), 6, 0.1f);
}

TEST(CharacterMotorControl, NothingMovesWhileTimeStandsStill) {
    for (bool fixed : {true, false}) {
        MovementWorld w;
        // Both ways of driving the motor are covered, from the fixed step and from the ordinary
        // frame.
        w.motor.useFixedUpdate = fixed;
        w.settle();
        w.stick(1);
        w.seconds(0.3f);
        w.engine.time().timeScale = 0;
        const Vec3 held = w.position();
        w.frames(20);
        // The comparison is exact: even a tiny drift over the 20 frozen frames fails.
        EXPECT_EQ(w.position(), held) << fixed;
        w.engine.time().timeScale = 1;
        w.frames(20);
        // A division by a zero time step would leave NaN or infinity in the position, and that
        // would persist after time resumes.
        EXPECT_TRUE(std::isfinite(w.position().z)) << fixed;
        EXPECT_GT(w.position().z, held.z) << "walks on afterwards";
    }
}

}  // namespace
}  // namespace pb::game

namespace pb::game {
namespace {

// Walking off a flat ledge the dog keeps its speed and leaves as from a clean edge, with the
// one step of gravity it had on the ground; the rounded foot rolling over the corner must not
// tilt it down the corner's normal.
TEST(CharacterMotorGround, WalkingOffAFlatLedgeKeepsTheSpeedAndLeavesLevel) {
    for (float step : {0.02f, 1.f / 60}) {
        MovementWorld w({0, 5, 0});
        w.step = step;
        w.engine.time().fixedDeltaTime = step;       // one motor step a frame
        w.box("Ledge", {0, 4.5f, -10}, {4, 1, 22});  // top at 5, edge at z = 1
        w.settle();
        // Moving back to z = -9 gives a run-up of 7 units before the speed is sampled at z = -2,
        // still 3 units short of the edge.
        w.dog.transform().setPosition({0, w.height(), -9});
        w.probe.entries.clear();
        w.stick(1);
        ASSERT_TRUE(w.runUntil([&] { return w.position().z > -2; }));
        const float speed = w.horizontalSpeed();
        const float level = w.height();
        ASSERT_GT(speed, 1.f);
        ASSERT_TRUE(w.motor.IsGrounded());
        // The run ends as soon as the ground is lost, so the values below describe the moment of
        // leaving and not a later point of the fall.
        ASSERT_TRUE(w.runUntil([&] { return !w.motor.IsGrounded(); }));
        EXPECT_EQ(w.probe.messages(), std::vector<std::string>{"OnFall"});
        SCOPED_TRACE(testing::Message() << "step " << step);
        EXPECT_NEAR(w.horizontalSpeed(), speed, speed * 0.005f);
        // One step of gravity is 0.2 for a step of 0.02 s and about 0.167 for 1/60 s. Following
        // the corner's normal would add downward speed and break this.
        EXPECT_NEAR(w.motor.movement.velocity.y, -w.motor.movement.gravity * step, 1e-3f);
        EXPECT_NEAR(w.height(), level, 0.01f) << "level with where it walked, not lifted";
    }
}

}  // namespace
}  // namespace pb::game
