#pragma once
// The stand-and-move timer of wandering creatures: a standing period, then a moving one, and so
// on. It comes in the two forms the creatures keep it in: a count-down (`c_time`, set to the
// length of each period as it begins) and a count-up (`wait`, from 0 at each period's start,
// held against the period's length). The helpers say what is due; the creature stands or moves
// itself, since each does it its own way.
//
// States are the creatures' own: 0 standing, 1 moving; any other state has nothing due.
namespace pb::game {

enum class WanderDue { Nothing, Stand, Move };

// Count-down form: runs `left` down by one frame while it has time left. Kept in a double, the
// count does not drift with the frame steps it sums.
template <class Seconds>
inline void countDown(Seconds& left, float dt) {
    if (left > 0) left -= dt;
}

// Count-down form: what is due once the period's time is spent. `slack` (Time::ranOut's, for
// the frame's step) lets the frame whose step spends it count, though the steps' rounding leaves
// a hair of time over.
constexpr WanderDue dueWhenSpent(int state, double left, double slack = 0) {
    if (left > slack) return WanderDue::Nothing;
    if (state == 0) return WanderDue::Move;
    if (state == 1) return WanderDue::Stand;
    return WanderDue::Nothing;
}

// Count-up form: what is due `elapsed` seconds into the period, with the same `slack` as above.
constexpr WanderDue dueAfter(int state, double elapsed, float standFor, float moveFor, double slack = 0) {
    if (state == 0 && elapsed >= standFor - slack) return WanderDue::Move;
    if (state == 1 && elapsed >= moveFor - slack) return WanderDue::Stand;
    return WanderDue::Nothing;
}

}  // namespace pb::game
