#include "game/mechanics/herding_animal.h"

#include "platform/core/type_builder.h"

namespace pb::game {
static const bool registered =
    registerComponent<HerdingAnimal>("HerdingAnimal", [](TypeBuilder<HerdingAnimal>& t) {
        t.field("TargetPoint", &HerdingAnimal::TargetPoint)
            .field("MoveToTarget", &HerdingAnimal::MoveToTarget);
    });
}  // namespace pb::game
