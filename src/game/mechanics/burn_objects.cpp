#include "game/mechanics/burn_objects.h"

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"

namespace pb::game {

void burnObjects::OnTriggerEnter(Collider& other) {
    GameObject& target = other.gameObject();
    // A burnable collider is a trigger until it burns; made solid it still enters this trigger
    // (a solid collider meets a trigger on a body), so being a trigger is what marks it unburnt.
    if (target.tag() != "CanBurn" || !other.isTrigger) return;
    other.setTrigger(false);
    engine().log().event(target.name() + " set on fire");
    if (!firePrefab) return;
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!loader) return;
    BuildResult r = loader->buildTemplate(firePrefab.name, nullptr, gameObject().sceneId());
    if (!r.ok()) {
        for (auto& e : r.errors) engine().log().error(e);
        return;
    }
    GameObject* fire = r.roots.front();
    // The fire keeps the rotation its template was made with.
    fire->transform().setPosition(target.transform().position());
    engine().goLive({fire});
    fire->setActive(true);
}

static const bool registered = registerComponent<burnObjects>(
    "burnObjects", [](TypeBuilder<burnObjects>& t) { t.field("firePrefab", &burnObjects::firePrefab); });

}  // namespace pb::game
