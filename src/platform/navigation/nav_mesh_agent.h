#pragma once
// A creature that walks the nav mesh: given a destination, the world's crowd moves it there,
// steering around other moving agents, and it writes its position (plus baseOffset) and its
// facing into its transform.
//
// Contract:
// - Only an agent on its way is in the crowd and costs anything per frame. One that arrives, is
//   stopped, has speed 0, is disabled or is warped leaves the crowd.
// - setDestination() returns false, changing nothing, when the agent is not active and enabled,
//   the world has no mesh, the agent stands off the mesh, or the destination is not near it.
//   Otherwise the path is pending until the world's next navigation step (later in the same
//   frame when called from Update), which plans it in full: from then on pathStatus(), hasPath()
//   and remainingDistance() describe it. A partial path leads to the reachable point closest to
//   the destination.
// - remainingDistance() is unknown (kUnknownDistance, infinite) while a path is pending and
//   whenever the agent has no path and has not arrived: before its first destination, after a
//   refused one (unless it is still on its way), a failed plan, resetPath(), warp() and while
//   disabled. So a caller waiting for "remaining <= some distance" never takes a walk that did
//   not start for an arrival.
// - Arrival: within stoppingDistance of the path's end the agent leaves the crowd: hasPath()
//   false, velocity() zero, remainingDistance() the distance it stopped at. Closer than a few
//   centimetres (without autoBraking, than one step's travel) it has reached the end and stands
//   on it, so remainingDistance() <= stoppingDistance() always holds after an arrival. Arrivals
//   happen only in steps that move (not at time scale 0).
// - A stopped agent (stop(), or speed set to 0) stands still and keeps its path and destination;
//   resume() (or a positive speed) plans afresh from where it stands, pending as above.
// - warp() moves the agent to the nearest mesh point at once and ends its path.
// - Disabling the component ends its path; the object is then moved by nobody.
// - Moving the transform of an agent on its way re-plans from the new place in the next step.
// - Facing turns about the vertical axis only, at angularSpeed degrees per second, towards the
//   direction of travel.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_types.h"

namespace pb {

class NavigationWorld;

// How hard a moving agent works at avoiding other moving agents.
enum class NavAvoidance { None, Low, Medium, High };

class NavMeshAgent : public Component {
  public:
    static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float metresPerSecondSquared);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float metres) { stoppingDistance_ = metres; }
    float radius() const { return radius_; }
    void setRadius(float metres);
    float height() const { return height_; }
    void setHeight(float metres);
    // Height of the transform above the mesh; changing it moves the transform at once.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float metres);
    uint32_t areaMask() const { return areaMask_; }
    void setAreaMask(uint32_t mask);  // takes effect at the next plan
    bool autoBraking() const { return autoBraking_; }
    void setAutoBraking(bool on) { autoBraking_ = on; }
    NavAvoidance avoidance() const { return avoidance_; }
    void setAvoidance(NavAvoidance quality);

    bool setDestination(const Vec3& target);
    // The destination last accepted, on the mesh.
    Vec3 destination() const { return destination_; }
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }
    bool warp(const Vec3& position);
    void resetPath();

    bool pathPending() const { return phase_ == Phase::Pending; }
    bool hasPath() const { return phase_ == Phase::Moving || phase_ == Phase::Halted; }
    NavPathStatus pathStatus() const { return status_; }
    float remainingDistance() const;
    Vec3 velocity() const;
    // In the crowd now (also while a new destination waits for the next step).
    bool isMoving() const { return crowdIndex_ >= 0; }
    // A path from where the agent stands, with its area mask; moves nothing.
    NavPath calculatePath(const Vec3& target) const;
    // The agent stands within reach of the mesh (NavigationWorld::kEndpointReach).
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshAgent() override;

  private:
    friend class NavigationWorld;
    enum class Phase : uint8_t { Idle, Pending, Moving, Halted };
    static const bool registered_;

    NavigationWorld* attachedWorld();
    Vec3 footPosition() const;

    // Designer values.
    float speed_ = 3.5f;
    float acceleration_ = 8.f;
    float angularSpeed_ = 120.f;
    float stoppingDistance_ = 0.f;
    float radius_ = 0.5f;
    float height_ = 2.f;
    float baseOffset_ = 0.f;
    uint32_t areaMask_ = kNavAllAreas;
    bool autoBraking_ = true;
    NavAvoidance avoidance_ = NavAvoidance::Medium;
    bool stopped_ = false;

    // Run-time state, owned by the world while attached.
    NavigationWorld* world_ = nullptr;
    Phase phase_ = Phase::Idle;
    NavPathStatus status_ = NavPathStatus::Invalid;
    Vec3 destination_;
    Vec3 pathEnd_;     // where the planned path ends (the destination, or the closest reachable point)
    Vec3 lastNavPos_;  // the mesh position last written to the transform
    float remaining_ = kUnknownDistance;
    int crowdIndex_ = -1;
    int movingSlot_ = -1;
    int attachedSlot_ = -1;
    bool paramsDirty_ = false;
    bool coasting_ = false;       // without autoBraking: the last stretch is walked at full speed
    bool finalApproach_ = false;  // the last stretch is walked without avoidance
    bool offMeshWarned_ = false;
    mutable uint64_t remainingFrame_ = UINT64_MAX;
    mutable float remainingCache_ = 0;
};

}  // namespace pb
