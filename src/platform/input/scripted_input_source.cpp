/*
 * Holds input state set by calls between frames and copies it into a snapshot when sampled.
 * Buttons, keys, pointer buttons and fingers share one latch, which delays a release until a
 * sample has seen the press. Sampling therefore changes state: each latch is read first and
 * advanced afterwards, so a second sample in the same frame would use up a tap early.
 */
#include "platform/input/scripted_input_source.h"

#include <algorithm>

namespace pb {

void ScriptedInputSource::Latch::press() {
    // Repeating a press on a held control changes nothing. With a release pending, the new press
    // withdraws it, so press, release, press between two samples reads as one continuous hold.
    if (down && !releaseLater) return;
    down = true;
    unseen = true;
    releaseLater = false;
}

void ScriptedInputSource::Latch::release() {
    if (!down) return;
    if (unseen)
        releaseLater = true;
    else
        down = false;
}

// Must run after down has been read. For a tap, the first sample reads down and this call then
// drops it, so the second sample reads up.
void ScriptedInputSource::Latch::sampled() {
    unseen = false;
    if (releaseLater) {
        down = false;
        releaseLater = false;
    }
}

void ScriptedInputSource::setAxis(const std::string& name, float value) {
    axes_[name] = value;
}

void ScriptedInputSource::pressButton(const std::string& name) {
    buttons_[name].press();
}

// Indexing the map creates a missing entry, so even releasing a button that was never pressed
// makes its name known to later samples.
void ScriptedInputSource::releaseButton(const std::string& name) {
    buttons_[name].release();
}

void ScriptedInputSource::tapButton(const std::string& name) {
    pressButton(name);
    releaseButton(name);
}

void ScriptedInputSource::pressKey(KeyCode key) {
    keys_[static_cast<size_t>(key)].press();
    keysTouched_ = true;
}

void ScriptedInputSource::releaseKey(KeyCode key) {
    keys_[static_cast<size_t>(key)].release();
    keysTouched_ = true;
}

void ScriptedInputSource::tapKey(KeyCode key) {
    pressKey(key);
    releaseKey(key);
}

void ScriptedInputSource::pressPointer(int button) {
    if (button >= 0 && button < InputSnapshot::kPointerButtons) pointer_[static_cast<size_t>(button)].press();
}

void ScriptedInputSource::releasePointer(int button) {
    if (button >= 0 && button < InputSnapshot::kPointerButtons)
        pointer_[static_cast<size_t>(button)].release();
}

void ScriptedInputSource::tapPointer(int button) {
    pressPointer(button);
    releasePointer(button);
}

void ScriptedInputSource::movePointer(const Vec3& position) {
    pointerPosition_ = {position.x, position.y, 0};
}

// The pointer goes into the vector, so it is valid only until fingers_ next grows or is erased
// from.
ScriptedInputSource::Finger* ScriptedInputSource::finger(int id) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    return it == fingers_.end() ? nullptr : &*it;
}

bool ScriptedInputSource::beginTouch(int fingerId, const Vec3& position) {
    // A lifted finger stays listed until a frame has seen it go; it cannot come back before.
    if (finger(fingerId)) return false;
    Finger f;
    f.id = fingerId;
    f.position = {position.x, position.y, 0};
    f.latch.press();
    fingers_.push_back(f);
    return true;
}

bool ScriptedInputSource::moveTouch(int fingerId, const Vec3& position) {
    Finger* f = finger(fingerId);
    // A finger whose lift is pending still has down set, so releaseLater is checked too; the
    // position then stays where the finger was lifted.
    if (!f || !f->latch.down || f->latch.releaseLater) return false;
    f->position = {position.x, position.y, 0};
    return true;
}

bool ScriptedInputSource::lift(int fingerId, bool canceled) {
    Finger* f = finger(fingerId);
    if (!f || !f->latch.down || f->latch.releaseLater) return false;
    f->canceled = canceled;
    f->latch.release();
    return true;
}

bool ScriptedInputSource::endTouch(int fingerId) {
    return lift(fingerId, false);
}

bool ScriptedInputSource::cancelTouch(int fingerId) {
    return lift(fingerId, true);
}

void ScriptedInputSource::sample(InputSnapshot& out) {
    for (auto& [name, value] : axes_) out.axes.emplace(name, value);
    for (auto& [name, latch] : buttons_) {
        out.knownButtons.insert(name);
        if (latch.down) out.buttons.insert(name);
        latch.sampled();
    }
    // Most frames touch no key: the pass over every key is skipped until one is pressed again.
    if (keysTouched_) {
        keysTouched_ = false;
        for (size_t k = 0; k < keys_.size(); ++k) {
            out.keys[k] = keys_[k].down;
            keys_[k].sampled();
            // A held key keeps the pass running, because the snapshot starts empty each frame and
            // the key must be written again. Once all are up, the empty bitset is already right.
            keysTouched_ = keysTouched_ || keys_[k].down || keys_[k].unseen || keys_[k].releaseLater;
        }
    }
    for (size_t b = 0; b < pointer_.size(); ++b) {
        out.pointerButtons[b] = pointer_[b].down;
        pointer_[b].sampled();
    }
    out.pointerPosition = pointerPosition_;
    for (Finger& f : fingers_) {
        out.touches.push_back({f.id, f.position, f.latch.down, f.canceled});
        // Taken before sampled() can clear down. A finger tapped between frames is reported down
        // now, stays listed, and is reported lifted and erased at the next sample.
        f.reportedLifted = !f.latch.down;
        f.latch.sampled();
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.reportedLifted; });
}

}  // namespace pb
