#pragma once
// The desktop's keyboard, mouse and game controllers (SDL's game-controller layer, plugged in
// and out while playing) turned into changes of the input layer's virtual axes, buttons, keys,
// pointer and touches, by the player's bindings.
//
// Events go in as they are polled (handle); once a frame, before the frame runs, takeChanges
// hands out what changed since the last frame, in order. The window's owner applies them to the
// input source (and may record them), and carries out the commands.
//
// Devices combine without adding up: an axis is the strongest of the keyboard's, the mouse's and
// the gamepads' pushes, so a key and a stick held the same way still read 1. A button or key is
// held while any control bound to it is held.
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/input/control_bindings.h"
#include "platform/input/input_change.h"

union SDL_Event;
struct _SDL_GameController;

namespace pb {

class PlayerOptions;

class DeviceInput {
  public:
    // Mouse X and Mouse Y per pixel of movement, and the wheel per notch.
    static constexpr float kMousePerPixel = 0.1f;
    static constexpr float kWheelPerNotch = 0.1f;
    // Mouse X and Mouse Y for a look key or a right stick pushed fully, each frame.
    static constexpr float kLookRate = 0.25f;
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kPressed = 0.5f;  // triggers and stick directions as buttons

    // Reads the bindings and the invert-camera setting of `options` as they are at each event;
    // a remap the panel asked for takes the next control pressed.
    explicit DeviceInput(PlayerOptions& options);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Starts SDL's game controllers and opens those plugged in. False when they cannot start
    // (keyboard and mouse still work).
    bool startControllers();
    int controllerCount() const { return static_cast<int>(pads_.size()); }

    // The drawable's height and its pixels per window unit, for positions from the bottom left.
    void setScreen(int drawableHeight, float pixelsPerUnit);
    // While the game wants the pointer locked, the mouse turns the camera without a button held.
    void setPointerLocked(bool locked) { pointerLocked_ = locked; }
    // Whether the menu commands own the d-pad and the press control right now (a focus is
    // shown): a control bound both to "Menu press" and "Jump" then only presses.
    std::function<bool()> menuActive;

    void handle(const SDL_Event& event);
    // Everything let go at once (the window lost the focus).
    void releaseAll();
    std::vector<InputChange> takeChanges();

  private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::array<bool, kPadButtonCount> buttons{};
        std::array<float, 4> sticks{};  // left x, left y, right x, right y; up and right positive
    };

    void controlDown(const PhysicalControl& c);
    void controlUp(const PhysicalControl& c);
    float padDirection(const PadDirection& d) const;
    bool padHeld(PadButton b) const;
    bool held(const PhysicalControl& c) const;
    void update();
    void setPadStick(int id, int index, float value);
    void setPadButton(int id, PadButton b, bool down);

    PlayerOptions& options_;
    bool controllersStarted_ = false;
    std::map<int, Pad> pads_;  // by joystick instance id
    std::set<int> keys_;       // KeyCodes held
    std::array<bool, 3> mouse_{};
    std::set<std::pair<int, int>> claimed_;  // controls a remap or the menu took until let go
    int drawableHeight_ = 720;
    float pixelsPerUnit_ = 1;
    bool pointerLocked_ = false;
    float mouseDx_ = 0, mouseDy_ = 0, wheel_ = 0;
    float pointerX_ = 0, pointerY_ = 0;
    bool pointerMoved_ = false;
    bool fingerDown_ = false;

    // What the input source was last told.
    std::map<std::string, float> axes_;
    std::set<std::string> buttons_;
    std::set<int> keysOut_;
    std::set<std::string> commands_;  // held commands, fired on the press
    std::vector<InputChange> changes_;
};

}  // namespace pb
