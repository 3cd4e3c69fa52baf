#pragma once
// Where input comes from: a scripted source for tests and headless runs, which on the desktop
// the devices feed as well (DeviceInput turns their events into the same changes). Input samples its source
// once per frame, in its beginFrame, and derives everything a frame sees (pressed-this-frame edges, touch
// phases) from consecutive samples, so a source only reports what is held now.
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/key_code.h"

namespace pb {

// A finger as the source knows it. A finger is reported down at least once before it is
// reported lifted (down false), and reported lifted exactly once; a finger that disappears
// without being reported lifted is taken as canceled.
struct RawTouch {
    int fingerId = 0;
    Vec3 position;
    bool down = true;
    bool canceled = false;  // lifted because the system took the touch away
};

struct InputSnapshot {
    static constexpr int kPointerButtons = 3;
    std::map<std::string, float, std::less<>> axes;   // a virtual axis the source offers, at its value
    std::set<std::string, std::less<>> buttons;       // virtual buttons held
    std::set<std::string, std::less<>> knownButtons;  // every virtual button the source offers
    std::bitset<kKeyCodeCount> keys;
    std::array<bool, kPointerButtons> pointerButtons{};
    Vec3 pointerPosition;
    std::vector<RawTouch> touches;  // in the order the fingers went down
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Called once per frame, at the input step. `out` starts empty.
    virtual void sample(InputSnapshot& out) = 0;
    // The game asked for a cursor state; a window grabs or frees the pointer here.
    virtual void cursorChanged(bool /*locked*/, bool /*visible*/) {}
};

}  // namespace pb
