#pragma once
// The dog's kinematic motor on its CharacterController: accelerates towards the wanted velocity
// within the speed limits, applies gravity, starts and sustains jumps, slides down too-steep
// ground, rides moving platforms, tilts the dog to the ground and tells the other components of
// its object when it jumps ("OnJump"), falls ("OnFall"), lands ("OnLand", then "PlayLandingAnim"
// when playerLandingAnim is set) and is pushed from outside ("OnExternalVelocity").
//
// Timing: with useFixedUpdate (the default) the whole motor step runs in FixedUpdate, before the
// physics step, with the fixed step as frame time; otherwise it runs in Update with the frame
// time. Each FixedUpdate first measures the ridden platform's velocity, whichever hook moves.
// Ground hits arrive through OnControllerColliderHit during the step's Move. The messages are
// sent from inside the step, so a receiver must not destroy the dog's own controller then.
// Nothing happens in a step whose frame time is 0 (time scale 0).
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/controller_hit_receiver.h"

namespace pb {
class Transform;
template <class E>
struct EnumNames;
}  // namespace pb

namespace pb::game {

// How the velocity of the platform the dog stands on carries into a jump or fall.
enum class MovementTransferOnJump { None = 0, InitTransfer = 1, PermaTransfer = 2, PermaLocked = 3 };

struct CurveKey {
    float time = 0;
    float value = 0;
};

// A curve through keys ordered by time, straight between keys and flat beyond the ends. An empty
// curve reads 1, so a multiplier left without keys changes nothing.
struct LinearCurve {
    std::vector<CurveKey> keys;
    float Evaluate(float time) const;
};

struct CharacterMotorMovement {
    float maxForwardSpeed = 6;
    float maxSidewaysSpeed = 6;
    float maxBackwardsSpeed = 6;
    // Multiplier of the speed limit by the slope angle of the movement, in degrees.
    LinearCurve slopeSpeedMultiplier{{{-90, 1}, {0, 1}, {90, 0}}};
    float maxGroundAcceleration = 30;
    float maxAirAcceleration = 20;
    float gravity = 10;
    float maxFallSpeed = 20;

    CollisionFlags collisionFlags = CollisionFlags::None;
    Vec3 velocity;
    Vec3 frameVelocity;
    Vec3 hitPoint;
    Vec3 lastHitPoint{std::numeric_limits<float>::infinity(), 0, 0};
};

struct CharacterMotorJumping {
    bool enabled = true;
    float baseHeight = 1;
    float extraHeight = 4.1f;
    float perpAmount = 0;
    float steepPerpAmount = 0.5f;

    bool jumping = false;
    bool holdingJumpButton = false;
    double lastStartTime = 0;
    double lastButtonDownTime = -100;
    Vec3 jumpDir = Vec3::up();
};

// A pose as a transform matrix holds it, enough to map points of the platform's space.
struct PoseMatrix {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    static PoseMatrix of(const Transform& t);
    Vec3 transformPoint(const Vec3& local) const;
};

struct CharacterMotorMovingPlatform {
    bool enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;

    Ref<GameObject> hitPlatform;     // touched as ground by this step's move
    Ref<GameObject> activePlatform;  // being ridden
    Vec3 activeLocalPoint;
    Vec3 activeGlobalPoint;
    Quat activeLocalRotation;
    Quat activeGlobalRotation;
    PoseMatrix lastMatrix;
    Vec3 platformVelocity;
    bool newPlatform = false;
};

struct CharacterMotorSliding {
    bool enabled = true;
    float slidingSpeed = 15;
    float sidewaysControl = 1;
    float speedControl = 0.4f;
};

class CharacterMotorC : public Component, public ControllerHitReceiver {
  public:
    bool canControl = true;
    float limitVelocityY = 5;
    bool freezeGravity = false;
    bool playerLandingAnim = false;
    bool useFixedUpdate = true;
    Vec3 inputMoveDirection;
    bool inputJump = false;
    bool grounded = true;
    Vec3 groundNormal;
    Vec3 lastGroundNormal;
    int smooth = 3;
    CharacterMotorMovement movement;
    CharacterMotorJumping jumping;
    CharacterMotorMovingPlatform movingPlatform;
    CharacterMotorSliding sliding;

    bool IsJumping() const { return jumping.jumping; }
    bool IsSliding() const { return grounded && sliding.enabled && TooSteep(); }
    bool IsTouchingCeiling() const { return hasFlag(movement.collisionFlags, CollisionFlags::Above); }
    bool IsGrounded() const { return grounded; }
    // The ground is steeper than the controller's slope limit (false without a controller).
    bool TooSteep() const;
    Vec3 GetDirection() const { return inputMoveDirection; }
    void SetControllable(bool controllable) { canControl = controllable; }
    // Replaces the velocity and lifts the dog off the ground, as a blow or a launcher does.
    void SetVelocity(const Vec3& velocity);

    // The pieces of the motor step, public so their maths can be checked on their own.
    // Each reads the motor's state and the frame time; the two Apply steps update the jump and
    // control state as the step does.
    Vec3 ApplyInputVelocityChange(Vec3 velocity);
    Vec3 ApplyGravityAndJumping(Vec3 velocity);
    Vec3 GetDesiredHorizontalVelocity() const;
    // Radius of the speed-limit ellipse in a direction of the dog's local space.
    float MaxSpeedInDirection(const Vec3& desiredMovementDirection) const;
    float CalculateJumpVerticalSpeed(float targetJumpHeight) const;
    static Vec3 AdjustGroundVelocityToNormal(const Vec3& hVelocity, const Vec3& normal);

    // The dog's pose is blended between fixed steps when drawn.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

  private:
    CharacterController* controller();
    void refreshPlatformVelocity();
    void UpdateFunction();
    bool MoveWithPlatform() const;
    bool transferOnJump() const;
    double now() const;
    void tell(const char* message);

    Ref<CharacterController> controller_;
    // What a take-off added from the platform, taken back off on landing.
    Vec3 takeOffPlatformVelocity_;
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::MovementTransferOnJump> {
    static constexpr std::pair<game::MovementTransferOnJump, const char*> values[] = {
        {game::MovementTransferOnJump::None, "None"},
        {game::MovementTransferOnJump::InitTransfer, "InitTransfer"},
        {game::MovementTransferOnJump::PermaTransfer, "PermaTransfer"},
        {game::MovementTransferOnJump::PermaLocked, "PermaLocked"}};
};
}  // namespace pb
