/*
 * Ties chosen legacy clips to an upper body transform once at start, looking the model up through
 * StatusC when none is assigned.
 */
#include "game/combat/player/upper_body_animation_mix_c.h"

#include "game/combat/status_c.h"
#include "platform/animation/legacy_animation.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered = registerComponent<UpperBodyAnimationMixC>(
    "UpperBodyAnimationMixC", [](TypeBuilder<UpperBodyAnimationMixC>& t) {
        t.field("mainModel", &UpperBodyAnimationMixC::mainModel)
            .field("upperBody", &UpperBodyAnimationMixC::upperBody)
            .field("animationFile", &UpperBodyAnimationMixC::animationFile);
    });

void UpperBodyAnimationMixC::Start() {
    if (!mainModel)
        if (auto* stat = gameObject().getComponent<StatusC>()) mainModel = stat->mainModel;
    if (!mainModel || !upperBody) return;
    auto* legacy = mainModel->getComponent<LegacyAnimation>();
    if (!legacy) return;
    for (const std::string& clip : animationFile) {
        // An empty name ends the list instead of being skipped: with "bite", "", "bark" only bite
        // gets the mixing transform.
        if (clip.empty()) break;
        legacy->addMixingTransform(clip, *upperBody);
    }
}

}  // namespace pb::game
