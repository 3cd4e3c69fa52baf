#pragma once
// An animator controller built in code with the flags and triggers the creature components set,
// so a test can read them back with getBool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"

namespace pb::game::test {

inline std::shared_ptr<const AnimatorController> creatureFlags() {
    static const char* text = R"({
        "parameters": [{"name": "run", "type": "bool"}, {"name": "walk", "type": "bool"},
                       {"name": "idle", "type": "bool"}, {"name": "Idle", "type": "bool"},
                       {"name": "fly", "type": "bool"}, {"name": "Dead", "type": "trigger"},
                       {"name": "Hit", "type": "trigger"}, {"name": "inMouth", "type": "trigger"}],
        "states": [{"name": "Idle", "length": 1, "loop": true}], "defaultState": "Idle"})";
    std::vector<std::string> errors;
    auto c = AnimatorController::parse(text, "creature", errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
    return c;
}

inline Animator& withFlags(GameObject& go) {
    auto& a = go.addComponent<Animator>();
    a.setController(creatureFlags());
    return a;
}

}  // namespace pb::game::test
