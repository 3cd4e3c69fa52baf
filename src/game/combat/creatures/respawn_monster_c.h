#pragma once
// Creates one `enemy` near a random spawn point shortly after it starts, then removes itself.
//
// Contract: Start picks a random active object tagged `pointName`. Without one the respawner is
// destroyed `delay` + 1 s later and creates nothing. Otherwise, 1.5 s of scaled time later, the
// enemy is created at the point plus random 0..randomPoint on x and z, with the point's rotation
// and named after the template, and the respawner is destroyed `delay` s after that. A point
// removed during the wait creates nothing (the respawner still goes).
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class RespawnMonsterC : public Component {
  public:
    static constexpr float kSpawnWait = 1.5f;

    TemplateRef enemy;
    std::string pointName = "SpawnPoint";
    float delay = 1.5f;
    float randomPoint = 10;

    void Start() override;

  private:
    Sequence Spawn(Ref<GameObject> point);
};

}  // namespace pb::game
