/*
 * Turns a wanted direction and a jump flag into movement of a CharacterController, and reads the
 * ground state back from what the move touched. FixedUpdate or Update, chosen by useFixedUpdate,
 * runs one step: input and gravity shape the velocity, a platform underfoot carries the character,
 * then the controller moves. The step relies on OnControllerColliderHit reporting during that
 * move, since groundNormal and hitPlatform are cleared just before it and read just after.
 * Grounding, landing, falling and the stored velocity are settled from that result and feed the
 * next step.
 */
#include "game/combat/player/character_motor_c.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"

namespace pb::game {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A near-zero `onto` gives zero instead of a division by zero; on level ground the downhill
// direction used for sliding is such a vector.
Vec3 project(const Vec3& v, const Vec3& onto) {
    float sq = onto.sqrLength();
    return sq < 1e-12f ? Vec3{} : onto * (dot(v, onto) / sq);
}

// The shortest rotation taking direction `from` onto direction `to`.
Quat fromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a.sqrLength() == 0 || b.sqrLength() == 0) return {};
    float d = dot(a, b);
    // For opposite directions both the cross product and 1 + d vanish, leaving nothing to
    // normalize. Any perpendicular axis serves for the half turn; forward replaces right when `a`
    // lies along right.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::forward(), a);
        return Quat::angleAxis(180.f, axis);
    }
    // The cross product has length sin(angle) and w is 1 + cos(angle), which after normalizing are
    // the sine and cosine of the half angle. At 90 degrees both parts are 1 and become 0.707, so
    // no trigonometry is needed.
    Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1.f + d}.normalized();
}

Quat slerp(const Quat& a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.f - t, wb = t;
    // For nearly equal rotations sin(theta) approaches 0, so the plain linear weights stay in use
    // and the final normalizing restores unit length.
    if (d < 0.9995f) {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

// Turns unit direction `from` towards `to` by the fraction t of the angle between them.
Vec3 slerpDirection(const Vec3& from, const Vec3& to, float t) {
    // With t = 0 a jump keeps going straight along `from`, whatever the ground normal. With t =
    // 0.5 and 30 degrees between the two, the result is tilted by 15 degrees.
    if (to.sqrLength() < 1e-12f || t == 0) return from;
    Vec3 a = from.normalized(), b = to.normalized();
    float angle = std::acos(std::clamp(dot(a, b), -1.f, 1.f)) * kRad2Deg;
    Vec3 axis = cross(a, b);
    // Parallel or opposite directions give no rotation axis. The result then snaps: opposite
    // directions switch to `to` from t = 0.5 onwards.
    if (axis.sqrLength() < 1e-12f) return t < 0.5f || dot(a, b) > 0 ? a : b;
    return Quat::angleAxis(angle * t, axis) * a;
}

}  // namespace

// Keys must be in ascending time order. Outside their range the end values hold, and an empty
// curve gives 1, which leaves a multiplier without effect. With keys (0, 1) and (90, 0), time 45
// gives 1 + (0 - 1) * 45 / 90 = 0.5.
float LinearCurve::Evaluate(float time) const {
    if (keys.empty()) return 1;
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& a = keys[i - 1];
        const CurveKey& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
        }
    }
    return keys.back().value;
}

// Copies the pose by value, so it still tells where the platform was after the platform has moved
// on.
PoseMatrix PoseMatrix::of(const Transform& t) {
    return {t.position(), t.rotation(), t.lossyScale()};
}

// Scale comes first because it acts along the local axes, then rotation, then translation.
Vec3 PoseMatrix::transformPoint(const Vec3& local) const {
    return position + rotation * pb::scale(scale, local);
}

// ---------------------------------------------------------------- queries and operations

bool CharacterMotorC::TooSteep() const {
    // The y of a unit normal is the cosine of the slope angle, so a smaller y means a steeper
    // slope. With a limit of 45 degrees the threshold is 0.707, and a normal with y = 0.6 (about
    // 53 degrees) is too steep. A zero normal also counts as too steep, so the motor asks only
    // while grounded.
    const CharacterController* cc = controller_.get();
    if (!cc) cc = gameObject().getComponent<CharacterController>();
    return cc && groundNormal.y <= std::cos(cc->slopeLimit * kDeg2Rad);
}

// Leaving the ground first matters: a grounded step cuts upward speed to 0, which would swallow a
// launch.
void CharacterMotorC::SetVelocity(const Vec3& velocity) {
    grounded = false;
    movement.velocity = velocity;
    movement.frameVelocity = Vec3::zero();
    tell("OnExternalVelocity");
}

// ---------------------------------------------------------------- hooks

void CharacterMotorC::OnEnable() {
    engine().fixedPoses().track(*this);
}

void CharacterMotorC::OnDisable() {
    engine().fixedPoses().untrack(*this);
}

void CharacterMotorC::Start() {
    controller();
}

void CharacterMotorC::FixedUpdate() {
    // Runs before the motor step, which hands platformVelocity on at a jump or fall, and runs even
    // when the motor itself works in Update.
    refreshPlatformVelocity();
    if (useFixedUpdate) UpdateFunction();
}

void CharacterMotorC::Update() {
    if (!useFixedUpdate) UpdateFunction();
}

void CharacterMotorC::OnControllerColliderHit(const ControllerColliderHit& hit) {
    // Only surfaces facing upwards and met while moving down count as ground. Among several
    // contacts of one move the flattest wins: after y = 0.7, a hit with 0.9 replaces it and a
    // later 0.8 is ignored.
    if (!(hit.normal.y > 0 && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0)) return;
    // A contact within about 0.03 units of the previous move's (0.001 is a squared distance) keeps
    // the previous normal, so the ground direction stays steady on one spot. Without a previous
    // normal, as after a step in the air, the new one is taken.
    if ((hit.point - movement.lastHitPoint).sqrLength() > 0.001f || lastGroundNormal == Vec3::zero())
        groundNormal = hit.normal;
    else
        groundNormal = lastGroundNormal;
    movingPlatform.hitPlatform = hit.collider ? &hit.collider->gameObject() : nullptr;
    movement.hitPoint = hit.point;
    // Touching ground ends the velocity inherited from a platform.
    movement.frameVelocity = Vec3::zero();

    Transform& tr = transform();
    // Tilts the body's up axis towards the ground normal while keeping its heading. Each hit
    // covers only a fraction of the remaining tilt: smooth = 10 and a 0.02 s step give 0.2.
    Quat target = fromToRotation(tr.up(), hit.normal) * tr.rotation();
    tr.setRotation(
        slerp(tr.rotation(), target, clamp01(engine().time().deltaTime * static_cast<float>(smooth))));
}

// ---------------------------------------------------------------- the motor step

CharacterController* CharacterMotorC::controller() {
    if (!controller_) controller_ = gameObject().getComponent<CharacterController>();
    return controller_.get();
}

// Jump times are compared with each other, so they must come from the clock of the hook that runs
// the motor.
double CharacterMotorC::now() const {
    const Time& t = engine().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}

void CharacterMotorC::tell(const char* message) {
    engine().sendMessage(gameObject(), message);
}

// PermaLocked is left out because MoveWithPlatform keeps carrying the character in the air; adding
// the velocity as well would count the platform's motion twice.
bool CharacterMotorC::transferOnJump() const {
    return movingPlatform.enabled &&
           (movingPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
            movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer);
}

bool CharacterMotorC::MoveWithPlatform() const {
    return movingPlatform.enabled &&
           (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
           movingPlatform.activePlatform;
}

// Measures the speed of the point the character stands on, not of the platform's origin, so a
// turning platform counts too. A point that moved 0.1 units in 0.02 s gives 5 units per second.
void CharacterMotorC::refreshPlatformVelocity() {
    auto& mp = movingPlatform;
    GameObject* platform = mp.enabled ? mp.activePlatform.get() : nullptr;
    float dt = engine().time().deltaTime;
    if (!platform || dt <= 0) {
        mp.platformVelocity = Vec3::zero();
        return;
    }
    // The last matrix is taken when the platform is adopted, right after the move that touched
    // it, so even a platform new since the last step has a true displacement to measure.
    mp.platformVelocity = (platform->transform().transformPoint(mp.activeLocalPoint) -
                           mp.lastMatrix.transformPoint(mp.activeLocalPoint)) /
                          dt;
    // Must follow the measurement above, which needs the old pose.
    mp.lastMatrix = PoseMatrix::of(platform->transform());
    mp.newPlatform = false;
}

void CharacterMotorC::UpdateFunction() {
    CharacterController* cc = controller();
    float dt = engine().time().deltaTime;
    // The step divides by dt to get the velocity back from the distance moved, so a paused frame
    // is skipped.
    if (!cc || dt <= 0) return;
    Transform& tr = transform();
    auto& mp = movingPlatform;

    Vec3 velocity = movement.velocity;
    velocity = ApplyInputVelocityChange(velocity);
    velocity = ApplyGravityAndJumping(velocity);

    if (MoveWithPlatform()) {
        Transform& platform = mp.activePlatform->transform();
        // The anchor was stored at the end of the last step; the difference between where it is
        // now and where it was is how far the platform took it.
        Vec3 moveDistance = platform.transformPoint(mp.activeLocalPoint) - mp.activeGlobalPoint;
        if (moveDistance != Vec3::zero()) cc->Move(moveDistance);
        if (mp.activePlatform) {
            Quat newGlobalRotation = mp.activePlatform->transform().rotation() * mp.activeLocalRotation;
            Quat rotationDiff = newGlobalRotation * mp.activeGlobalRotation.inverse();
            // Only the yaw is passed on, so a tilting platform does not tip the character over.
            float yRotation = rotationDiff.eulerAngles().y;
            if (yRotation != 0) tr.setRotation(Quat::angleAxis(yRotation, Vec3::up()) * tr.rotation());
        }
    }

    // Read after the platform has carried the character, so that ride is not mistaken for the
    // character's own velocity below.
    Vec3 lastPosition = tr.position();
    Vec3 currentMovementOffset = velocity * dt;
    // Presses a grounded character down so it keeps contact over steps and downhill. The push is
    // at least the horizontal distance, enough for a 45 degree descent: moving 0.12 with a
    // stepOffset of 0.3 pushes down 0.3.
    float pushDownOffset =
        std::max(cc->stepOffset, Vec3(currentMovementOffset.x, 0, currentMovementOffset.z).length());
    if (grounded) currentMovementOffset -= Vec3::up() * pushDownOffset;

    // Cleared so that what is read after the move comes from this move alone.
    mp.hitPlatform.reset();
    groundNormal = Vec3::zero();
    movement.collisionFlags = cc->Move(currentMovementOffset);
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;

    // Whatever object forms the ground becomes the active platform, moving or not. It is not
    // cleared on leaving the ground, which lets PermaLocked go on following it.
    if (mp.enabled && mp.hitPlatform && mp.activePlatform != mp.hitPlatform) {
        mp.activePlatform = mp.hitPlatform;
        mp.lastMatrix = PoseMatrix::of(mp.activePlatform->transform());
        mp.newPlatform = true;
    }

    Vec3 oldHVelocity(velocity.x, 0, velocity.z);
    // The velocity is taken from the distance really covered, so obstacles slow the character.
    movement.velocity = (tr.position() - lastPosition) / dt;
    Vec3 newHVelocity(movement.velocity.x, 0, movement.velocity.z);
    if (oldHVelocity == Vec3::zero()) {
        movement.velocity = Vec3(0, movement.velocity.y, 0);
    } else {
        // Keeps the requested direction and only the share of it that was achieved. Asking for 4
        // along x and getting 2 gives 0.5, so 2 remains; sliding off sideways adds nothing, and
        // being pushed back gives 0 rather than a reversed speed.
        float achieved = dot(newHVelocity, oldHVelocity) / oldHVelocity.sqrLength();
        movement.velocity = oldHVelocity * clamp01(achieved) + Vec3::up() * movement.velocity.y;
    }
    // The push towards the ground shows up here as a large downward speed. Restoring the requested
    // value keeps it from turning into falling speed at the next ledge.
    if (movement.velocity.y < velocity.y - 0.001f) {
        if (movement.velocity.y < 0)
            movement.velocity.y = velocity.y;
        else
            jumping.holdingJumpButton = false;  // met something above
    }

    bool onGround = groundNormal.y > 0.01f;
    // Ground lost without a jump. The platform's velocity is handed over and remembered for the
    // landing, and the push-down is undone so the fall starts at the height of the ledge.
    if (grounded && !onGround) {
        grounded = false;
        if (transferOnJump()) {
            movement.frameVelocity += mp.platformVelocity;
            movement.velocity += mp.platformVelocity;
            takeOffPlatformVelocity_ = mp.platformVelocity;
        }
        tell("OnFall");
        tr.setPosition(tr.position() + Vec3::up() * pushDownOffset);
    } else if (!grounded && onGround) {
        grounded = true;
        jumping.jumping = false;
        // Takes back what was added at take-off, so the platform's speed does not remain as
        // walking speed; on a platform the carrying supplies it again.
        movement.velocity -= takeOffPlatformVelocity_;
        takeOffPlatformVelocity_ = Vec3::zero();
        tell("OnLand");
        if (playerLandingAnim) tell("PlayLandingAnim");
    }

    // Comes last, after grounding is settled, so the next step measures the platform's motion from
    // this final position.
    if (MoveWithPlatform()) {
        Transform& platform = mp.activePlatform->transform();
        // The anchor is the centre of the capsule's lower sphere. With centre y 1, height 2 and
        // radius 0.5 it lies 0.5 above the position.
        mp.activeGlobalPoint = tr.position() + Vec3::up() * (cc->center.y - cc->height * 0.5f + cc->radius);
        mp.activeLocalPoint = platform.inverseTransformPoint(mp.activeGlobalPoint);
        mp.activeGlobalRotation = tr.rotation();
        mp.activeLocalRotation = platform.rotation().inverse() * mp.activeGlobalRotation;
    }
}

Vec3 CharacterMotorC::ApplyInputVelocityChange(Vec3 velocity) {
    // Clears the field itself, so the direction has to be set again once control returns.
    if (!canControl) inputMoveDirection = Vec3::zero();

    Vec3 desiredVelocity;
    if (grounded && sliding.enabled && TooSteep()) {
        // The horizontal part of the normal points downhill. Input along it changes the sliding
        // speed and input across it steers: with slidingSpeed 15 and speedControl 0.4, full input
        // downhill gives 21 and uphill 9.
        Vec3 downhill = Vec3(groundNormal.x, 0, groundNormal.z).normalized();
        Vec3 along = project(inputMoveDirection, downhill);
        desiredVelocity = (downhill + along * sliding.speedControl +
                           (inputMoveDirection - along) * sliding.sidewaysControl) *
                          sliding.slidingSpeed;
    } else {
        desiredVelocity = GetDesiredHorizontalVelocity();
    }

    // The inherited platform velocity joins the target; otherwise air acceleration would brake it
    // away during the jump.
    if (movingPlatform.enabled && movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer) {
        desiredVelocity += movement.frameVelocity;
        desiredVelocity.y = 0;
    }

    if (grounded) {
        desiredVelocity = AdjustGroundVelocityToNormal(desiredVelocity, groundNormal);
    } else {
        // Airborne vertical speed belongs to gravity alone; left in, it would eat the air
        // acceleration budget and then be thrown away.
        desiredVelocity.y = 0;
        velocity.y = 0;
    }

    // Acceleration limits how far the velocity may change in one step: 20 units per second squared
    // over 0.02 s allows 0.4.
    float maxVelocityChange =
        (grounded ? movement.maxGroundAcceleration : movement.maxAirAcceleration) * engine().time().deltaTime;
    Vec3 change = desiredVelocity - velocity;
    if (change.sqrLength() > maxVelocityChange * maxVelocityChange)
        change = change.normalized() * maxVelocityChange;
    // Without control an airborne character keeps its momentum, while a grounded one brakes
    // because its wanted direction was cleared.
    if (grounded || canControl) velocity += change;
    if (grounded) velocity.y = std::min(velocity.y, 0.f);
    return velocity;
}

Vec3 CharacterMotorC::ApplyGravityAndJumping(Vec3 velocity) {
    // Returns before the jump code as well, so no jump can start while gravity is frozen.
    if (freezeGravity) {
        velocity.y = 0;
        return velocity;
    }
    const float dt = engine().time().deltaTime;
    const double t = now();
    auto& j = jumping;

    // -100 means that no press is waiting.
    if (!inputJump || !canControl) {
        j.holdingJumpButton = false;
        j.lastButtonDownTime = -100;
    }
    // A press is stamped once and then ages while the button stays down, so holding it does not
    // keep the jump window open.
    if (inputJump && j.lastButtonDownTime < 0 && canControl) j.lastButtonDownTime = t;

    if (grounded) {
        velocity.y = std::min(0.f, velocity.y) - movement.gravity * dt;
    } else {
        // The vertical speed is taken from movement.velocity because the input step has zeroed the
        // y of its copy.
        movement.velocity.y = std::min(movement.velocity.y, limitVelocityY);
        velocity.y = movement.velocity.y - movement.gravity * dt;
        // While the button is held, gravity is cancelled along the jump direction for extraHeight
        // / take-off speed seconds. With a take-off speed of 4 and extraHeight 2 that is 0.5 s,
        // which adds 2 units to a straight jump.
        if (j.jumping && j.holdingJumpButton &&
            t < j.lastStartTime + j.extraHeight / CalculateJumpVerticalSpeed(j.baseHeight))
            velocity += j.jumpDir * movement.gravity * dt;
        velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
    }

    if (grounded) {
        // A press up to 0.2 s old still counts, so one made just before landing is not lost:
        // pressed at 3.00 and landing at 3.15 jumps.
        if (j.enabled && canControl && t - j.lastButtonDownTime < 0.2) {
            grounded = false;
            j.jumping = true;
            j.lastStartTime = t;
            j.lastButtonDownTime = -100;
            j.holdingJumpButton = true;
            j.jumpDir =
                slerpDirection(Vec3::up(), groundNormal, TooSteep() ? j.steepPerpAmount : j.perpAmount);
            // Drops the gravity and downhill speed of this step, which would otherwise eat into
            // the jump height.
            velocity.y = 0;
            velocity += j.jumpDir * CalculateJumpVerticalSpeed(j.baseHeight);
            if (transferOnJump()) {
                movement.frameVelocity = movingPlatform.platformVelocity;
                velocity += movingPlatform.platformVelocity;
                takeOffPlatformVelocity_ = movingPlatform.platformVelocity;
            }
            tell("OnJump");
        } else {
            j.holdingJumpButton = false;
        }
    }
    return velocity;
}

// The input's length scales the speed, so a direction of length 0.5 moves at half the maximum.
Vec3 CharacterMotorC::GetDesiredHorizontalVelocity() const {
    const Quat rotation = transform().rotation();
    Vec3 desiredLocalDirection = rotation.inverse() * inputMoveDirection;
    float maxSpeed = MaxSpeedInDirection(desiredLocalDirection);
    if (grounded) {
        // The angle comes from the velocity the last step left: rising gives a positive angle,
        // sinking a negative one, and standing still 0. The curve can thus treat uphill and
        // downhill differently.
        float slopeAngle = std::asin(std::clamp(movement.velocity.normalized().y, -1.f, 1.f)) * kRad2Deg;
        maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(slopeAngle);
    }
    return rotation * (desiredLocalDirection * maxSpeed);
}

// The limits form an ellipse, with its forward or backward radius picked by the sign of z. Scaling
// z turns it into a circle, where normalizing finds the edge, and scaling back gives the speed.
// With forward 6 and sideways 3, the diagonal (1, 0, 1) gives about 3.79.
float CharacterMotorC::MaxSpeedInDirection(const Vec3& desiredMovementDirection) const {
    if (desiredMovementDirection == Vec3::zero()) return 0;
    const float forwardRadius =
        desiredMovementDirection.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
    const float sidewaysRadius = movement.maxSidewaysSpeed;
    // A designer may zero a radius; the ellipse then shrinks to a line, and dividing by the
    // radius would turn the velocity into NaN.
    if (sidewaysRadius <= 0 || forwardRadius <= 0) {
        Vec3 flat(desiredMovementDirection.x, 0, desiredMovementDirection.z);
        if (flat == Vec3::zero()) return 0;
        if (flat.x == 0) return std::max(forwardRadius, 0.f);
        if (flat.z == 0) return std::max(sidewaysRadius, 0.f);
        // A diagonal leaves the line at once, so no speed is allowed in that direction.
        return 0;
    }
    const float zAxisEllipseMultiplier = forwardRadius / sidewaysRadius;
    Vec3 temp =
        Vec3(desiredMovementDirection.x, 0, desiredMovementDirection.z / zAxisEllipseMultiplier).normalized();
    return Vec3(temp.x, 0, temp.z * zAxisEllipseMultiplier).length() * sidewaysRadius;
}

// The speed at which gravity uses up the rise exactly at the target height: 0.8 units with gravity
// 10 gives sqrt(16) = 4.
float CharacterMotorC::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
    return std::sqrt(2 * targetJumpHeight * movement.gravity);
}

// Turns the velocity along the slope without changing its length. On a 45 degree climb (0, 0, 5)
// becomes about (0, 3.54, 3.54), so the horizontal share shrinks on slopes.
Vec3 CharacterMotorC::AdjustGroundVelocityToNormal(const Vec3& hVelocity, const Vec3& normal) {
    Vec3 sideways = cross(Vec3::up(), hVelocity);
    return cross(sideways, normal).normalized() * hVelocity.length();
}

// ---------------------------------------------------------------- registration

static const bool keyRegistered = registerStruct<CurveKey>(
    [](StructBuilder<CurveKey>& s) { s.field("time", &CurveKey::time).field("value", &CurveKey::value); });

// Statics in one source file are initialized from top to bottom, so each struct is registered
// before the type that holds it.
static const bool curveRegistered =
    registerStruct<LinearCurve>([](StructBuilder<LinearCurve>& s) { s.field("keys", &LinearCurve::keys); });

// Only the tuning values are registered; velocity, frameVelocity and the hit points are working
// state of the step.
static const bool movementRegistered =
    registerStruct<CharacterMotorMovement>([](StructBuilder<CharacterMotorMovement>& s) {
        s.field("maxForwardSpeed", &CharacterMotorMovement::maxForwardSpeed)
            .field("maxSidewaysSpeed", &CharacterMotorMovement::maxSidewaysSpeed)
            .field("maxBackwardsSpeed", &CharacterMotorMovement::maxBackwardsSpeed)
            .field("slopeSpeedMultiplier", &CharacterMotorMovement::slopeSpeedMultiplier)
            .field("maxGroundAcceleration", &CharacterMotorMovement::maxGroundAcceleration)
            .field("maxAirAcceleration", &CharacterMotorMovement::maxAirAcceleration)
            .field("gravity", &CharacterMotorMovement::gravity)
            .field("maxFallSpeed", &CharacterMotorMovement::maxFallSpeed);
    });

static const bool jumpingRegistered =
    registerStruct<CharacterMotorJumping>([](StructBuilder<CharacterMotorJumping>& s) {
        s.field("enabled", &CharacterMotorJumping::enabled)
            .field("baseHeight", &CharacterMotorJumping::baseHeight)
            .field("extraHeight", &CharacterMotorJumping::extraHeight)
            .field("perpAmount", &CharacterMotorJumping::perpAmount)
            .field("steepPerpAmount", &CharacterMotorJumping::steepPerpAmount);
    });

// The active platform, its anchor and its last pose are left out because the motor works them out
// again while running.
static const bool platformRegistered =
    registerStruct<CharacterMotorMovingPlatform>([](StructBuilder<CharacterMotorMovingPlatform>& s) {
        s.field("enabled", &CharacterMotorMovingPlatform::enabled)
            .field("movementTransfer", &CharacterMotorMovingPlatform::movementTransfer);
    });

static const bool slidingRegistered =
    registerStruct<CharacterMotorSliding>([](StructBuilder<CharacterMotorSliding>& s) {
        s.field("enabled", &CharacterMotorSliding::enabled)
            .field("slidingSpeed", &CharacterMotorSliding::slidingSpeed)
            .field("sidewaysControl", &CharacterMotorSliding::sidewaysControl)
            .field("speedControl", &CharacterMotorSliding::speedControl);
    });

static const bool registered =
    registerComponent<CharacterMotorC>("CharacterMotorC", [](TypeBuilder<CharacterMotorC>& t) {
        t.field("canControl", &CharacterMotorC::canControl)
            .field("limitVelocityY", &CharacterMotorC::limitVelocityY)
            .field("freezeGravity", &CharacterMotorC::freezeGravity)
            .field("playerLandingAnim", &CharacterMotorC::playerLandingAnim)
            .field("useFixedUpdate", &CharacterMotorC::useFixedUpdate)
            .field("inputMoveDirection", &CharacterMotorC::inputMoveDirection)
            .field("inputJump", &CharacterMotorC::inputJump)
            .field("grounded", &CharacterMotorC::grounded)
            .field("smooth", &CharacterMotorC::smooth)
            .field("movement", &CharacterMotorC::movement)
            .field("jumping", &CharacterMotorC::jumping)
            .field("movingPlatform", &CharacterMotorC::movingPlatform)
            .field("sliding", &CharacterMotorC::sliding)
            .op("SetControllable", &CharacterMotorC::SetControllable);
    });

}  // namespace pb::game
