#pragma once
// Moves its object along a WaypointPath at a constant speed, facing the way it goes: the race
// opponents' mover. The race starts it (StartMove) and learns of the finish through the end
// calls, typically the same object's RaceController.EndRace.
//
// Contract:
// - startMove() places the object on the path's first point and walks from there; with
//   moveToPath it walks from where it stands to the first point instead. Calling it again
//   restarts from the beginning.
// - AnimationUpdate moves speed x scaled deltaTime along straight segments, carrying what is left
//   over each corner, so the distance covered never depends on where corners fall between frames.
//   Nothing moves at time scale 0, while paused, or with the component disabled.
// - On a path without loop the object stops exactly on the last point and the end of the path is
//   reported once: first the onPathEnd calls, then the listeners, from inside AnimationUpdate.
//   They may restart, stop or destroy the mover; the rest of that frame's movement is dropped.
// - A looping path runs on from its last point to its first; the end is reported each time a lap
//   is completed, on arriving back at the first point.
// - stop() ends the walk where the object stands, without a report; pause() and resume() hold and
//   continue it.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/navigation/waypoint_path.h"
#include "platform/ui/button_call.h"

namespace pb {

class PathMover : public Component {
  public:
    using Listener = std::function<void(PathMover&)>;

    Ref<WaypointPath> path;    // the object's own when empty
    float speed = 5;           // metres per second of scaled time
    bool moveOnStart = false;  // startMove() in Start
    bool moveToPath = false;
    bool faceTravel = true;
    bool keepUpright = true;  // turn about the vertical axis only
    std::vector<ButtonCall> onPathEnd;

    void startMove();
    void stop();
    void pause();
    void resume();

    bool isMoving() const { return state_ == State::Moving; }
    bool isPaused() const { return state_ == State::Paused; }
    bool reachedEnd() const { return state_ == State::Finished; }
    // Of the path's length covered, from 0 to 1 (of the current lap when looping).
    float progress() const;
    // The index of the point being walked to.
    int targetPoint() const { return target_; }
    int lapsCompleted() const { return laps_; }

    int addEndListener(Listener listener);
    void removeEndListener(int id);

    void Start() override;
    void AnimationUpdate() override;

  private:
    enum class State { Idle, Moving, Paused, Finished };
    const WaypointPath* resolvePath() const;
    void face(const Vec3& direction);
    // False when a listener restarted, stopped or destroyed the mover.
    bool reportEnd();

    State state_ = State::Idle;
    int target_ = 0;
    bool lapStarted_ = false;
    int laps_ = 0;
    uint32_t generation_ = 0;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace pb
