/*
 * Moves an object along the world points of a waypoint path at constant speed and reports when it
 * reaches the end or closes a lap. Starting a move resets the target corner and lap state; each
 * animation step then spends speed times frame time walking from corner to corner. Points are
 * fetched afresh each step, so edits to the path take effect mid-move. A generation counter,
 * raised by every start and stop, tells the step that a listener has replaced or ended its move.
 */
#include "platform/navigation/path_mover.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<PathMover>("PathMover", [](auto& t) {
    t.field("path", &PathMover::path)
        .field("speed", &PathMover::speed)
        .field("moveOnStart", &PathMover::moveOnStart)
        .field("moveToPath", &PathMover::moveToPath)
        .field("faceTravel", &PathMover::faceTravel)
        .field("keepUpright", &PathMover::keepUpright)
        .field("onPathEnd", &PathMover::onPathEnd);
    t.op("StartMove", &PathMover::startMove)
        .op("Stop", &PathMover::stop)
        .op("Pause", &PathMover::pause)
        .op("Resume", &PathMover::resume);
});

namespace {
// A frame can pass many corners of a short, fast loop; this bounds the work of one frame.
constexpr int kMaxCornersPerFrame = 10000;
constexpr float kMinLoopLength = 1e-4f;
}  // namespace

// The assigned path wins over one on the same object; callers must handle null when there is
// neither.
const WaypointPath* PathMover::resolvePath() const {
    if (const WaypointPath* p = path.get()) return p;
    return gameObject().getComponent<WaypointPath>();
}

void PathMover::face(const Vec3& direction) {
    if (!faceTravel) return;
    Vec3 d = direction;
    if (keepUpright) d.y = 0;
    // Too short to give a direction, as when a vertical move is flattened; the rotation stays as
    // it was.
    if (d.sqrLength() < 1e-12f) return;
    transform().setRotation(Quat::lookRotation(d));
}

void PathMover::startMove() {
    const WaypointPath* p = resolvePath();
    const std::vector<Vec3> pts = p ? p->worldPoints() : std::vector<Vec3>{};
    if (pts.empty()) {
        engine().log().warning(transform().path() + ": PathMover has no path with points");
        return;
    }
    ++generation_;
    state_ = State::Moving;
    target_ = 0;
    lapStarted_ = false;
    laps_ = 0;
    if (moveToPath) {
        face(pts[0] - transform().position());
    } else {
        transform().setPosition(pts[0]);
        if (pts.size() > 1) face(pts[1] - pts[0]);
    }
}

void PathMover::stop() {
    ++generation_;
    state_ = State::Idle;
}

void PathMover::pause() {
    if (state_ == State::Moving) state_ = State::Paused;
}

void PathMover::resume() {
    if (state_ == State::Paused) state_ = State::Moving;
}

int PathMover::addEndListener(Listener listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void PathMover::removeEndListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void PathMover::Start() {
    // A move begun before this hook is not restarted.
    if (moveOnStart && state_ == State::Idle) startMove();
}

bool PathMover::reportEnd() {
    const uint32_t generation = generation_;
    // Handlers may destroy this component, so the reference is tested before any member is read
    // again.
    const Ref<PathMover> self(this);
    invokeUiCalls(engine(), onPathEnd, transform().path() + ".onPathEnd");
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) {
        if (!self || destroyRequested() || generation_ != generation) return false;
        fn(*this);
    }
    return self && !destroyRequested() && generation_ == generation;
}

void PathMover::AnimationUpdate() {
    if (state_ != State::Moving) return;
    const WaypointPath* p = resolvePath();
    const std::vector<Vec3> pts = p ? p->worldPoints() : std::vector<Vec3>{};
    if (pts.empty()) {
        state_ = State::Idle;
        return;
    }
    const int n = static_cast<int>(pts.size());
    if (target_ >= n) target_ = n - 1;  // the path lost points since the last frame
    // A loop of almost no length would report lap after lap within one frame, so it is walked as
    // an open path.
    const bool loop = p->loop && n > 1 && p->length() > kMinLoopLength;
    float step = speed * engine().time().deltaTime;
    if (!(step > 0)) return;
    Vec3 pos = transform().position();
    Vec3 heading;
    for (int corners = 0; corners < kMaxCornersPerFrame; ++corners) {
        const Vec3 target = pts[static_cast<size_t>(target_)];
        const float d = distance(pos, target);
        // With a step of 5 and a corner 3 away, the corner is reached and the remaining 2 go into
        // the next segment.
        if (d > step) {
            heading = (target - pos) / d;
            pos += heading * step;
            break;
        }
        if (d > 0) heading = (target - pos) / d;
        pos = target;
        step -= d;
        // The first arrival at point 0 only joins the loop; later ones close a lap.
        const bool lapDone = loop && target_ == 0 && lapStarted_;
        const bool end = !loop && target_ == n - 1;
        if (end || lapDone) {
            // Written before reporting, so listeners see the object at the corner.
            transform().setPosition(pos);
            face(heading);
            if (end) state_ = State::Finished;
            ++laps_;
            if (!reportEnd() || end) return;
            // A listener may have moved the object.
            pos = transform().position();
        }
        target_ = (target_ + 1) % n;
        if (target_ != 0) lapStarted_ = true;
    }
    transform().setPosition(pos);
    face(heading);
}

float PathMover::progress() const {
    if (state_ == State::Finished) return 1;
    if (state_ == State::Idle && laps_ == 0) return 0;
    const WaypointPath* p = resolvePath();
    const std::vector<Vec3> pts = p ? p->worldPoints() : std::vector<Vec3>{};
    if (pts.size() < 2 || target_ >= static_cast<int>(pts.size())) return 0;
    const bool loop = p->loop;
    float total = 0, before = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const float seg = distance(pts[i - 1], pts[i]);
        if (static_cast<int>(i) < target_) before += seg;
        total += seg;
    }
    const float closing = loop ? distance(pts.back(), pts.front()) : 0.f;
    total += closing;
    if (total <= 0) return 0;
    const Vec3 pos = transform().position();
    const auto t = static_cast<size_t>(target_);
    // On an open path with segments 3 and 5, standing 2 before the last point gives 3 + (5 - 2) =
    // 6 of 8, or 0.75. The approach to point 0 counts as nothing until a lap has started.
    float covered;
    if (target_ == 0)
        covered = lapStarted_ ? total - std::min(distance(pos, pts[0]), closing) : 0.f;
    else
        covered = before + std::max(0.f, distance(pts[t - 1], pts[t]) - distance(pos, pts[t]));
    return std::clamp(covered / total, 0.f, 1.f);
}

}  // namespace pb
