#pragma once
// The input service: virtual axes and buttons, keys, pointer buttons, touches and the cursor,
// as the game reads them. Reach it as engine.service<Input>(); it is null in a world without
// input, and a component then behaves as if nothing were pressed.
//
// Input samples its source once per frame, in the input step (beginFrame), before any fixed
// step or Update. Everything read during a frame comes from that one sample: every component,
// in every hook and fixed step of the frame, sees the same values and the same "went down this
// frame" / "went up this frame" edges, and the edges are gone in the next frame.
//
// Names: the axes "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel" and the
// buttons "Jump", "Fire1", "Fire2", "Fire3", "Submit", "Cancel" always exist; addAxis and
// addButton declare more, and whatever name the source reports becomes known as well. Reading
// a name nobody declared gives 0 or false and logs one warning for that name.
// A button also reads as an axis (1 while held), as the movement code reads "Jump".
#include <bitset>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_source.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace pb {

class Input : public FrameSystem {
  public:
    static constexpr int kPointerButtons = InputSnapshot::kPointerButtons;

    // Registers itself with `engine` as the Input service and a frame system; `engine` must
    // outlive it. A null source reads as nothing pressed.
    explicit Input(Engine& engine, InputSource* source = nullptr);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void setSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }

    void addAxis(std::string name);
    void addButton(std::string name);

    // Virtual axes come from touch controls that report a finished value, so there is no
    // smoothing to skip: both give the source's value.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;

    bool getKey(KeyCode key) const;
    bool getKeyDown(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;
    // Something in front of the game (an ad on screen) has used `key`: from now until it is
    // released it reads as neither held, down nor up, so the key that closed the ad does not
    // also open a panel under it.
    void takeKey(KeyCode key);

    // Pointer buttons 0 (primary), 1 (secondary), 2 (middle); any other reads false.
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    Vec3 mousePosition() const { return pointerPosition_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Out of range: a touch with fingerId -1.
    Touch getTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    // When set, the first touch also acts as pointer button 0 at its position.
    void setSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }
    bool simulateMouseWithTouches() const { return simulateMouse_; }

    // Passed on to the source at once, so a window grabs or frees the pointer.
    void setCursorLock(bool locked);
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

    void beginFrame() override;

  private:
    bool knownAxis(std::string_view name) const;
    bool knownButton(std::string_view name) const;
    void warnOnce(std::string_view kind, std::string_view name) const;
    void updateTouches(const std::vector<RawTouch>& raw);

    Engine& engine_;
    InputSource* source_;
    std::set<std::string, std::less<>> axisNames_;
    std::set<std::string, std::less<>> buttonNames_;
    mutable std::set<std::string, std::less<>> warned_;
    InputSnapshot now_;
    InputSnapshot before_;
    std::bitset<kKeyCodeCount> taken_;
    Vec3 pointerPosition_;
    std::vector<Touch> touches_;
    std::vector<Touch> fingersDown_;  // fingers down at the last sample, with their positions
    bool simulateMouse_ = false;
    bool cursorLocked_ = false;
    bool cursorVisible_ = true;
};

}  // namespace pb
