#pragma once
// Brings creatures placed in the scene (the objects of a cut scene) to life one after another,
// Activetime seconds apart, in order or at random, and switches them all off again when the cut
// scene ends (DeactivateAll).
//
// Contract:
// - Awake logs the object's name. Start sets the allies up (an ally AI enabled exactly when
//   activeAllies; else a follower given GamePlay's Master, enabled exactly when activeAllies and
//   then put on the master) and activates them and the extra objects.
// - Update counts c_time up in scaled frame time; each time it reaches Activetime one activation
//   is made. An entry that is missing or already active halts the sequence for good (the index
//   still moves on in order), as do the end of the list and, at random, maxRandomEnemies.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb::game {

class ActiveEnemyAfterTime : public Component {
  public:
    // --- designer inputs ---
    float Activetime = 2;
    bool RandomEnemy = false;
    int maxRandomEnemies = 3;
    std::vector<Ref<GameObject>> Enemy;
    bool ShowOnMap = false;
    bool activeAllies = false;
    std::vector<Ref<GameObject>> Allies;
    std::vector<Ref<GameObject>> ExtraObjects;

    // --- run-time state ---
    int i = 0;
    double c_time = 0;
    bool activating = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void DeactivateAll();

  private:
    void activateNext();
    void bringToLife(GameObject& creature);
};

}  // namespace pb::game
