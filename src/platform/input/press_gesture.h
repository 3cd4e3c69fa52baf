#pragma once
// A pointer's press of an interface button, as touch screens make it: the button under the
// pointer when it goes down is pressed when the pointer comes up over that same button. Moving
// further than `threshold` pixels from where it went down turns the gesture into a drag: the
// press is cancelled and the movement scrolls instead (a list whose rows are buttons scrolls
// under a finger that starts on a row). The mouse's left button and a finger behave alike.
//
// Buttons are named by their object paths, which the caller finds under the pointer (empty for
// none), so this holds no references into the world.
#include <string>

namespace pb {

class PressGesture {
  public:
    struct Move {
        float dx = 0, dy = 0;  // pixels to scroll by; both 0 while the pointer is still a press
    };

    explicit PressGesture(float threshold = 10) : threshold_(threshold) {}
    void setThreshold(float pixels) { threshold_ = pixels; }

    void down(float x, float y, std::string button);
    // The pointer is at (x, y) while held. The first move past the threshold returns the whole
    // way from the down point, so what it scrolls keeps up with the pointer.
    Move move(float x, float y);
    // The pointer came up over `button` (empty for none): the path to press, or empty.
    std::string up(const std::string& button);
    // Forgets the gesture without a press (the window lost the focus).
    void cancel();

    bool held() const { return held_; }
    bool dragging() const { return dragging_; }

  private:
    float threshold_;
    bool held_ = false;
    bool dragging_ = false;
    float x0_ = 0, y0_ = 0, x_ = 0, y_ = 0;
    std::string button_;
};

}  // namespace pb
