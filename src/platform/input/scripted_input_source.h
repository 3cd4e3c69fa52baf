#pragma once
// Input set by a test or a headless script. Every change is held until changed again and is
// seen from the next frame's input step on. A press and a release between two frames are not
// lost: the control reads down for one frame and up the next, which is what a tap is.
//
// The touch calls return false, and change nothing, when they make no sense for that finger
// (begin of a finger already down, move or end of a finger that is not), so a script can say so.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/input/input_source.h"

namespace pb {

class ScriptedInputSource : public InputSource {
  public:
    // Makes the axis known; 0 is its rest value.
    void setAxis(const std::string& name, float value);
    void pressButton(const std::string& name);
    void releaseButton(const std::string& name);
    void tapButton(const std::string& name);
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void tapKey(KeyCode key);
    // Pointer buttons 0 (primary), 1 (secondary), 2 (middle); others are ignored.
    void pressPointer(int button);
    void releasePointer(int button);
    void tapPointer(int button);
    void movePointer(const Vec3& position);
    bool beginTouch(int fingerId, const Vec3& position);
    bool moveTouch(int fingerId, const Vec3& position);
    bool endTouch(int fingerId);
    bool cancelTouch(int fingerId);

    // The last cursor state the game asked for.
    bool cursorLocked() const { return cursorLocked_; }
    bool cursorVisible() const { return cursorVisible_; }

    void sample(InputSnapshot& out) override;
    void cursorChanged(bool locked, bool visible) override {
        cursorLocked_ = locked;
        cursorVisible_ = visible;
    }

  private:
    // A control that keeps a press alive until one frame has seen it.
    struct Latch {
        bool down = false;
        bool unseen = false;        // pressed since the last sample
        bool releaseLater = false;  // released before any sample saw the press
        void press();
        void release();
        void sampled();
    };
    struct Finger {
        int id = 0;
        Vec3 position;
        Latch latch;
        bool canceled = false;
        bool reportedLifted = false;
    };
    Finger* finger(int id);
    bool lift(int fingerId, bool canceled);

    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, Latch, std::less<>> buttons_;
    std::array<Latch, kKeyCodeCount> keys_{};
    bool keysTouched_ = false;  // some key is down or has a change no sample saw yet
    std::array<Latch, InputSnapshot::kPointerButtons> pointer_{};
    Vec3 pointerPosition_;
    std::vector<Finger> fingers_;  // down, or lifted and not yet sampled
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
};

}  // namespace pb
