#pragma once
// Turns a summoning projectile fired by the dog into its pet: on the projectile's first frame
// any pet the dog already has dies, the new pet is created `additionY` above the projectile
// facing like the dog, follows the dog and becomes its pet, and the projectile goes.
//
// Contract: the shooter is the BulletStatusC shooter of the projectile (set by Setting before
// the first frame). Without a shooter or a pet template nothing is created, but the projectile
// still goes.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class SpawnPetC : public Component {
  public:
    TemplateRef petPrefab;
    float additionY = 0.3f;

    void Start() override;
};

}  // namespace pb::game
