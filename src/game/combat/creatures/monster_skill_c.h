#pragma once
// The skill list of an enemy animal and the scene-bindable way to use it: each skill names its
// attack template, its timing, its animation and the target distances it is used at, and goes
// through the animal's AIsetC::ActivateSkill, which refuses it while the animal is busy, silenced
// or frozen, or the target is out of its distances.
//
// Contract:
// - Start takes the AIsetC of its own object when `ai` is empty.
// - UseSkill (op, argument: index) tries that skill; an index outside the list does nothing.
// - With castInterval > 0, Update tries a random skill every castInterval seconds of scaled time
//   while the AI has a target; with 0 (the default) skills are used only when asked.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class AIsetC;

struct MonsterSkill {
    TemplateRef skillPrefab;
    float castTime = 0.5f;
    float delay = 1;
    std::string animation;
    float minDistance = 0;
    float maxDistance = 10;
};

class MonsterSkillC : public Component {
  public:
    Ref<AIsetC> ai;
    std::vector<MonsterSkill> skills;
    float castInterval = 0;
    double wait = 0;  // run-time: seconds since the last try

    void Start() override;
    void Update() override;
    void UseSkill(int index);
};

}  // namespace pb::game
