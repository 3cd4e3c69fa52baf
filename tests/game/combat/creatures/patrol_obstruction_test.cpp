/*
 * Checks when the obstruction detector changes the motor's canControl as the dog pushes towards a
 * wall. ObstructionWorld sets up the dog, one detection point and a wall at a chosen distance; the
 * table then varies input, distance, tag and attack. A first frame lets the components start,
 * after which the inputs are set and a single further frame gives the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/player/obstruction_detector.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "test_world.h"

namespace pb::game {
namespace {

// The dog facing +z with the detector's single point at chest height; a wall ahead.
struct ObstructionWorld : pb::test::TestWorld {
    ScriptedInputSource source;
    // Input keeps a pointer to the source, so the source is declared first and outlives it.
    Input input{engine, &source};
    PhysicsWorld physics{engine};
    GameObject& dog = engine.createObject("Dog");
    CharacterMotorC* motor = nullptr;
    AttackTriggerC* attack = nullptr;
    ObstructionDetector* detector = nullptr;

    ObstructionWorld(float wallAhead, const std::string& wallTag, std::vector<std::string> tags) {
        dog.setTag("Player");
        dog.addComponent<CharacterController>().center = {0, 1, 0};
        motor = &dog.addComponent<CharacterMotorC>();
        // There is no floor in this world, and with gravity on the dog would sink away from the
        // height of the wall.
        motor->freezeGravity = true;
        attack = &dog.addComponent<AttackTriggerC>();
        GameObject& holder = engine.createObject("Obstruction", &dog.transform());
        engine.createObject("Point", &holder.transform()).transform().setLocalPosition({0, 1, 0.6f});
        detector = &holder.addComponent<ObstructionDetector>();
        detector->obstacleTags = std::move(tags);
        GameObject& wall = engine.createObject("Wall");
        wall.setTag(wallTag);
        // The wall is 0.5 deep, so adding half of that puts its near face exactly wallAhead beyond
        // the detection point at z 0.6.
        wall.transform().setPosition({0, 1, 0.6f + wallAhead + 0.25f});
        wall.addComponent<BoxCollider>().size = {4, 2, 0.5f};
    }
};

TEST(PatrolObstruction, PushingForwardIntoATaggedObstacleTakesTheMotorsControl) {
    struct Case {
        const char* what;
        float vertical;
        float wallAhead;
        const char* wallTag;
        std::vector<std::string> tags;
        bool attacking;
        // Where the detector should act, this is the opposite of the expected result, so a
        // detector that does nothing fails the case. Where it should leave control alone, the two
        // are equal.
        bool startControl;
        bool control;
    };
    const Case cases[] = {
        {"forward into a wall", 1, 0.5f, "Wall", {"Fence", "Wall"}, false, true, false},
        {"backing away", -1, 0.5f, "Wall", {"Wall"}, false, false, true},
        {"wall out of reach", 1, 1.5f, "Wall", {"Wall"}, false, false, true},
        {"untagged obstacle", 1, 0.5f, "Untagged", {"Wall"}, false, false, true},
        {"no tags configured", 1, 0.5f, "Wall", {}, false, false, true},
        {"no input leaves it alone", 0, 0.5f, "Wall", {"Wall"}, false, false, false},
        {"immobile attack leaves it alone", 1, 0.5f, "Wall", {"Wall"}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObstructionWorld w(c.wallAhead, c.wallTag, c.tags);
        w.frames(1);
        // Set after the first frame, so nothing done at start-up can overwrite the case's starting
        // value.
        w.motor->canControl = c.startControl;
        w.attack->isAttacking = c.attacking;
        w.source.setAxis("Vertical", c.vertical);
        w.frames(1);
        EXPECT_EQ(w.motor->canControl, c.control);
        EXPECT_EQ(w.detector->detectionPoints.size(), 1u);
    }
}

}  // namespace
}  // namespace pb::game
