/*
 * Forwards a component's requests to its engine and game object, which must both be set before
 * these methods are used.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace pb {

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::setEnabled(bool enabled) {
    // The flag is stored even on an inactive object, where activateComponent reads it later.
    // Passing false below leaves the component's sequences running.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_->live_ || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        engine().activateComponent(*this);
    else
        engine().deactivateComponent(*this, false);
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

SequenceId Component::startSequence(Sequence sequence) {
    return engine().startSequence(*this, std::move(sequence));
}
void Component::stopSequence(SequenceId id) {
    engine().stopSequence(id);
}
void Component::stopAllSequences() {
    engine().stopAllSequences(*this);
}

bool Component::sendMessage(GameObject& target, const std::string& op, const Value& arg) const {
    return engine().sendMessage(target, op, arg);
}

}  // namespace pb
