/*
 * Switches the motor's canControl from the vertical axis and a set of short forward rays. OnEnable
 * gathers the ray origins, Start fills in references left empty, and Update asks obstructed once
 * per frame and writes the answer into the motor.
 */
#include "game/combat/player/obstruction_detector.h"

#include <algorithm>

#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/player/character_motor_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace pb::game {

static const bool registered =
    registerComponent<ObstructionDetector>("ObstructionDetector", [](TypeBuilder<ObstructionDetector>& t) {
        t.field("obstructionDistance", &ObstructionDetector::obstructionDistance)
            .field("obstacleTags", &ObstructionDetector::obstacleTags)
            .field("Controller", &ObstructionDetector::Controller)
            .field("Attacker", &ObstructionDetector::Attacker);
    });

void ObstructionDetector::OnEnable() {
    // Clearing first keeps a second enable from listing the children twice. A child added later is
    // not used until the next enable.
    detectionPoints.clear();
    for (GameObject* child : transform().children()) detectionPoints.emplace_back(child);
}

void ObstructionDetector::Start() {
    if (!Controller)
        if (auto* motor = gameObject().getComponentInParent<CharacterMotorC>()) Controller = motor;
    if (!Attacker)
        if (auto* attack = gameObject().getComponentInParent<AttackTriggerC>()) Attacker = attack;
}

void ObstructionDetector::Update() {
    if (!Controller) return;
    const Input* input = engine().service<Input>();
    const float vertical = input ? input->getAxis("Vertical") : 0.f;
    // Leaving here keeps the last canControl, so a dog blocked at an obstacle stays blocked after
    // the stick is released, until it is pushed again.
    if (vertical == 0 || (Attacker && Attacker->isAttacking)) return;
    Controller->canControl = !obstructed(vertical);
}

bool ObstructionDetector::obstructed(float vertical) const {
    // Pulling back is never obstructed: at -1 this returns false, Update restores control and the
    // dog can back away.
    if (obstacleTags.empty() || vertical <= 0) return false;
    auto* physics = engine().service<PhysicsWorld>();
    if (!physics) return false;
    for (const Ref<GameObject>& point : detectionPoints) {
        if (!point) continue;
        const Transform& t = point->transform();
        auto hit = physics->raycast(t.position(), t.forward(), obstructionDistance);
        // Only the hit the ray returns is tested for its tag. One tagged hit from one point is
        // enough to block.
        if (hit && hit->collider &&
            std::find(obstacleTags.begin(), obstacleTags.end(), hit->collider->gameObject().tag()) !=
                obstacleTags.end())
            return true;
    }
    return false;
}

}  // namespace pb::game
