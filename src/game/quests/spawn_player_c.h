#pragma once
// Places the player when a game scene starts. Without a dog in the scene it creates one from
// `player` at the spawner and hands it to the follow camera; with one, it moves the dog to the
// spawn point its StatusC names, unless the dog is being restored from a saved game
// (`onLoadGame`, cleared after use). Either way the dog's position goes to "PlayerX", "PlayerY"
// and "PlayerZ".
//
// Contract: runs once, on the spawner's first frame. A dog that brings its own main camera
// (AttackTriggerC::Maincam) keeps only that one: every other object tagged "MainCamera" is
// destroyed.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class SpawnPlayerC : public Component {
  public:
    static inline bool onLoadGame = false;

    TemplateRef player;
    Ref<GameObject> mainCam;

    void Start() override;

  private:
    void savePosition(const GameObject& dog);
};

}  // namespace pb::game
