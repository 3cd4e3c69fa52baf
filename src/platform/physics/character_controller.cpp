#include "platform/physics/character_controller.h"

namespace pb {

CollisionFlags CharacterController::Move(const Vec3&) { return CollisionFlags::None; }

}  // namespace pb
