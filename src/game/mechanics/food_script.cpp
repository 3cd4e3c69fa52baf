#include "game/mechanics/food_script.h"

#include "game/quests/saved_keys.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/storage/pref_store.h"

namespace pb::game {

static const bool registered = registerComponent<FoodScript>("FoodScript");

void FoodScript::Start() {
    Eat = gameObject().getComponent<LegacyAnimation>();
}

void FoodScript::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    const PrefStore* p = engine().service<PrefStore>();
    if (p && p->getInt(keys::currentQuest, 0) != 0) return;
    // The timeline line lets a headless run see the food stir, which it otherwise only shows as a pose.
    if (Eat && Eat->play(kClip)) engine().log().event("food stirs: " + gameObject().name());
}

}  // namespace pb::game
