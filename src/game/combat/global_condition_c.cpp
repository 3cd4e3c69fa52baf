/*
 * Lets an object wait until a shared event counter reaches a value and then act on a target. Start
 * and Update both lead into CheckCondition, which compares the counter, runs act and, with
 * destroyWhenPass, marks the component as gone and destroys its object. The counters and freeze
 * flags are static, so every instance and other classes see the same values.
 */
#include "game/combat/global_condition_c.h"

#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

// A static added to the class needs a line here too, or its value outlives a reset.
static const bool statics = registerStaticReset([] {
    GlobalConditionC::eventVar.fill(0);
    GlobalConditionC::freezeAll = false;
    GlobalConditionC::freezePlayer = false;
    GlobalConditionC::interacting = false;
    GlobalConditionC::playerId = 0;
});

static const bool registered =
    registerComponent<GlobalConditionC>("GlobalConditionC", [](TypeBuilder<GlobalConditionC>& t) {
        t.field("eventId", &GlobalConditionC::eventId)
            .field("conditionValue", &GlobalConditionC::conditionValue)
            .field("targetObject", &GlobalConditionC::targetObject)
            .field("targetTemplate", &GlobalConditionC::targetTemplate)
            .field("eventAction", &GlobalConditionC::eventAction)
            .field("sendMsgTo", &GlobalConditionC::sendMsgTo)
            .field("keepUpdate", &GlobalConditionC::keepUpdate)
            .field("checkFromStart", &GlobalConditionC::checkFromStart)
            .field("destroyWhenPass", &GlobalConditionC::destroyWhenPass)
            .op("CheckCondition", &GlobalConditionC::CheckCondition);
    });

void GlobalConditionC::Start() {
    if (checkFromStart) CheckCondition();
}

void GlobalConditionC::Update() {
    if (keepUpdate) CheckCondition();
}

bool GlobalConditionC::CheckCondition() {
    // The range test must come before the array access; with 20 counters, ids 0 to 19 are valid.
    if (gone_ || eventId < 0 || eventId >= kEventVars) return false;
    // Reaching the value is enough: with conditionValue 3, counts of 3 and 4 pass and 2 does not.
    if (eventVar[static_cast<size_t>(eventId)] < conditionValue) return false;
    act();
    if (destroyWhenPass) {
        gone_ = true;
        engine().destroy(gameObject());
    }
    return true;
}

void GlobalConditionC::act() {
    switch (eventAction) {
        case EvAction::Spawn: {
            GameObject* made = nullptr;
            if (targetTemplate) {
                if (auto* loader = engine().service<SceneLoader>())
                    made =
                        loader->instantiate(targetTemplate, transform().position(), transform().rotation());
            } else if (targetObject) {
                made = &engine().instantiate(*targetObject, transform().position(), transform().rotation());
            }
            // Stays null when there is no loader or nothing to create, and then no message goes
            // out.
            if (made) message(*made);
            break;
        }
        case EvAction::Enable:
            if (targetObject) {
                targetObject->setActive(true);
                message(*targetObject);
            }
            break;
        case EvAction::Delete:
            // The one action that sends no message, as its target is on its way out.
            if (targetObject) engine().destroy(*targetObject);
            break;
        case EvAction::None:
            if (targetObject) message(*targetObject);
            break;
    }
}

void GlobalConditionC::message(GameObject& to) {
    if (!sendMsgTo.empty()) sendMessage(to, sendMsgTo);
}

}  // namespace pb::game
