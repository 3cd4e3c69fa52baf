/*
 * Keeps an agent's settings and passes its movement requests to the NavigationWorld it is attached
 * to. Enabling attaches it, and disabling or destruction detaches it. Setters store their value
 * first and then, where movement is affected, ask the world to halt or replan. Queries answer from
 * the world while attached and fall back to stored or empty values otherwise.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/navigation_world.h"

namespace pb {

template <>
struct EnumNames<NavAvoidance> {
    static constexpr std::pair<NavAvoidance, const char*> values[] = {{NavAvoidance::None, "None"},
                                                                      {NavAvoidance::Low, "Low"},
                                                                      {NavAvoidance::Medium, "Medium"},
                                                                      {NavAvoidance::High, "High"}};
};

// Fields bind to the members themselves, so values written through them skip the setters and their
// side effects; the ops do go through the methods.
const bool NavMeshAgent::registered_ = registerComponent<NavMeshAgent>("NavMeshAgent", [](auto& t) {
    t.field("speed", &NavMeshAgent::speed_)
        .field("acceleration", &NavMeshAgent::acceleration_)
        .field("angularSpeed", &NavMeshAgent::angularSpeed_)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance_)
        .field("radius", &NavMeshAgent::radius_)
        .field("height", &NavMeshAgent::height_)
        .field("baseOffset", &NavMeshAgent::baseOffset_)
        .field("areaMask", &NavMeshAgent::areaMask_)
        .field("autoBraking", &NavMeshAgent::autoBraking_)
        .field("avoidance", &NavMeshAgent::avoidance_)
        .field("isStopped", &NavMeshAgent::stopped_);
    t.op("Stop", &NavMeshAgent::stop)
        .op("Resume", &NavMeshAgent::resume)
        .op("ResetPath", &NavMeshAgent::resetPath);
});

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->detach(*this);
}

void NavMeshAgent::OnEnable() {
    attachedWorld();
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->detach(*this);
}

// Attaches on demand, so an agent enabled before the navigation service existed gets another
// chance at its next setDestination() or warp(). It returns world_ as attach() left it, which may
// be null.
NavigationWorld* NavMeshAgent::attachedWorld() {
    if (!world_ && isActiveAndEnabled())
        if (auto* w = engine().service<NavigationWorld>()) w->attach(*this);
    return world_;
}

Vec3 NavMeshAgent::footPosition() const {
    return transform().position() - Vec3::up() * baseOffset_;
}

// NaN and infinity become 0, and 0 or less halts the agent. A positive speed replans only if the
// agent is not stopped, so changing speed never overrides stop().
void NavMeshAgent::setSpeed(float metresPerSecond) {
    speed_ = std::isfinite(metresPerSecond) ? metresPerSecond : 0.f;
    paramsDirty_ = true;
    if (!world_) return;
    if (speed_ <= 0)
        world_->haltAgent(*this);
    else if (!stopped_)
        world_->replanAgent(*this);
}

void NavMeshAgent::setAcceleration(float metresPerSecondSquared) {
    acceleration_ = metresPerSecondSquared;
    paramsDirty_ = true;
}

void NavMeshAgent::setRadius(float metres) {
    radius_ = metres;
    paramsDirty_ = true;
}

void NavMeshAgent::setHeight(float metres) {
    height_ = metres;
    paramsDirty_ = true;
}

void NavMeshAgent::setAvoidance(NavAvoidance quality) {
    avoidance_ = quality;
    paramsDirty_ = true;
}

void NavMeshAgent::setAreaMask(uint32_t mask) {
    areaMask_ = mask;
}

void NavMeshAgent::setBaseOffset(float metres) {
    // Moving by the difference keeps footPosition() in place: going from 0 to 0.5 raises the
    // transform by 0.5, and the foot stays on the same spot.
    const float delta = metres - baseOffset_;
    baseOffset_ = metres;
    if (delta != 0) transform().translate(Vec3::up() * delta);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    // Activity is checked here as well, because attachedWorld() returns an existing world without
    // looking at it.
    NavigationWorld* w = isActiveAndEnabled() ? attachedWorld() : nullptr;
    return w && w->requestDestination(*this, target);
}

void NavMeshAgent::setStopped(bool stopped) {
    // Stored even without a world, so the choice outlasts being detached. Resuming at speed 0 does
    // not replan; a later positive setSpeed() does.
    stopped_ = stopped;
    if (!world_) return;
    if (stopped_)
        world_->haltAgent(*this);
    else if (speed_ > 0)
        world_->replanAgent(*this);
}

bool NavMeshAgent::warp(const Vec3& position) {
    NavigationWorld* w = isActiveAndEnabled() ? attachedWorld() : nullptr;
    return w && w->warpAgent(*this, position);
}

void NavMeshAgent::resetPath() {
    if (world_) world_->endPath(*this, status_);
    // Reset without a world too, since remainingDistance() reads this field directly while
    // detached.
    remaining_ = kUnknownDistance;
}

float NavMeshAgent::remainingDistance() const {
    return world_ ? world_->agentRemaining(*this) : remaining_;
}

Vec3 NavMeshAgent::velocity() const {
    return world_ ? world_->agentVelocity(*this) : Vec3{};
}

bool NavMeshAgent::isOnNavMesh() const {
    return world_ && world_->onMesh(*this);
}

// Does not attach on demand as setDestination() does: without a world the result is a default
// NavPath.
NavPath NavMeshAgent::calculatePath(const Vec3& target) const {
    return world_ ? world_->agentPath(*this, target) : NavPath{};
}

}  // namespace pb
