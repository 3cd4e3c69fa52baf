/*
 * Casts an animal's listed skills, by index on request or at random on a timer, by handing them to
 * its AI, which decides whether the cast goes ahead.
 */
#include "game/combat/creatures/monster_skill_c.h"

#include "game/combat/creatures/ai_set_c.h"
#include "platform/core/engine.h"

namespace pb::game {

static const bool skillRegistered = registerStruct<MonsterSkill>([](StructBuilder<MonsterSkill>& s) {
    s.field("skillPrefab", &MonsterSkill::skillPrefab)
        .field("castTime", &MonsterSkill::castTime)
        .field("delay", &MonsterSkill::delay)
        .field("animation", &MonsterSkill::animation)
        .field("minDistance", &MonsterSkill::minDistance)
        .field("maxDistance", &MonsterSkill::maxDistance);
});

static const bool registered =
    registerComponent<MonsterSkillC>("MonsterSkillC", [](TypeBuilder<MonsterSkillC>& t) {
        t.field("ai", &MonsterSkillC::ai)
            .field("skills", &MonsterSkillC::skills)
            .field("castInterval", &MonsterSkillC::castInterval)
            .op("UseSkill", &MonsterSkillC::UseSkill);
    });

void MonsterSkillC::Start() {
    if (!ai) ai = gameObject().getComponent<AIsetC>();
}

void MonsterSkillC::Update() {
    if (castInterval <= 0 || skills.empty()) return;
    const Time& time = engine().time();
    wait += time.deltaTime;
    if (!time.reached(wait, castInterval)) return;
    // The timer restarts even without a target, so one found later may wait up to a whole
    // interval. The random range leaves out its upper end: three skills give 0 to 2.
    wait = 0;
    if (ai && ai->followTarget) UseSkill(engine().random().range(0, static_cast<int>(skills.size())));
}

void MonsterSkillC::UseSkill(int index) {
    if (!ai || index < 0 || static_cast<size_t>(index) >= skills.size()) return;
    const MonsterSkill& s = skills[static_cast<size_t>(index)];
    // ActivateSkill takes the template and the animation name by value, so a running cast does not
    // depend on the list.
    ai->ActivateSkill(s.skillPrefab, s.castTime, s.delay, s.animation, s.minDistance, s.maxDistance);
}

}  // namespace pb::game
