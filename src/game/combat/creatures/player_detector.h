#pragma once
// The trigger sphere on a child of an animal that tells the animal (a patrolling one, a herding
// one, or both) when the player comes into or leaves its detection range.
//
// Contract:
// - Start gives the sphere the served animal's DetectRange (the patrolling animal's when both
//   are served) and applies it at once.
// - Trigger hooks: a collider not tagged "Player" is excluded from further contacts with the
//   sphere; for the player, enter calls PassTransform on each served animal that has not yet
//   detected it, exit calls ExitCollider on each served animal. Both are called from inside the
//   physics step's event delivery.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class SphereCollider;
}

namespace pb::game {

class MyPatrollingAIScript;
class HerdingAnimal;

class PlayerDetector : public Component {
  public:
    Ref<SphereCollider> myCollider;
    Ref<MyPatrollingAIScript> AI;
    Ref<HerdingAnimal> Herdable;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    // False (after excluding it) when `other` is not the player.
    bool isPlayer(Collider& other);
};

}  // namespace pb::game
