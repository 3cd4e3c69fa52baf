#pragma once
// Which physical control does what: the game's actions (move, jump, attack, howl, pause, walk the
// interface...) each bound to keys, mouse buttons and gamepad controls. The device layer reads
// the bindings; the settings panel changes them; they live in controls.json of the config folder.
//
// Physical controls are named in the file and in `pawbound controls` with our own names: a key by
// its KeyCode name ("W", "Space", "LeftShift"), "MouseLeft", "MouseRight", "MouseMiddle", and the
// gamepad's "PadA", "PadB", "PadX", "PadY" (south, east, west, north), "PadBack", "PadStart",
// "PadLeftStick", "PadRightStick" (the clicks), "PadLeftShoulder", "PadRightShoulder",
// "PadLeftTrigger", "PadRightTrigger", "PadUp", "PadDown", "PadLeft", "PadRight" (the d-pad) and
// the stick directions "PadLeftStickUp" ... "PadRightStickRight".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"

namespace pb {

class Log;

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    Up,
    Down,
    Left,
    Right,
    LeftTrigger,
    RightTrigger,
};
constexpr int kPadButtonCount = 16;

// A stick direction: stick 0 left, 1 right; axis 0 across (right positive), 1 along (up positive).
struct PadDirection {
    int stick = 0;
    int axis = 0;
    int sign = 1;
};

struct PhysicalControl {
    enum class Kind { Key, Mouse, PadButton, PadStick };
    Kind kind = Kind::Key;
    int code = 0;  // KeyCode, mouse button 0..2, PadButton, or stick*4 + axis*2 + (sign < 0)

    static PhysicalControl key(KeyCode k) { return {Kind::Key, static_cast<int>(k)}; }
    static PhysicalControl mouse(int button) { return {Kind::Mouse, button}; }
    static PhysicalControl pad(PadButton b) { return {Kind::PadButton, static_cast<int>(b)}; }
    static PhysicalControl stick(int stick, int axis, int sign) {
        return {Kind::PadStick, stick * 4 + axis * 2 + (sign < 0 ? 1 : 0)};
    }
    PadDirection direction() const { return {code / 4, (code / 2) % 2, code % 2 ? -1 : 1}; }
    bool analog() const { return kind == Kind::PadStick; }
    bool gamepad() const { return kind == Kind::PadButton || kind == Kind::PadStick; }
    bool operator==(const PhysicalControl&) const = default;
};

std::string controlName(const PhysicalControl& c);
std::optional<PhysicalControl> controlFromName(std::string_view name);

// What an action drives: a virtual axis in one direction, a virtual button, a key the game reads,
// or a command the desktop carries out on the interface (press the howl button, pause...).
struct ControlAction {
    enum class Kind { Axis, Button, Key, Command };
    const char* name;  // in the file and the panel
    Kind kind;
    const char* target;  // axis, button or command name; empty for a key
    float sign;          // axes: the direction this action pushes
    KeyCode key;
    std::vector<PhysicalControl> defaults;
};

// Every action the game has, in the order the panel and `pawbound controls` show them.
const std::vector<ControlAction>& controlActions();
// Index into controlActions(), or -1.
int controlActionIndex(std::string_view name);

class ControlBindings {
  public:
    static constexpr size_t kMaxPerAction = 4;
    ControlBindings();  // the defaults

    const std::vector<PhysicalControl>& bound(size_t action) const { return bound_[action]; }
    // Replaces what `action` is bound to by `control` alone (what a remap does).
    void rebind(size_t action, const PhysicalControl& control);
    void resetToDefaults();
    // Every action `control` drives, in the table's order.
    std::vector<size_t> actionsOf(const PhysicalControl& control) const;

    std::string toJson() const;
    // Reads a binding file's text. Actions the file leaves out keep their defaults. False with
    // `error` naming the file and the action or control when the text is not a binding file.
    bool fromJson(const std::string& text, const std::string& fileName, std::string& error);
    // One line an action: "Jump: Space, PadA".
    std::string describe() const;
    std::string describe(size_t action) const;

  private:
    std::vector<std::vector<PhysicalControl>> bound_;
};

// The player's config folder: $XDG_CONFIG_HOME/pawbound, else ~/.config/pawbound.
std::filesystem::path configFolder();

// Reads `file` into `out`. A missing file leaves the defaults. A file that cannot be read is
// renamed to `<file>.damaged-N` (the first free N), the defaults are used, and a warning naming
// the file, the fault and where it went is logged. True when the file was read. A reader that only
// shows the bindings passes `keepDamagedAside` false: the fault is logged and the file stays.
bool loadBindingsFile(const std::filesystem::path& file, ControlBindings& out, Log& log,
                      bool keepDamagedAside = true);

// A config file that cannot be read, kept aside as `<file>.damaged-N` (what the level-progress
// files do); the new name, or empty with the reason in `why` when even that failed.
std::filesystem::path keepConfigAside(const std::filesystem::path& file, std::string& why);

}  // namespace pb
