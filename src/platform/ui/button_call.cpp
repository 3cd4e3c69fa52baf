#include "platform/ui/button_call.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerStruct<ButtonCall>([](StructBuilder<ButtonCall>& s) {
    s.field("target", &ButtonCall::target)
        .field("component", &ButtonCall::component)
        .field("op", &ButtonCall::op)
        .field("argument", &ButtonCall::argument);
});

namespace {

// True when the call reached at least one receiver; warns otherwise.
bool invokeOne(Engine& engine, const ButtonCall& call, const std::string& where, const Value& arg) {
    GameObject* target = call.target.get();
    if (!target) {
        engine.log().warning(where + ": target is gone");
        return false;
    }
    if (call.component.empty()) {
        if (engine.sendMessage(*target, call.op, arg)) return true;
        engine.log().warning(where + ": no component of " + target->transform().path() + " has operation \"" +
                             call.op + "\"");
        return false;
    }
    const TypeInfo* type = TypeRegistry::global().find(call.component);
    if (!type) {
        engine.log().warning(where + ": unknown component type \"" + call.component + "\"");
        return false;
    }
    Component* c = target->getComponent(*type);
    if (!c) {
        engine.log().warning(where + ": " + target->transform().path() + " has no " + call.component);
        return false;
    }
    // The concrete type, so an operation inherited from or added by a derived type is found.
    const OperationInfo* op = c->type().operation(call.op);
    if (!op) {
        engine.log().warning(where + ": " + call.component + " has no operation \"" + call.op + "\"");
        return false;
    }
    op->call(*c, arg);
    return true;
}

}  // namespace

void invokeUiCalls(Engine& engine, const std::vector<ButtonCall>& calls, const std::string& eventName,
                   const Value& replacement) {
    // A copy: a handler may rewire or destroy the widget that owns the list.
    const std::vector<ButtonCall> snapshot = calls;
    const bool replace = !std::holds_alternative<std::monostate>(replacement);
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const ButtonCall& call = snapshot[i];
        const bool empty = std::holds_alternative<std::monostate>(call.argument);
        invokeOne(engine, call, eventName + "[" + std::to_string(i) + "]",
                  replace && empty ? replacement : call.argument);
    }
}

}  // namespace pb
