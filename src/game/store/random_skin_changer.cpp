/*
 * Picks one index into Skins at start, keeps it in x and puts that material on each renderer that
 * is set, leaving everything as it was when either list is empty.
 */
#include "game/store/random_skin_changer.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void RandomSkinChanger::Start() {
    if (Skins.empty() || BodyRenderer.empty()) return;
    x = engine().random().range(0, static_cast<int>(Skins.size()));
    for (auto& r : BodyRenderer)
        if (r) r->material = Skins[static_cast<size_t>(x)];
}

static const bool registered =
    registerComponent<RandomSkinChanger>("RandomSkinChanger", [](TypeBuilder<RandomSkinChanger>& t) {
        t.field("BodyRenderer", &RandomSkinChanger::BodyRenderer).field("Skins", &RandomSkinChanger::Skins);
    });

}  // namespace pb::game
