#pragma once
// A trigger that takes the player to another scene, at a named spawn point, sending every mount
// away first.
//
// Contract: OnTriggerEnter with an object tagged "Player" acts unless the player is frozen
// (GlobalConditionC::freezePlayer, which riding sets) and `allowMountEnter` is off: it writes
// `spawnPointName` into the player's StatusC when it has one, sends "DestroySelf" to every object
// tagged "Mount" and asks the scene control for `teleportToMap` (loaded at the end of the frame).
#include <string>

#include "platform/core/component.h"

namespace pb::game {

class TeleporterC : public Component {
  public:
    std::string teleportToMap;
    std::string spawnPointName;
    bool allowMountEnter = false;

    void OnTriggerEnter(Collider& other) override;
    void Teleport(GameObject& player);
};

}  // namespace pb::game
