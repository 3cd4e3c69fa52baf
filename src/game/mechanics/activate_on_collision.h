#pragma once
// A proximity zone: its sphere trigger switches a set of scene objects on while the player is
// inside and off again when the player leaves; a zone with a legendary animal also flashes the
// quest manager's warning on each entry.
//
// Contract:
// - Start may switch the sphere off for listed quests (stopCollision), else sets its radius to
//   activeDistance. Other colliders than the player's are ignored by the sphere from their first
//   stay on.
// - The warning is shown only when it is hidden, and hidden again 2.5 s later by the quest
//   manager (TextInfo), so it outlives this zone being switched off.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class SphereCollider;
}  // namespace pb

namespace pb::game {

class ActivateOnCollision : public Component {
  public:
    static constexpr float kWarningSeconds = 2.5f;

    std::vector<Ref<GameObject>> Objects;
    float activeDistance = 45;
    bool stopCollision = false;
    std::vector<int> dontWorkInLevel;
    bool useInDM = false;
    int dontWorkInDM = 0;
    bool hasLegendaryAnimal = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    Ref<SphereCollider> sphere_;
};

}  // namespace pb::game
