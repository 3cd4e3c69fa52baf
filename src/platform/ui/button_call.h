#pragma once
// A designer-bound call of an interface event (a button's onClick, a slider's onValueChanged):
// an operation by name on a target object, optionally on one component type only.
//
// invokeUiCalls runs every call in order from inside the caller's hook or input step. A call
// whose target is gone, whose component type is unknown or missing, or whose operation nobody
// has, logs a warning naming the event and the call index; the calls after it still run.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/value.h"

namespace pb {

class Engine;
class GameObject;

struct ButtonCall {
    Ref<GameObject> target;
    std::string component;  // registered component name; empty calls every component with `op`
    std::string op;
    Value argument;
};

// `eventName` names the event in warnings ("Canvas/Play.onClick"). When `replacement` is not
// empty it is passed instead of every call argument that the designer left empty.
void invokeUiCalls(Engine& engine, const std::vector<ButtonCall>& calls, const std::string& eventName,
                   const Value& replacement = {});

}  // namespace pb
