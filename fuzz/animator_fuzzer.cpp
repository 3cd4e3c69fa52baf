// Animator controller files: parsed as the library parses them, and a controller that is
// accepted drives an Animator for a few frames with its parameters toggled, so a state machine
// that loads but cannot run (a transition loop, a bad index) shows up too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    auto controller =
        pb::AnimatorController::parse({reinterpret_cast<const char*>(data), size}, "Fuzz.json", errors);
    if (!controller) return 0;
    pb::Engine engine;
    engine.log().setEcho(false);
    pb::GameObject& go = engine.createObject("Animated");
    auto& animator = go.addComponent<pb::Animator>();
    animator.setController(controller);
    for (int frame = 0; frame < 8; ++frame) {
        for (const auto& p : controller->parameters()) {
            switch (p.type) {
                case pb::AnimatorParameterType::Bool: animator.setBool(p.name, frame % 2 == 0); break;
                case pb::AnimatorParameterType::Int: animator.setInteger(p.name, frame - 4); break;
                case pb::AnimatorParameterType::Float: animator.setFloat(p.name, 0.5f * frame - 1); break;
                case pb::AnimatorParameterType::Trigger: animator.setTrigger(p.name); break;
            }
        }
        engine.frame(frame < 4 ? 1.f / 60.f : 0.5f);
    }
    return 0;
}
