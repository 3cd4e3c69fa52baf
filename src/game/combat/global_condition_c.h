#pragma once
// The game's shared condition flags and event counters, and a component that acts once a counter
// reaches its value: creates, shows or removes an object and sends it a message.
//
// Contract:
// - The statics live for the whole program; nothing in the game resets them but the program's
//   start. resetSharedStatics (platform/core/shared_statics.h) puts them back to those values.
// - Start checks when checkFromStart, Update checks every frame when keepUpdate. A pass with
//   destroyWhenPass destroys the component's object at the end of the frame.
// - `targetObject` is the scene object that Enable and Delete act on; Spawn creates
//   `targetTemplate` when set, else a copy of `targetObject`, so one field need not be both.
// - An eventId outside the counters never passes instead of reading past them.
// - Once it has passed with destroyWhenPass it checks no more: its object lives to the end of the
//   frame, and Start and Update of one frame would otherwise act twice.
#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

enum class EvAction { Spawn = 0, Enable = 1, Delete = 2, None = 3 };

class GlobalConditionC : public Component {
  public:
    static constexpr int kEventVars = 20;
    static inline std::array<int, kEventVars> eventVar{};
    static inline bool freezeAll = false;
    static inline bool freezePlayer = false;
    static inline bool interacting = false;
    static inline int playerId = 0;

    int eventId = 1;
    int conditionValue = 1;
    Ref<GameObject> targetObject;
    TemplateRef targetTemplate;
    EvAction eventAction = EvAction::Spawn;
    std::string sendMsgTo;
    bool keepUpdate = false;
    bool checkFromStart = true;
    bool destroyWhenPass = true;

    void Start() override;
    void Update() override;
    // Returns whether the condition passed (and acted).
    bool CheckCondition();

  private:
    void act();
    void message(GameObject& to);

    bool gone_ = false;
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::EvAction> {
    static constexpr std::pair<game::EvAction, const char*> values[] = {{game::EvAction::Spawn, "Spawn"},
                                                                        {game::EvAction::Enable, "Enable"},
                                                                        {game::EvAction::Delete, "Delete"},
                                                                        {game::EvAction::None, "None"}};
};
}  // namespace pb
