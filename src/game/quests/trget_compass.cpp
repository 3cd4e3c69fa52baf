/*
 * Steers a quest arrow toward its target frame by frame. Start picks the arrow and switches both
 * objects on, then Update turns it until `end` is set, after which Update does nothing.
 */
#include "game/quests/trget_compass.h"

#include "game/quests/quest_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void TrgetCompass::Start() {
    if (QuestManager::ins)
        if (GameObject* arrow = QuestManager::ins->Setarrow()) Arrow = arrow;
    // Update takes a hidden target as a reason to finish, so the target has to be active before
    // the first Update.
    if (TargetPoint && !TargetPoint->activeSelf()) TargetPoint->setActive(true);
    if (Arrow) Arrow->setActive(true);
}

void TrgetCompass::Update() {
    if (end || !Arrow || !TargetPoint) return;
    GameObject& arrow = *Arrow;
    Transform& t = arrow.transform();
    const bool far = distance(t.position(), TargetPoint->transform().position()) > DeactivateDistance;
    if (far && TargetPoint->activeSelf()) {
        if (!arrow.activeSelf()) arrow.setActive(true);
        t.lookAt(TargetPoint->transform().position());
        // lookAt also tilts the arrow toward a higher or lower target. Keeping just the y angle
        // turns (20, 135, 0) into (0, 135, 0).
        t.setLocalRotation(Quat::euler({0, t.localRotation().eulerAngles().y, 0}));
    } else {
        if (arrow.activeSelf()) arrow.setActive(false);
        end = true;
        engine().log().event("compass off");
    }
}

static const bool registered =
    registerComponent<TrgetCompass>("TrgetCompass", [](TypeBuilder<TrgetCompass>& t) {
        t.field("Arrow", &TrgetCompass::Arrow)
            .field("TargetPoint", &TrgetCompass::TargetPoint)
            .field("DeactivateDistance", &TrgetCompass::DeactivateDistance);
    });

}  // namespace pb::game
