/*
 * Ties physical controls to the game's actions, gives both their names in the JSON file, and loads
 * that file with the defaults to fall back on. The action table is built once, and an action's
 * position in it is also its position in the lists of a ControlBindings, so the two must agree in
 * length and order. Saving and parsing go through the same pair of name functions, one the inverse
 * of the other. Loading parses into a fresh object that replaces the caller's on success; a fault
 * resets the caller's to the defaults and, if asked, moves the file aside.
 */
#include "platform/input/control_bindings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/core/log.h"
#include "platform/formats/level_progress_file.h"

namespace pb {

namespace {

// Names are looked up here in both directions. A button without a row would be saved as an empty
// name, which the parser then refuses along with the whole file.
constexpr std::pair<PadButton, std::string_view> kPadNames[] = {
    {PadButton::A, "PadA"},
    {PadButton::B, "PadB"},
    {PadButton::X, "PadX"},
    {PadButton::Y, "PadY"},
    {PadButton::Back, "PadBack"},
    {PadButton::Start, "PadStart"},
    {PadButton::LeftStick, "PadLeftStick"},
    {PadButton::RightStick, "PadRightStick"},
    {PadButton::LeftShoulder, "PadLeftShoulder"},
    {PadButton::RightShoulder, "PadRightShoulder"},
    {PadButton::Up, "PadUp"},
    {PadButton::Down, "PadDown"},
    {PadButton::Left, "PadLeft"},
    {PadButton::Right, "PadRight"},
    {PadButton::LeftTrigger, "PadLeftTrigger"},
    {PadButton::RightTrigger, "PadRightTrigger"},
};
// The position is the mouse button number, so the order matters.
constexpr std::string_view kMouseNames[] = {"MouseLeft", "MouseRight", "MouseMiddle"};
constexpr std::string_view kStickNames[] = {"PadLeftStick", "PadRightStick"};
// By axis*2 + (sign < 0).
constexpr std::string_view kDirectionNames[] = {"Right", "Left", "Up", "Down"};

using K = KeyCode;
using C = PhysicalControl;
using A = ControlAction::Kind;

// Builds the rows in the field order of ControlAction: name, kind, target, sign, key the game
// reads, default controls. The key an action makes is separate from the keys that trigger it:
// Attack makes A and is triggered by J, while the physical A moves left. A control may serve
// several actions, as Escape does for Close and Pause and the pad's A for Jump and Menu press. The
// names are the keys of saved files, so renaming one makes files that still use the old name fail
// to load.
std::vector<ControlAction> makeActions() {
    // The arguments are stick, axis and sign, so leftDown gets the code 0*4 + 1*2 + 1 = 3.
    const C leftUp = C::stick(0, 1, 1), leftDown = C::stick(0, 1, -1);
    const C leftLeft = C::stick(0, 0, -1), leftRight = C::stick(0, 0, 1);
    const C rightUp = C::stick(1, 1, 1), rightDown = C::stick(1, 1, -1);
    const C rightLeft = C::stick(1, 0, -1), rightRight = C::stick(1, 0, 1);
    auto key = [](K k) { return C::key(k); };
    auto pad = [](PadButton b) { return C::pad(b); };
    // The game reads the attack, skill, run, aim, minimap and back controls as keys of its own;
    // which physical control makes them is the player's choice.
    return {
        {"Forward", A::Axis, "Vertical", 1, K::None, {key(K::W), key(K::UpArrow), leftUp}},
        {"Back", A::Axis, "Vertical", -1, K::None, {key(K::S), key(K::DownArrow), leftDown}},
        {"Left", A::Axis, "Horizontal", -1, K::None, {key(K::A), key(K::LeftArrow), leftLeft}},
        {"Right", A::Axis, "Horizontal", 1, K::None, {key(K::D), key(K::RightArrow), leftRight}},
        {"Turn left", A::Axis, "Mouse X", -1, K::None, {key(K::Q), rightLeft}},
        {"Turn right", A::Axis, "Mouse X", 1, K::None, {key(K::E), rightRight}},
        {"Look up", A::Axis, "Mouse Y", 1, K::None, {rightUp}},
        {"Look down", A::Axis, "Mouse Y", -1, K::None, {rightDown}},
        {"Jump", A::Button, "Jump", 0, K::None, {key(K::Space), pad(PadButton::A)}},
        {"Attack", A::Key, "", 0, K::A, {key(K::J), pad(PadButton::X)}},
        {"Cast", A::Button, "Fire2", 0, K::None, {key(K::K), C::mouse(1), pad(PadButton::RightShoulder)}},
        {"Skill 1", A::Key, "", 0, K::Alpha1, {key(K::Alpha1)}},
        {"Skill 2", A::Key, "", 0, K::Alpha2, {key(K::Alpha2)}},
        {"Skill 3", A::Key, "", 0, K::Alpha3, {key(K::Alpha3)}},
        {"Howl", A::Command, "Howl", 0, K::None, {key(K::H), pad(PadButton::Y)}},
        {"Fire ball", A::Command, "FireBall", 0, K::None, {key(K::F), pad(PadButton::LeftShoulder)}},
        {"Energy ball", A::Command, "EnergyBall", 0, K::None, {key(K::G), pad(PadButton::LeftTrigger)}},
        {"Run", A::Key, "", 0, K::R, {key(K::R), key(K::LeftShift), pad(PadButton::LeftStick)}},
        {"Aim mode", A::Key, "", 0, K::P, {key(K::P), pad(PadButton::RightStick)}},
        {"Minimap", A::Key, "", 0, K::M, {key(K::M), pad(PadButton::Back)}},
        {"Close", A::Key, "", 0, K::Escape, {key(K::Escape), pad(PadButton::B)}},
        {"Pause", A::Command, "Pause", 0, K::None, {key(K::Escape), pad(PadButton::Start)}},
        {"Menu up", A::Command, "MenuUp", 0, K::None, {pad(PadButton::Up)}},
        {"Menu down", A::Command, "MenuDown", 0, K::None, {pad(PadButton::Down)}},
        {"Menu left", A::Command, "MenuLeft", 0, K::None, {pad(PadButton::Left)}},
        {"Menu right", A::Command, "MenuRight", 0, K::None, {pad(PadButton::Right)}},
        {"Menu press", A::Command, "MenuPress", 0, K::None, {key(K::Return), pad(PadButton::A)}},
    };
}

}  // namespace

// Gives an empty string for a mouse, pad or stick code out of range, so callers need no check
// before asking.
std::string controlName(const PhysicalControl& c) {
    switch (c.kind) {
        case PhysicalControl::Kind::Key:
            return std::string(keyName(static_cast<KeyCode>(c.code)));
        case PhysicalControl::Kind::Mouse:
            return c.code >= 0 && c.code < 3 ? std::string(kMouseNames[c.code]) : std::string();
        case PhysicalControl::Kind::PadButton:
            for (auto& [b, n] : kPadNames)
                if (static_cast<int>(b) == c.code) return std::string(n);
            return {};
        case PhysicalControl::Kind::PadStick:
            // The code splits into stick and direction: 6 gives 6 / 4 = 1 and 6 % 4 = 2, hence
            // "PadRightStickUp".
            if (c.code < 0 || c.code >= 8) return {};
            return std::string(kStickNames[c.code / 4]) + std::string(kDirectionNames[c.code % 4]);
    }
    return {};
}

// Matches are exact and case-sensitive for the mouse and the gamepad. A stick click such as
// "PadLeftStick" is therefore not confused with the direction "PadLeftStickUp", although one
// begins with the other. Whatever matches neither is tried as a key.
std::optional<PhysicalControl> controlFromName(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (name == kMouseNames[i]) return PhysicalControl::mouse(i);
    for (auto& [b, n] : kPadNames)
        if (name == n) return PhysicalControl::pad(b);
    for (int code = 0; code < 8; ++code)
        if (name == controlName({PhysicalControl::Kind::PadStick, code}))
            return PhysicalControl{PhysicalControl::Kind::PadStick, code};
    // A lone digit names an Alpha key for scripts; in a binding file a key is written whole.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return std::nullopt;
    // A name that resolves to KeyCode::None is refused too, so a parsed list cannot hold a key
    // that stands for no key.
    if (auto k = keyCodeFromName(name); k && *k != KeyCode::None) return PhysicalControl::key(*k);
    return std::nullopt;
}

// The table is built on the first call and never changes, so references to it and indexes into it
// stay good while the program runs.
const std::vector<ControlAction>& controlActions() {
    static const std::vector<ControlAction> actions = makeActions();
    return actions;
}

int controlActionIndex(std::string_view name) {
    const auto& all = controlActions();
    for (size_t i = 0; i < all.size(); ++i)
        if (name == all[i].name) return static_cast<int>(i);
    return -1;
}

ControlBindings::ControlBindings() {
    resetToDefaults();
}

// Pushes one list for each row of the table, in its order; the other methods index `bound_` on
// that assumption.
void ControlBindings::resetToDefaults() {
    bound_.clear();
    for (const auto& a : controlActions()) bound_.push_back(a.defaults);
}

// Other actions that hold the same control keep it, so one press can then drive both. An action
// out of range is ignored.
void ControlBindings::rebind(size_t action, const PhysicalControl& control) {
    if (action < bound_.size()) bound_[action] = {control};
}

std::vector<size_t> ControlBindings::actionsOf(const PhysicalControl& control) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < bound_.size(); ++i)
        for (const auto& c : bound_[i])
            if (c == control) {
                out.push_back(i);
                // Nothing stops a file from listing the same control twice for an action, so the
                // inner loop ends at the first match and the action is reported once.
                break;
            }
    return out;
}

std::string ControlBindings::toJson() const {
    // The ordered variant keeps the table's order; plain nlohmann::json would sort the actions by
    // name. An action with nothing bound is written as an empty list, which reads back as unbound.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    const auto& all = controlActions();
    for (size_t i = 0; i < all.size(); ++i) {
        auto names = nlohmann::ordered_json::array();
        for (const auto& c : bound_[i]) names.push_back(controlName(c));
        j[all[i].name] = names;
    }
    return j.dump(1) + "\n";
}

bool ControlBindings::fromJson(const std::string& text, const std::string& fileName, std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // also a number too large to hold
        error = fileName + ": not JSON (" + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = fileName + ": expected a record of actions and their controls";
        return false;
    }
    // Work happens on a copy that replaces `bound_` after the last entry has passed, so a fault
    // midway changes nothing. A text with just {"Jump": ["Space"]} takes PadA away from Jump and
    // leaves the other actions as this object had them, which are the defaults if it is new. An
    // empty list unbinds its action.
    std::vector<std::vector<PhysicalControl>> read = bound_;
    for (auto& [name, controls] : j.items()) {
        const int index = controlActionIndex(name);
        if (index < 0) {
            error = fileName + ": \"" + name + "\" is not an action of the game";
            return false;
        }
        if (!controls.is_array() || controls.size() > kMaxPerAction) {
            error = fileName + ": \"" + name + "\": expected a list of at most 4 controls";
            return false;
        }
        std::vector<PhysicalControl> list;
        for (const auto& c : controls) {
            // An element that is not a string, such as 5, becomes an empty optional and gets the
            // same error as an unknown name. Calling get<std::string>() on it would throw out of
            // this function instead.
            auto control = c.is_string() ? controlFromName(c.get<std::string>()) : std::nullopt;
            if (!control) {
                error =
                    fileName + ": \"" + name + "\": " + c.dump() + " is not a key, mouse or gamepad control";
                return false;
            }
            list.push_back(*control);
        }
        read[static_cast<size_t>(index)] = std::move(list);
    }
    bound_ = std::move(read);
    return true;
}

// `action` must be a valid index, as it is not checked here. Jump with its defaults gives "Space,
// PadA".
std::string ControlBindings::describe(size_t action) const {
    std::string out;
    for (const auto& c : bound_[action]) out += (out.empty() ? "" : ", ") + controlName(c);
    return out.empty() ? "(none)" : out;
}

std::string ControlBindings::describe() const {
    std::string out;
    const auto& all = controlActions();
    for (size_t i = 0; i < all.size(); ++i) out += std::string(all[i].name) + ": " + describe(i) + "\n";
    return out;
}

std::filesystem::path configFolder() {
    // A relative XDG_CONFIG_HOME is passed over, since its meaning would change with the working
    // directory; HOME is tried next. With neither usable the result is relative to the working
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "pawbound";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "pawbound";
    return std::filesystem::path(".config") / "pawbound";
}

// Turns the exception into a text for the log. An empty path can mark failure because a successful
// rename returns a name ending in `.damaged-N`.
std::filesystem::path keepConfigAside(const std::filesystem::path& file, std::string& why) {
    try {
        return keepAside(file);
    } catch (const std::exception& e) {
        why = e.what();
        return {};
    }
}

bool loadBindingsFile(const std::filesystem::path& file, ControlBindings& out, Log& log,
                      bool keepDamagedAside) {
    std::error_code ec;
    // `out` is left untouched here, unlike on the fault path below, which resets it. The caller
    // passes in an object that already holds what it wants for a missing file.
    if (!std::filesystem::exists(file, ec)) return false;
    std::string error;
    constexpr uintmax_t kMaxBytes = 1u << 16;
    // The size is checked before anything is read, so a huge file is not pulled into memory;
    // exactly 65536 bytes is still accepted.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot be read";
    } else if (size > kMaxBytes) {
        error = file.string() + ": larger than 64 KiB";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        // A failed open sets the fail state without eof, and that is what this catches. An empty
        // file passes, but its empty text is not JSON, so it ends up as damaged all the same.
        if (!in && !in.eof()) error = file.string() + ": cannot be read";
        // Parsing into a new object means that actions the file leaves out get the defaults, not
        // whatever `out` held before.
        ControlBindings read;
        if (error.empty() && read.fromJson(buf.str(), file.string(), error)) {
            out = std::move(read);
            return true;
        }
    }
    // Reached with `error` set by one of the checks above or by the parser.
    out.resetToDefaults();
    if (!keepDamagedAside) {
        log.warning(error + "; the game will keep it aside and use the default controls");
        return false;
    }
    std::string why;
    const auto aside = keepConfigAside(file, why);
    log.warning(error + "; " + (aside.empty() ? why : "kept as " + aside.string()) +
                ", the default controls are used");
    return false;
}

}  // namespace pb
