/*
 * Answers questions about axes, buttons, keys, the pointer and touches by comparing two snapshots.
 * Each beginFrame makes the current snapshot the previous one, samples the source anew, and
 * derives touch phases and the simulated pointer; the getters read that state until the next call.
 * "Down" means held now but not before, and "up" the reverse, so a second beginFrame within a
 * frame would swallow these edges. Names found in snapshots join the known ones, and asking for an
 * unknown name warns once.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace pb {

Input::Input(Engine& engine, InputSource* source) : engine_(engine), source_(source) {
    // These names are known from the start, so asking for one before a source has reported it
    // gives zero or false without a warning.
    for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"}) addAxis(a);
    for (const char* b : {"Jump", "Fire1", "Fire2", "Fire3", "Submit", "Cancel"}) addButton(b);
    engine_.setService<Input>(this);
    engine_.addSystem(this, frame_slots::kInput);
}

Input::~Input() {
    engine_.removeSystem(this);
    // The service is cleared only if it is still this object, so a later Input that took its place
    // stays registered.
    if (engine_.service<Input>() == this) engine_.setService<Input>(nullptr);
}

void Input::addAxis(std::string name) {
    axisNames_.insert(std::move(name));
}

void Input::addButton(std::string name) {
    buttonNames_.insert(std::move(name));
}

bool Input::knownAxis(std::string_view name) const {
    return axisNames_.contains(name);
}

bool Input::knownButton(std::string_view name) const {
    return buttonNames_.contains(name);
}

void Input::warnOnce(std::string_view kind, std::string_view name) const {
    // The name alone is remembered, not the kind: one asked for as an axis and later as a button
    // is logged once.
    if (warned_.contains(name)) return;
    warned_.emplace(name);
    engine_.log().warning("input: no " + std::string(kind) + " named \"" + std::string(name) + "\"");
}

// A sampled value wins, then a known axis at rest gives 0. A button's name works as well, so
// "Jump" reads 1 while held and 0 otherwise.
float Input::getAxis(std::string_view name) const {
    if (auto it = now_.axes.find(name); it != now_.axes.end()) return it->second;
    if (knownAxis(name)) return 0;
    if (knownButton(name)) return now_.buttons.contains(name) ? 1.f : 0.f;
    warnOnce("axis", name);
    return 0;
}

float Input::getAxisRaw(std::string_view name) const {
    return getAxis(name);
}

bool Input::getButton(std::string_view name) const {
    if (now_.buttons.contains(name)) return true;
    if (!knownButton(name)) warnOnce("button", name);
    return false;
}

bool Input::getButtonDown(std::string_view name) const {
    return getButton(name) && !before_.buttons.contains(name);
}

bool Input::getButtonUp(std::string_view name) const {
    // The check is made here because this method, unlike getButtonDown, does not go through
    // getButton.
    if (!knownButton(name)) warnOnce("button", name);
    return before_.buttons.contains(name) && !now_.buttons.contains(name);
}

bool Input::getKey(KeyCode key) const {
    size_t k = static_cast<size_t>(key);
    return now_.keys[k] && !taken_[k];
}

bool Input::getKeyDown(KeyCode key) const {
    size_t k = static_cast<size_t>(key);
    return now_.keys[k] && !before_.keys[k] && !taken_[k];
}

bool Input::getKeyUp(KeyCode key) const {
    size_t k = static_cast<size_t>(key);
    return !now_.keys[k] && before_.keys[k] && !taken_[k];
}

// Hides the key from getKey, getKeyDown and getKeyUp. If it is taken while held in frame 1 and
// released in frame 2, it was still down before frame 2, so its release stays hidden; frame 3
// frees it. A key taken while up is free in the next frame, unless it was down in this one.
void Input::takeKey(KeyCode key) {
    const size_t k = static_cast<size_t>(key);
    if (k < taken_.size()) taken_.set(k);
}

bool Input::getMouseButton(int button) const {
    return button >= 0 && button < kPointerButtons && now_.pointerButtons[static_cast<size_t>(button)];
}

bool Input::getMouseButtonDown(int button) const {
    // getMouseButton goes first because it checks the range; the index into the previous snapshot
    // relies on that.
    return getMouseButton(button) && !before_.pointerButtons[static_cast<size_t>(button)];
}

bool Input::getMouseButtonUp(int button) const {
    return button >= 0 && button < kPointerButtons && !now_.pointerButtons[static_cast<size_t>(button)] &&
           before_.pointerButtons[static_cast<size_t>(button)];
}

Touch Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<size_t>(index)];
}

void Input::setCursorLock(bool locked) {
    cursorLocked_ = locked;
    if (source_) source_->cursorChanged(cursorLocked_, cursorVisible_);
}

void Input::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (source_) source_->cursorChanged(cursorLocked_, cursorVisible_);
}

// Derives each finger's phase by looking up its id among those down last frame. A finger new at
// (5,5) is Began, still there next frame Stationary, at (6,5) Moved with a delta of (1,0), and
// once lifted Ended or Canceled.
void Input::updateTouches(const std::vector<RawTouch>& raw) {
    touches_.clear();
    std::vector<Touch> down;
    auto previous = [&](int id) -> const Touch* {
        for (const Touch& t : fingersDown_)
            if (t.fingerId == id) return &t;
        return nullptr;
    };
    for (const RawTouch& r : raw) {
        Touch t{r.fingerId, r.position, {}, TouchPhase::Began};
        const Touch* prev = previous(r.fingerId);
        if (prev) t.deltaPosition = r.position - prev->position;
        if (!r.down)
            t.phase = r.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (prev)
            t.phase = t.deltaPosition == Vec3{} ? TouchPhase::Stationary : TouchPhase::Moved;
        touches_.push_back(t);
        // A lifted finger is reported this frame but not remembered, so the same id coming down
        // again starts with Began.
        if (r.down) down.push_back(t);
    }
    // A finger the source dropped without lifting it was taken away from us.
    for (const Touch& p : fingersDown_)
        if (std::none_of(raw.begin(), raw.end(), [&](const RawTouch& r) { return r.fingerId == p.fingerId; }))
            touches_.push_back({p.fingerId, p.position, {}, TouchPhase::Canceled});
    // Replaced last, since both the lookup and the search for dropped fingers need the previous
    // frame's list.
    fingersDown_ = std::move(down);
}

void Input::beginFrame() {
    before_ = std::move(now_);
    // The moved-from snapshot has to be reset before sampling. Without a source it stays empty, so
    // whatever was held reads as released.
    now_ = InputSnapshot{};
    if (source_) source_->sample(now_);
    // A taken key is free again once the frame that saw it go up (or saw it up) has passed.
    taken_ &= before_.keys;
    for (auto& [name, value] : now_.axes) axisNames_.insert(name);
    for (const std::string& name : now_.knownButtons) buttonNames_.insert(name);
    for (const std::string& name : now_.buttons) buttonNames_.insert(name);
    updateTouches(now_.touches);
    pointerPosition_ = now_.pointerPosition;
    // The first touch stands in for the pointer and holds button 0. In the frame it lifts, the
    // position still follows it but the button is no longer set here, which is what lets
    // getMouseButtonUp(0) fire.
    if (simulateMouse_ && !touches_.empty()) {
        const Touch& first = touches_.front();
        pointerPosition_ = first.position;
        if (first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled)
            now_.pointerButtons[0] = true;
    }
}

}  // namespace pb
