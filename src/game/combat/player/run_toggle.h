#pragma once
// The walk/run toggle shared by every dog. The player animation components own it (they flip it
// from the run button and switch it off when stamina runs low); movement only reads it to pick
// its speed limits. Kept apart so movement needs nothing of the animation code. It lives for the
// program; resetSharedStatics switches it off again.

namespace pb::game {

struct RunToggle {
    static inline bool isRunning = false;
};

}  // namespace pb::game
