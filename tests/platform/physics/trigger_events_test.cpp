/*
 * Records which trigger and collision hooks run, on which object and in what order, as colliders
 * meet, stay together and part. Probe components write a line for each hook into the fixture's
 * journal through a global pointer, and take() hands over the lines since the last call, so each
 * expectation covers just the steps before it. The order is part of what is tested: pairs come in
 * the order their colliders were created, and within a pair the older object hears first. Stage
 * makes changes from Update, and other tests make them between steps or inside a handler.
 */
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_world.h"

namespace pb {
namespace {

using test::Journal;
using test::PhysicsTestWorld;

// Points at the running test's journal from SetUp to TearDown. Components use it without a null
// check, so their hooks may log only between those two calls.
Journal* gJournal = nullptr;

// Writes "<object>.<hook>(<other object>)" for every trigger and collision hook.
struct Probe : Component {
    void note(const char* hook, const Collider& other) {
        gJournal->add(gameObject().name() + "." + hook + "(" + other.gameObject().name() + ")");
    }
    void OnTriggerEnter(Collider& c) override { note("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { note("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { note("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { note("CollisionEnter", *c.collider); }
    void OnCollisionStay(const Collision& c) override { note("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { note("CollisionExit", *c.collider); }
};

// Runs an action once from Update, where game code changes the world.
struct Stage : Component {
    std::function<void()> action;
    void Update() override {
        // The action is cleared before it is called, so it runs on the first Update after it was
        // set and not again.
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

class TriggerEvents : public ::testing::Test {
  protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
    // Empties the journal as it returns the lines; calling it without using the result discards
    // what was logged so far.
    std::vector<std::string> take() { return std::exchange(journal.lines, {}); }

    Journal journal;
    // Declared after the journal, so the world and its components are destroyed while the journal
    // still exists.
    PhysicsTestWorld w;
};

TEST_F(TriggerEvents, EnterStayExitReachBothObjectsInCreationOrder) {
    auto& zone = w.box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<Probe>();
    // The mover's edge is at x = -2.75 and the zone's at -1, so the first step has nothing to
    // report.
    auto& mover = w.body("mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, true).gameObject();
    mover.addComponent<Probe>();
    auto& second = mover.addComponent<Probe>();  // every live component hears it
    (void)second;
    w.steps(1);
    EXPECT_TRUE(take().empty());
    mover.transform().setPosition({0, 0, 0});
    // The first of these steps gives the enter and the second the stay. Likewise, after the move
    // back out, the first step gives the exit and the second gives nothing.
    w.steps(2);
    mover.transform().setPosition({-3, 0, 0});
    w.steps(2);
    // The mover carries two probes, so each of its lines appears twice, after the zone's single
    // line.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "zone.TriggerEnter(mover)",
                          "mover.TriggerEnter(zone)",
                          "mover.TriggerEnter(zone)",
                          "zone.TriggerStay(mover)",
                          "mover.TriggerStay(zone)",
                          "mover.TriggerStay(zone)",
                          "zone.TriggerExit(mover)",
                          "mover.TriggerExit(zone)",
                          "mover.TriggerExit(zone)",
                      }));
}

TEST_F(TriggerEvents, PairsAreDeliveredByCreationOfTheirColliders) {
    // The three start far apart, so no pair exists until both moves below are made, and then both
    // pairs begin in one step.
    auto& a = w.box("a", {10, 0, 0}, {1, 1, 1}, true);
    auto& b = w.box("b", {-10, 0, 0}, {1, 1, 1}, true);
    auto& mover = w.body("mover", {0, 30, 0}, {0.5f, 0.5f, 0.5f}, true).gameObject();
    for (GameObject* go : {&a, &b, &mover}) go->addComponent<Probe>();
    w.steps(1);
    // b's pair begins in the same step as a's, and a was created first.
    mover.transform().setPosition({-10, 0, 0});
    a.transform().setPosition({-10, 0, 0});
    w.steps(1);
    // The zones a and b now overlap too, but neither has a body, so no line pairs them with each
    // other.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.TriggerEnter(mover)", "mover.TriggerEnter(a)",
                                                "b.TriggerEnter(mover)", "mover.TriggerEnter(b)"}));
}

// The ways a collider can leave an overlap without moving out of it.
struct LeaveCase {
    const char* name;
    // Called from Update, after the frame's physics step, with the two objects already
    // overlapping.
    void (*leave)(GameObject& zone, GameObject& mover);
    // An object that was deactivated or destroyed hears no exit itself, so those cases list only
    // the zone's line.
    std::vector<std::string> expected;
};

// Each case runs in its own fixture, so an ignored pair or layer does not reach the next one.
class LeavingTheWorld : public TriggerEvents, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheWorld, EndsThePairWithExits) {
    auto& zone = w.box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.addComponent<Probe>();
    auto& mover = w.body("mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true).gameObject();
    mover.addComponent<Probe>();
    w.steps(2);
    // Two probes with an enter and a stay each make four lines, which proves the overlap was
    // running before it is ended.
    ASSERT_EQ(take().size(), 4u);
    // The lambda captures locals by reference, which holds because it runs inside the steps call
    // below, before this test returns.
    w.world.make<Stage>("stage").getComponent<Stage>()->action = [&] {
        take();  // the stays of this frame's step
        GetParam().leave(zone, mover);
    };
    // The first step still reports stays, which the action throws away before it ends the overlap.
    // The exits must then arrive by the end of the second step, once each.
    w.steps(2);
    EXPECT_EQ(take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingTheWorld,
    ::testing::Values(LeaveCase{"ZoneColliderDisabled",
                                [](GameObject& zone, GameObject&) {
                                    zone.getComponent<BoxCollider>()->setEnabled(false);
                                },
                                {"zone.TriggerExit(mover)", "mover.TriggerExit(zone)"}},
                      LeaveCase{"MoverColliderDisabled",
                                [](GameObject&, GameObject& mover) {
                                    mover.getComponent<BoxCollider>()->setEnabled(false);
                                },
                                {"zone.TriggerExit(mover)", "mover.TriggerExit(zone)"}},
                      LeaveCase{"MoverDeactivated",
                                [](GameObject&, GameObject& mover) { mover.setActive(false); },
                                {"zone.TriggerExit(mover)"}},
                      LeaveCase{"MoverDestroyed",
                                [](GameObject&, GameObject& mover) { mover.engine().destroy(mover); },
                                {"zone.TriggerExit(mover)"}},
                      LeaveCase{"ZoneColliderDestroyed",
                                [](GameObject& zone, GameObject&) {
                                    zone.engine().destroy(*zone.getComponent<BoxCollider>());
                                },
                                {"zone.TriggerExit(mover)", "mover.TriggerExit(zone)"}},
                      LeaveCase{"PairIgnored",
                                [](GameObject& zone, GameObject& mover) {
                                    zone.engine().service<PhysicsWorld>()->ignoreCollision(
                                        *zone.getComponent<Collider>(), *mover.getComponent<Collider>());
                                },
                                {"zone.TriggerExit(mover)", "mover.TriggerExit(zone)"}},
                      LeaveCase{"LayersIgnored",
                                [](GameObject& zone, GameObject& mover) {
                                    // The zone stays on layer 0, so moving the mover to 8 and
                                    // ignoring 0 with 8 separates just these two.
                                    mover.setLayer(8);
                                    zone.engine().service<PhysicsWorld>()->ignoreLayerCollision(0, 8);
                                },
                                {"zone.TriggerExit(mover)", "mover.TriggerExit(zone)"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TriggerEvents, OnlyMovingCollidersSetOffTriggers) {
    // Static against static never reports, trigger or not; a body or a controller does.
    auto& zone = w.box("zone", {0, 0, 0}, {4, 4, 4}, true);
    zone.addComponent<Probe>();
    // The wall and otherZone both lie inside the zone, which spans -2 to 2 on each axis, so the
    // silence below is not for want of overlap.
    w.box("wall", {-1.5f, -1.5f, -1.5f}, {0.5f, 0.5f, 0.5f}).addComponent<Probe>();
    w.box("otherZone", {1.2f, 0, 0}, {1, 1, 1}, true).addComponent<Probe>();
    w.steps(2);
    EXPECT_TRUE(take().empty());

    // This box spans y from 0.1 to 1.1 and so overlaps otherZone, which ends at 0.5, as well as
    // the big zone.
    auto& kinematicZone = w.body("kinematicZone", {1.2f, 0.6f, 0}, {1, 1, 1}, true).gameObject();
    kinematicZone.getComponent<BoxCollider>()->setTrigger(true);
    kinematicZone.addComponent<Probe>();
    w.controller("dog", {0, -1.5f, -1}).gameObject().addComponent<Probe>();
    w.steps(1);
    // Pairs are sorted by their older collider and then by the younger: both of zone's pairs come
    // before otherZone's, although the dog was created last.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "zone.TriggerEnter(kinematicZone)",
                          "kinematicZone.TriggerEnter(zone)",
                          "zone.TriggerEnter(dog)",
                          "dog.TriggerEnter(zone)",
                          "otherZone.TriggerEnter(kinematicZone)",
                          "kinematicZone.TriggerEnter(otherZone)",
                      }));
}

TEST_F(TriggerEvents, HandlersMayDisableAndDestroyCollidersWhileEventsRun) {
    struct Disabler : Component {
        void OnTriggerEnter(Collider& other) override {
            gJournal->add(gameObject().name() + " disables " + other.gameObject().name());
            other.setEnabled(false);
        }
    };
    struct Destroyer : Component {
        void OnTriggerEnter(Collider& other) override {
            gJournal->add(gameObject().name() + " destroys " + other.gameObject().name());
            engine().destroyImmediate(other.gameObject());
        }
    };
    auto& zone = w.box("zone", {0, 0, 0}, {4, 4, 4}, true);
    // Added before the Probe on the same object, so its "disables" line comes ahead of that
    // object's TriggerEnter line. The pit is set up the same way.
    zone.addComponent<Disabler>();
    zone.addComponent<Probe>();
    auto& pit = w.box("pit", {0, 0, 0}, {4, 4, 4}, true);
    pit.addComponent<Destroyer>();
    pit.addComponent<Probe>();
    // Both bodies start inside both zones, so four pairs are due in the first step. The zone is
    // older than the pit and disables each body first, which is why the pit has no lines in the
    // first list.
    auto& a = w.body("a", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true).gameObject();
    a.addComponent<Probe>();
    auto& b = w.body("b", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true).gameObject();
    b.addComponent<Probe>();
    w.steps(2);
    // The enter that disabled a collider still reaches both objects, then its exits follow; a
    // destroyed object hears nothing more, and its pairs end for the others.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "zone disables a",
                          "zone.TriggerEnter(a)",
                          "a.TriggerEnter(zone)",
                          "zone.TriggerExit(a)",
                          "a.TriggerExit(zone)",
                          "zone disables b",
                          "zone.TriggerEnter(b)",
                          "b.TriggerEnter(zone)",
                          "zone.TriggerExit(b)",
                          "b.TriggerExit(zone)",
                      }));
    // Here a is only disabled; the pit's Destroyer has not been given it yet.
    EXPECT_EQ(w.engine().find("a"), &a);
    // With the zone off and b still disabled, the pit and a are the one pair left to begin. The
    // take() drops any lines the switching itself may have logged.
    a.getComponent<BoxCollider>()->setEnabled(true);
    zone.getComponent<BoxCollider>()->setEnabled(false);
    take();
    w.steps(1);
    // The Destroyer runs before the pit's Probe, so a is gone by the time the Probe's enter is due
    // and no TriggerEnter line appears. The exit still arrives and can still name the destroyed
    // object.
    EXPECT_EQ(take(), (std::vector<std::string>{"pit destroys a", "pit.TriggerExit(a)"}));
    EXPECT_EQ(w.engine().find("a"), nullptr);
}

TEST_F(TriggerEvents, SwitchingTheTriggerFlagAtRunTime) {
    // A box body resting on a solid plate: the plate turns into a trigger, the box falls into it;
    // the plate turns solid again and the box collides with it instead.
    auto& plate = w.box("plate", {0, 0, 0}, {4, 1, 4});
    plate.addComponent<Probe>();
    Rigidbody& crate = w.body("crate", {0, 1.2f, 0}, {1, 1, 1});
    crate.gameObject().addComponent<Probe>();
    // The plate's top is at 0.5, so the crate rests at 1.0. It falls the 0.2 gap in about 10 steps
    // and spends the rest in contact, which makes a stay the last line.
    w.steps(40);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
    auto seen = take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "plate.CollisionEnter(crate)");
    EXPECT_EQ(seen.back(), "crate.CollisionStay(plate)");

    // The change ends the old kind of pair before the new one starts, all within one step: both
    // collision exits, then both trigger enters.
    plate.getComponent<Collider>()->setTrigger(true);
    w.steps(1);
    seen = take();
    EXPECT_EQ(seen, (std::vector<std::string>{"plate.CollisionExit(crate)", "crate.CollisionExit(plate)",
                                              "plate.TriggerEnter(crate)", "crate.TriggerEnter(plate)"}));
    // Eleven steps of free fall from 1.0 cover about 0.26, which brings the crate to roughly 0.74.
    w.steps(10);
    EXPECT_LT(crate.transform().position().y, 0.9f) << "a trigger holds nothing up";

    take();
    // Clears the speed gained while falling through the plate, so that the second landing starts
    // from rest like the first. At 1.2 the crate is clear of the plate again.
    crate.setVelocity({});
    crate.transform().setPosition({0, 1.2f, 0});
    plate.getComponent<Collider>()->setTrigger(false);
    w.steps(40);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
    seen = take();
    ASSERT_GE(seen.size(), 4u);
    // Entries 1 and 3 are the crate's halves of the same two events.
    EXPECT_EQ(seen[0], "plate.TriggerExit(crate)");
    EXPECT_EQ(seen[2], "plate.CollisionEnter(crate)");
}

TEST_F(TriggerEvents, CollisionCarriesTheContactAsEachSideSeesIt) {
    struct Recorder : Component {
        std::vector<Collision> seen;
        // Stores a copy, so the contacts can be examined after the steps have finished.
        void OnCollisionEnter(const Collision& c) override { seen.push_back(c); }
    };
    auto& floor = w.box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorSide = floor.addComponent<Recorder>();
    Rigidbody& ball = w.body("ball", {0, 2, 0}, {1, 1, 1});
    auto& ballSide = ball.gameObject().addComponent<Recorder>();
    w.steps(60);
    // The ball lands after about 28 steps and stays in contact for the rest, yet each side must
    // get just one enter.
    ASSERT_EQ(ballSide.seen.size(), 1u);
    ASSERT_EQ(floorSide.seen.size(), 1u);
    const Collision& onBall = ballSide.seen[0];
    EXPECT_EQ(onBall.collider, floor.getComponent<Collider>());
    EXPECT_EQ(onBall.thisCollider, ball.gameObject().getComponent<Collider>());
    // The field describes the other side's body, and the floor has none. In the floor's own record
    // it is the ball.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    ASSERT_FALSE(onBall.contacts.empty());
    for (auto& c : onBall.contacts) {
        EXPECT_NEAR(c.normal.y, 1.f, 1e-3f) << "from the floor towards the ball";
        EXPECT_NEAR(c.point.y, 0.f, 0.05f);
    }
    // A fall of 1.5 ends at roughly 5.5 units per second, far beyond this limit.
    EXPECT_LT(onBall.relativeVelocity.y, -1.f) << "the ball was falling onto the floor";
    const Collision& onFloor = floorSide.seen[0];
    EXPECT_EQ(onFloor.rigidbody, &ball);
    ASSERT_FALSE(onFloor.contacts.empty());
    // The same contact seen from the other side: the normal points towards whoever receives the
    // event, so it is turned round here.
    EXPECT_NEAR(onFloor.contacts[0].normal.y, -1.f, 1e-3f);
}

}  // namespace
}  // namespace pb
