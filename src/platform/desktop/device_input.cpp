/*
 * Keeps the raw state of keys, mouse and pads, and derives from it the changes the game sees. An
 * event first alters the raw state, then controlDown or controlUp claims or frees the control, and
 * then update compares what the bindings now hold with what was last reported and queues the
 * differences. Motion, wheel and sticks only gather values, which takeChanges turns into axis and
 * pointer changes once a frame before handing over the queue. Claims must be set before update
 * runs, or the press that finishes a remap would also trigger its action.
 */
#include "platform/desktop/device_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/storage/player_options.h"

namespace pb {

namespace {

// Added to the control's kind times 16 to form the first half of a claimed_ entry, so both claims
// can exist for one control. A control of kind 1 gives 17 for a remap and 18 for the menu.
constexpr int kClaimRemap = 1, kClaimMenu = 2;

std::pair<int, int> idOf(const PhysicalControl& c) {
    return {static_cast<int>(c.kind), c.code};
}

// Works on key symbols, so letters follow the keyboard layout. The three ranges rely on KeyCode
// having its letters, digits and function keys in unbroken runs: SDLK_c is two past SDLK_a and
// gives A + 2. A key without a match gives nullopt and handle ignores it.
std::optional<KeyCode> keyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        // Both enter keys become Return, so bindings cannot tell them apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return std::nullopt;
    }
}

// The triggers are not here because SDL reports them as axes; handle turns those into LeftTrigger
// and RightTrigger. Buttons without a match are dropped.
std::optional<PadButton> padButtonOf(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return std::nullopt;
    }
}

float axisValue(Sint16 raw) {
    // Raw 16384 is about 0.5 and gives (0.5 - 0.2) / 0.8 = 0.375, while full deflection still
    // gives 1. The clamp is for -32768, which would land just below -1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
    // Rescaled past the dead zone, so a stick starts moving the dog gently rather than at 20 %.
    const float a = std::abs(v);
    if (a < DeviceInput::kStickDeadZone) return 0;
    return std::copysign((a - DeviceInput::kStickDeadZone) / (1 - DeviceInput::kStickDeadZone), v);
}

// The "Menu" prefix of the target is what marks a command as the menu's, so a new command named
// that way also takes part in menu claims.
bool isMenuCommand(const ControlAction& a) {
    return a.kind == ControlAction::Kind::Command && std::string_view(a.target).starts_with("Menu");
}

InputChange make(InputChange::Kind kind, std::string name = {}, KeyCode key = KeyCode::None, int index = 0,
                 float value = 0, float x = 0, float y = 0) {
    InputChange c;
    c.kind = kind;
    c.name = std::move(name);
    c.key = key;
    c.index = index;
    c.value = value;
    c.x = x;
    c.y = y;
    return c;
}

bool isLookAxis(const std::string& axis) {
    return axis == "Mouse X" || axis == "Mouse Y";
}

}  // namespace

DeviceInput::DeviceInput(PlayerOptions& options) : options_(options) {}

DeviceInput::~DeviceInput() {
    // The controllers are closed while the subsystem still runs, and the subsystem is quit only if
    // startControllers had started it.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DeviceInput::startControllers() {
    if (controllersStarted_) return true;
    // SDL drops pad input while no window of ours has the focus; the game pauses then anyway, and
    // a hidden window (pictures, tests) must still hear its pad.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The flag is set only on success, so a failed start can be tried again and a repeated call
    // does not start the subsystem twice.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    controllersStarted_ = true;
    // The ones already plugged in are also announced as added; handle() opens each once.
    return true;
}

void DeviceInput::setScreen(int drawableHeight, float pixelsPerUnit) {
    // Keeps the values usable: a height below 1 becomes 1, and a scale of zero or less becomes 1.
    drawableHeight_ = std::max(drawableHeight, 1);
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
}

bool DeviceInput::padHeld(PadButton b) const {
    for (const auto& [id, pad] : pads_)
        if (pad.buttons[static_cast<size_t>(b)]) return true;
    return false;
}

// Starts from 0, so a stick pushed the other way counts as no push. A stick at -0.7 reads 0 for
// the positive direction and 0.7 for the negative one; among several pads the strongest push wins.
float DeviceInput::padDirection(const PadDirection& d) const {
    float best = 0;
    for (const auto& [id, pad] : pads_)
        best = std::max(best,
                        pad.sticks[static_cast<size_t>(d.stick * 2 + d.axis)] * static_cast<float>(d.sign));
    return best;
}

bool DeviceInput::held(const PhysicalControl& c) const {
    switch (c.kind) {
        case PhysicalControl::Kind::Key:
            return keys_.count(c.code) > 0;
        case PhysicalControl::Kind::Mouse:
            // The code is checked because it indexes a three-element array.
            return c.code >= 0 && c.code < 3 && mouse_[static_cast<size_t>(c.code)];
        case PhysicalControl::Kind::PadButton:
            return padHeld(static_cast<PadButton>(c.code));
        case PhysicalControl::Kind::PadStick:
            // The value is already rescaled past the dead zone, so 0.5 here means the stick is at
            // 60 % of its travel: (0.6 - 0.2) / 0.8 = 0.5.
            return padDirection(c.direction()) >= kPressed;
    }
    return false;
}

// Called when a control goes from free to held, before update. A press that ends a remap is
// claimed outright, so the control just bound does nothing until it is let go. Otherwise, while
// the menu is active, a control bound to any menu command is claimed for the menu, which mutes its
// other buttons, keys and commands in update.
void DeviceInput::controlDown(const PhysicalControl& c) {
    if (options_.remapping()) {
        options_.finishRemap(c);
        claimed_.insert({idOf(c).first * 16 + kClaimRemap, c.code});
        return;
    }
    if (menuActive && menuActive())
        for (size_t i : options_.bindings().actionsOf(c))
            if (isMenuCommand(controlActions()[i])) {
                claimed_.insert({idOf(c).first * 16 + kClaimMenu, c.code});
                break;
            }
}

// Erases both kinds of claim; erasing one that was not there does nothing.
void DeviceInput::controlUp(const PhysicalControl& c) {
    claimed_.erase({idOf(c).first * 16 + kClaimRemap, c.code});
    claimed_.erase({idOf(c).first * 16 + kClaimMenu, c.code});
}

void DeviceInput::setPadButton(int id, PadButton b, bool down) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    bool& slot = it->second.buttons[static_cast<size_t>(b)];
    if (slot == down) return;
    // Pads act as one device: with A held on two pads, only the first press calls controlDown and
    // only the last release calls controlUp. The old state has to be read before the slot is
    // written.
    const bool was = padHeld(b);
    slot = down;
    const PhysicalControl c = PhysicalControl::pad(b);
    if (down && !was) controlDown(c);
    if (!down && !padHeld(b)) controlUp(c);
    update();
}

void DeviceInput::setPadStick(int id, int index, float value) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // All eight stick directions are compared before and after the write, since one value can end
    // a direction and begin its opposite: going from 0.9 to -0.9 in one event does both. A
    // direction another pad still pushes does not change.
    std::array<bool, 8> before{};
    for (int code = 0; code < 8; ++code)
        before[static_cast<size_t>(code)] = held({PhysicalControl::Kind::PadStick, code});
    it->second.sticks[static_cast<size_t>(index)] = value;
    for (int code = 0; code < 8; ++code) {
        const PhysicalControl c{PhysicalControl::Kind::PadStick, code};
        const bool now = held(c);
        if (now && !before[static_cast<size_t>(code)]) controlDown(c);
        if (!now && before[static_cast<size_t>(code)]) controlUp(c);
    }
    update();
}

void DeviceInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            auto k = keyOf(e.key.keysym.sym);
            if (!k) break;
            const int code = static_cast<int>(*k);
            const PhysicalControl c = PhysicalControl::key(*k);
            // The set filters out non-changes: inserting a code already held, or erasing one that
            // is not, skips controlDown and controlUp.
            if (e.type == SDL_KEYDOWN && keys_.insert(code).second) controlDown(c);
            if (e.type == SDL_KEYUP && keys_.erase(code)) controlUp(c);
            update();
            break;
        }
        case SDL_MOUSEMOTION:
            // Movement adds up until takeChanges reads and clears it. SDL counts y downwards, so
            // it is subtracted to make up positive.
            mouseDx_ += static_cast<float>(e.motion.xrel) * pixelsPerUnit_;
            mouseDy_ -= static_cast<float>(e.motion.yrel) * pixelsPerUnit_;
            pointerX_ = quantizePixel(static_cast<float>(e.motion.x) * pixelsPerUnit_);
            // Flips y to count from the bottom. With a drawable 1440 high and 2 pixels per unit, a
            // pointer at window y 100 becomes 1440 - 200 = 1240.
            pointerY_ = quantizePixel(static_cast<float>(drawableHeight_) -
                                      static_cast<float>(e.motion.y) * pixelsPerUnit_);
            pointerMoved_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            if (b < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Skips a release that releaseAll has already reported, so the game does not get a
            // second PointerUp.
            if (mouse_[static_cast<size_t>(b)] == down) break;
            mouse_[static_cast<size_t>(b)] = down;
            const float x = quantizePixel(static_cast<float>(e.button.x) * pixelsPerUnit_);
            const float y = quantizePixel(static_cast<float>(drawableHeight_) -
                                          static_cast<float>(e.button.y) * pixelsPerUnit_);
            if (x != pointerX_ || y != pointerY_) {
                pointerX_ = x;
                pointerY_ = y;
                changes_.push_back(make(InputChange::Kind::PointerMove, {}, KeyCode::None, 0, 0, x, y));
                pointerMoved_ = false;
            }
            changes_.push_back(make(down ? InputChange::Kind::PointerDown : InputChange::Kind::PointerUp, {},
                                    KeyCode::None, b));
            // The primary button is also a finger, so what reads touches (tapping a creature)
            // works with the mouse.
            if (b == 0 && down && !fingerDown_) {
                changes_.push_back(make(InputChange::Kind::TouchBegin, {}, KeyCode::None, 0, 0, x, y));
                fingerDown_ = true;
            } else if (b == 0 && !down && fingerDown_) {
                changes_.push_back(make(InputChange::Kind::TouchEnd, {}, KeyCode::None, 0));
                fingerDown_ = false;
            }
            const PhysicalControl c = PhysicalControl::mouse(b);
            if (down)
                controlDown(c);
            else
                controlUp(c);
            update();
            break;
        }
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its steps with the opposite sign, so they are turned back.
            wheel_ +=
                static_cast<float>(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device, which is an index into SDL's device list; in the other
            // controller events it is the instance id. pads_ is keyed by the instance id, so it is
            // looked up after opening.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) break;
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (pads_.count(id)) {
                SDL_GameControllerClose(gc);  // opened once already; SDL counts the opens
                break;
            }
            pads_[id].controller = gc;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) break;
            // What it held is let go, as if every control were released at once.
            for (int b = 0; b < kPadButtonCount; ++b)
                setPadButton(it->first, static_cast<PadButton>(b), false);
            for (int s = 0; s < 4; ++s) setPadStick(it->first, s, 0);
            SDL_GameControllerClose(it->second.controller);
            pads_.erase(it);
            update();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButtonOf(e.cbutton.button))
                setPadButton(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = axisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    setPadStick(e.caxis.which, 0, v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL's stick y grows downwards, so the sign is changed to make up positive.
                    setPadStick(e.caxis.which, 1, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    setPadStick(e.caxis.which, 2, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    setPadStick(e.caxis.which, 3, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers pass through the same dead zone as the sticks, so they count as
                    // pressed from 60 % of their travel. setPadButton ignores the many events that
                    // leave that state as it was.
                    setPadButton(e.caxis.which, PadButton::LeftTrigger, v >= kPressed);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    setPadButton(e.caxis.which, PadButton::RightTrigger, v >= kPressed);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void DeviceInput::releaseAll() {
    // Iterates over a copy, because the loop erases from keys_.
    for (int k : std::set<int>(keys_)) {
        keys_.erase(k);
        controlUp(PhysicalControl::key(static_cast<KeyCode>(k)));
    }
    for (int b = 0; b < 3; ++b)
        if (mouse_[static_cast<size_t>(b)]) {
            mouse_[static_cast<size_t>(b)] = false;
            changes_.push_back(make(InputChange::Kind::PointerUp, {}, KeyCode::None, b));
        }
    if (fingerDown_) {
        changes_.push_back(make(InputChange::Kind::TouchEnd, {}, KeyCode::None, 0));
        fingerDown_ = false;
    }
    for (auto& [id, pad] : pads_) {
        // Cleared directly, without controlUp for each control; emptying claimed_ below removes
        // their claims. A control still physically down then reads as released until a new press
        // arrives.
        pad.buttons.fill(false);
        pad.sticks.fill(0);
    }
    claimed_.clear();
    mouseDx_ = mouseDy_ = wheel_ = 0;
    // With nothing held, this queues the ButtonUp and KeyUp for everything still reported as held.
    update();
}

// Buttons, keys and commands follow every event, so a press and release between two frames is
// still a press; axes are set once a frame, from the state the frame starts with.
void DeviceInput::update() {
    const auto& actions = controlActions();
    const auto& bindings = options_.bindings();
    std::set<std::string> buttons, commands;
    std::set<int> keys;
    // The press of the menu means nothing until the d-pad has shown a focus.
    const bool menu = menuActive && menuActive();
    for (size_t i = 0; i < actions.size(); ++i) {
        const ControlAction& a = actions[i];
        if (a.kind == ControlAction::Kind::Axis) continue;
        if (!menu && std::string_view(a.target) == "MenuPress") continue;
        bool on = false;
        for (const auto& c : bindings.bound(i)) {
            // A remap claim silences the control for every action, while a menu claim on the next
            // line leaves the menu's own commands working. Another control bound to the same
            // action can still hold it.
            if (claimed_.count({idOf(c).first * 16 + kClaimRemap, c.code})) continue;
            if (!isMenuCommand(a) && claimed_.count({idOf(c).first * 16 + kClaimMenu, c.code})) continue;
            on = on || held(c);
        }
        if (!on) continue;
        if (a.kind == ControlAction::Kind::Button) buttons.insert(a.target);
        if (a.kind == ControlAction::Kind::Key) keys.insert(static_cast<int>(a.key));
        if (a.kind == ControlAction::Kind::Command) commands.insert(a.target);
    }
    // Releases are queued before presses within each group, and an action that stays on when one
    // control replaces another produces nothing. Running update again with the same state
    // therefore adds no change.
    for (const auto& b : buttons_)
        if (!buttons.count(b)) changes_.push_back(make(InputChange::Kind::ButtonUp, b));
    for (const auto& b : buttons)
        if (!buttons_.count(b)) changes_.push_back(make(InputChange::Kind::ButtonDown, b));
    for (int k : keysOut_)
        if (!keys.count(k)) changes_.push_back(make(InputChange::Kind::KeyUp, {}, static_cast<KeyCode>(k)));
    for (int k : keys)
        if (!keysOut_.count(k))
            changes_.push_back(make(InputChange::Kind::KeyDown, {}, static_cast<KeyCode>(k)));
    // Commands have no release change: one fires when it enters the set, and must leave it before
    // it can fire again.
    for (const auto& c : commands)
        if (!commands_.count(c)) changes_.push_back(make(InputChange::Kind::Command, c));
    buttons_ = std::move(buttons);
    keysOut_ = std::move(keys);
    commands_ = std::move(commands);
}

std::vector<InputChange> DeviceInput::takeChanges() {
    const auto& actions = controlActions();
    const auto& bindings = options_.bindings();
    // Per axis, the pushes of the keyboard, the mouse and the gamepads, each kept within -1..1.
    std::map<std::string, std::array<float, 3>> push;
    // Gives these axes an entry even when nothing pushes them, so one that moved last frame goes
    // back to 0 and that is reported.
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        push[name] = {};
    for (size_t i = 0; i < actions.size(); ++i) {
        const ControlAction& a = actions[i];
        if (a.kind != ControlAction::Kind::Axis) continue;
        float keyboard = 0, pad = 0;
        for (const auto& c : bindings.bound(i)) {
            if (claimed_.count({idOf(c).first * 16 + kClaimRemap, c.code})) continue;
            // A stick direction gives its strength, anything else 0 or 1. Several controls for one
            // action do not add up; the strongest counts for its device group.
            const float v = c.analog() ? padDirection(c.direction()) : held(c) ? 1.f : 0.f;
            (c.gamepad() ? pad : keyboard) = std::max(c.gamepad() ? pad : keyboard, v);
        }
        auto& p = push[a.target];
        const float rate = isLookAxis(a.target) ? kLookRate : 1.f;
        // Opposite actions cancel: right held gives 1, and left held with it brings the sum back
        // to 0. Look axes are scaled and limited to 0.25, so a key held for a look axis turns at a
        // fixed rate each frame.
        p[0] = std::clamp(p[0] + a.sign * keyboard * rate, -rate, rate);
        p[2] = std::clamp(p[2] + a.sign * pad * rate, -rate, rate);
    }
    // The mouse turns the camera while the game holds the pointer or a button drags it.
    const bool dragging = pointerLocked_ || mouse_[0] || mouse_[1] || mouse_[2];
    // When the mouse is not dragging, its movement is left out here and still cleared at the end,
    // so it does not turn the camera later.
    if (dragging) {
        push["Mouse X"][1] = mouseDx_ * kMousePerPixel;
        push["Mouse Y"][1] = mouseDy_ * kMousePerPixel;
    }
    push["Mouse ScrollWheel"][1] = wheel_ * kWheelPerNotch;
    const float invert = options_.settings().invertCamera ? -1.f : 1.f;
    for (auto& [name, p] : push) {
        float v = p[0];
        // The push furthest from 0 wins, whatever its sign: keyboard 0.25 against mouse -0.6 gives
        // -0.6. On a tie the keyboard stays, then the mouse.
        for (float other : {p[1], p[2]})
            if (std::abs(other) > std::abs(v)) v = other;
        // Applied after the choice, so the setting inverts keyboard, mouse and pads alike.
        if (name == "Mouse Y") v *= invert;
        v = quantizeAxis(v);
        auto it = axes_.find(name);
        const float was = it == axes_.end() ? 0.f : it->second;
        // Compared after quantizing, with the quantized value stored, so an axis held steady is
        // reported once and not every frame.
        if (v != was) changes_.push_back(make(InputChange::Kind::Axis, name, KeyCode::None, 0, v));
        axes_[name] = v;
    }
    // However many motion events came in, the frame gets one move with the latest position, and a
    // matching TouchMove if the mouse finger is down.
    if (pointerMoved_) {
        changes_.push_back(
            make(InputChange::Kind::PointerMove, {}, KeyCode::None, 0, 0, pointerX_, pointerY_));
        if (fingerDown_)
            changes_.push_back(
                make(InputChange::Kind::TouchMove, {}, KeyCode::None, 0, 0, pointerX_, pointerY_));
        pointerMoved_ = false;
    }
    mouseDx_ = mouseDy_ = wheel_ = 0;
    // Hands over the queue and leaves an empty one. axes_, buttons_, keysOut_ and commands_ stay,
    // as the next changes are worked out against them, so the caller has to apply every change it
    // takes.
    return std::exchange(changes_, {});
}

}  // namespace pb
