/*
 * Runs a bound controller as a set of layered state machines. Calls that read or change state go
 * through bind() first, which loads the controller by name or applies a waiting reset, so values_
 * and layers_ line up with the controller's parameters and layers by index. A step moves a layer's
 * clock, fires the events crossed and then takes at most one transition. Both take() and
 * switchTo() change state through enter(), which moves serial_, and that is how a step notices
 * that an event handler changed the state under it.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator_controller_library.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<Animator>("Animator", [](TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .field("keepStateOnDisable", &Animator::keepStateOnDisable);
    t.op("SetTrigger", &Animator::setTrigger);
    t.op("ResetTrigger", &Animator::resetTrigger);
});

namespace {
// Gives currentStateName() an object that outlives the call, since it returns a reference even
// when there is no state.
const std::string kNoName;
}  // namespace

// The key carries the kind of problem as well as the name, so an unknown parameter and a wrong
// type are reported separately. Rebinding does not clear the set.
void Animator::warnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) engine().log().warning(transform().path() + ": Animator: " + message);
}

bool Animator::bind() {
    // Comparing names is what makes an edited controller field take effect on the next use.
    if (data_ && boundName_ == controller.name) {
        if (resetPending_) reset();
        return true;
    }
    // A controller given through setController() while the field was empty has already returned
    // above, because boundName_ is then empty too.
    if (controller.empty()) return false;
    auto* library = engine().service<AnimatorControllerLibrary>();
    std::shared_ptr<const AnimatorController> loaded = library ? library->load(controller.name) : nullptr;
    if (!loaded) {
        // Loading is tried again on each call, so the last failed name is kept to log it once
        // rather than every frame. A failure leaves data_ and boundName_ untouched, so callers
        // must go by the return value and not by data_.
        if (failedName_ != controller.name) {
            failedName_ = controller.name;
            std::string why = library ? "" : ": no controller library";
            if (library)
                for (const auto& e : library->errors(controller.name)) why += "\n  " + e;
            engine().log().warning(transform().path() + ": Animator: cannot use controller \"" +
                                   controller.name + "\"" + why);
        }
        return false;
    }
    data_ = std::move(loaded);
    boundName_ = controller.name;
    reset();
    return true;
}

// Noting the field's present value as the bound name makes bind() accept this controller without
// asking the library. A null pointer leaves data_ empty, so the next bind() loads by name again.
void Animator::setController(std::shared_ptr<const AnimatorController> data) {
    data_ = std::move(data);
    boundName_ = controller.name;
    if (data_) reset();
}

const AnimatorController* Animator::controllerData() {
    return bind() ? data_.get() : nullptr;
}

// Needs data_ to be set. Moving serial_ makes a step that is firing events stop when a handler
// causes a reset.
void Animator::reset() {
    resetPending_ = false;
    ++serial_;
    values_.assign(data_->parameters().size(), {});
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = data_->parameters()[i];
        // The default is stored in all three forms, and the parameter's type decides which one is
        // read: 2.5 gives f 2.5, i 2 and b true.
        values_[i].f = p.defaultValue;
        values_[i].i = static_cast<int>(p.defaultValue);
        values_[i].b = p.defaultValue != 0;
    }
    layers_.assign(data_->layers().size(), {});
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = data_->layers()[i].defaultState;
}

// Only marks the reset, and the next bind() does it. A value set while the object is disabled
// therefore lands after the reset and is still there when the object is enabled.
void Animator::OnDisable() {
    if (!keepStateOnDisable) resetPending_ = true;
}

// --- parameters

int Animator::parameter(const std::string& name, AnimatorParameterType type) {
    // Binding comes first because it may resize values_. The index returned fits the controller
    // bound now, and -1 makes setters do nothing and getters return false or 0.
    if (!bind()) return -1;
    const int i = data_->findParameter(name);
    if (i < 0) {
        warnOnce("param:" + name, "no parameter \"" + name + "\" in " + data_->file());
        return -1;
    }
    if (data_->parameters()[static_cast<size_t>(i)].type != type) {
        warnOnce("type:" + name, "parameter \"" + name + "\" of " + data_->file() + " has another type");
        return -1;
    }
    return i;
}

void Animator::setBool(const std::string& name, bool value) {
    if (int i = parameter(name, AnimatorParameterType::Bool); i >= 0)
        values_[static_cast<size_t>(i)].b = value;
}
bool Animator::getBool(const std::string& name) {
    int i = parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
void Animator::setInteger(const std::string& name, int value) {
    if (int i = parameter(name, AnimatorParameterType::Int); i >= 0)
        values_[static_cast<size_t>(i)].i = value;
}
int Animator::getInteger(const std::string& name) {
    int i = parameter(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
void Animator::setFloat(const std::string& name, float value) {
    if (int i = parameter(name, AnimatorParameterType::Float); i >= 0)
        values_[static_cast<size_t>(i)].f = value;
}
float Animator::getFloat(const std::string& name) {
    int i = parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.f;
}
// The trigger stays set over as many steps as it takes, until a taken transition that tests it,
// resetTrigger() or a reset clears it.
void Animator::setTrigger(const std::string& name) {
    if (int i = parameter(name, AnimatorParameterType::Trigger); i >= 0)
        values_[static_cast<size_t>(i)].b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (int i = parameter(name, AnimatorParameterType::Trigger); i >= 0)
        values_[static_cast<size_t>(i)].b = false;
}
// Asks without logging, unlike the getters, so it suits names that may be absent.
bool Animator::hasParameter(const std::string& name) {
    return bind() && data_->findParameter(name) >= 0;
}

// --- states

const AnimatorLayerDef* Animator::layerDef(int layer) {
    // bind() must run before layers_ is read, since it may fill it. The pointer returned points
    // into the bound controller and must not be kept across a rebind.
    if (!bind() || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
    return &data_->layers()[static_cast<size_t>(layer)];
}

// The old state and its time are copied before they are overwritten. Leaving state 0 at 1.5 s with
// a duration of 0.25 gives previous 0, previousTime 1.5 and 0.25 s to run; a duration of 0 keeps
// no previous state.
void Animator::enter(LayerState& ls, int state, double seconds, float duration) {
    ++serial_;
    ls.previous = duration > 0 ? ls.state : -1;
    ls.previousTime = ls.time;
    ls.state = state;
    ls.time = seconds;
    ls.fresh = true;
    ls.transitionLeft = duration;
    ls.transitionLength = duration;
}

void Animator::switchTo(const std::string& state, int layer, float normalizedTime, float duration) {
    if (!bind()) return;
    for (size_t i = 0; i < layers_.size(); ++i) {
        // With a negative layer no layer is skipped and the first one that knows the state wins. A
        // layer number past the end skips them all and ends in the warning.
        if (layer >= 0 && static_cast<size_t>(layer) != i) continue;
        const AnimatorLayerDef& def = data_->layers()[i];
        const int s = def.findState(state);
        if (s < 0) continue;
        // Turns a fraction of the state into seconds: 0.5 of a state 2 s long starts at 1 s.
        enter(layers_[i], s, static_cast<double>(normalizedTime) * def.states[static_cast<size_t>(s)].length,
              duration);
        return;
    }
    warnOnce("state:" + state + "@" + std::to_string(layer),
             "no state \"" + state + "\" in " + data_->file());
}

// Infinity would pass through std::max and leave the clock infinite, so it starts at 0 as negative
// input does. Values above 1 are kept: 2.5 starts a looping state halfway through its third loop.
void Animator::play(const std::string& state, float normalizedTime, int layer) {
    switchTo(state, layer, std::isfinite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f, 0);
}

void Animator::crossFade(const std::string& state, float duration, int layer) {
    switchTo(state, layer, 0, std::isfinite(duration) ? std::max(0.f, duration) : 0.f);
}

// The reference points into the controller, so copy the name if it must outlive a rebind.
const std::string& Animator::currentStateName(int layer) {
    const AnimatorLayerDef* def = layerDef(layer);
    return def ? def->states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)].name : kNoName;
}

float Animator::currentStateLength(int layer) {
    const AnimatorLayerDef* def = layerDef(layer);
    return def ? def->states[static_cast<size_t>(layers_[static_cast<size_t>(layer)].state)].length : 0.f;
}

float Animator::normalizedTime(int layer) {
    const AnimatorLayerDef* def = layerDef(layer);
    if (!def) return 0;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    const AnimatorStateDef& s = def->states[static_cast<size_t>(ls.state)];
    const double n = ls.time / s.length;
    // At 5 s into a state 2 s long, n is 2.5: a looping state gives 0.5, any other gives 1.
    return static_cast<float>(s.loop ? n - std::floor(n) : std::min(n, 1.0));
}

bool Animator::isInState(const std::string& state, int layer) {
    // The layer test is needed because a missing layer yields an empty name, which would match an
    // empty name asked for.
    return currentStateName(layer) == state && layerDef(layer);
}

bool Animator::isInTransition(int layer) {
    return layerDef(layer) && layers_[static_cast<size_t>(layer)].transitionLeft > 0;
}

Animator::Showing Animator::showing(int layer) {
    Showing out;
    const AnimatorLayerDef* def = layerDef(layer);
    if (!def) return out;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    auto shown = [&](int state, double seconds, std::string_view& name, float& time, float& length) {
        const AnimatorStateDef& s = def->states[static_cast<size_t>(state)];
        name = s.name;
        length = s.length;
        // Wraps in seconds, not in fractions: 5 s into a 2 s loop shows 1 s. The clamp below keeps
        // a rounding error or a time just under zero from showing as negative.
        const double t = s.loop ? seconds - std::floor(seconds / s.length) * s.length
                                : std::min<double>(seconds, s.length);
        time = static_cast<float>(std::max(0.0, t));
    };
    shown(ls.state, ls.time, out.state, out.time, out.length);
    if (ls.previous >= 0 && ls.transitionLeft > 0 && ls.transitionLength > 0) {
        shown(ls.previous, ls.previousTime, out.from, out.fromTime, out.fromLength);
        // With 0.125 s left of 0.5 s the new state weighs 0.75.
        out.blend = std::clamp(1 - ls.transitionLeft / ls.transitionLength, 0.f, 1.f);
    }
    return out;
}

int Animator::layerCount() {
    return bind() ? static_cast<int>(layers_.size()) : 0;
}

// --- stepping

void Animator::AnimationUpdate() {
    const Time& t = engine().time();
    const float dt = unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    // Written as a negation so that NaN is refused too. A speed of 0 does go on to step(0): the
    // clocks stand still, but transitions are still tested and events at the entry time still
    // fire.
    if (!(dt > 0) || !bind()) return;
    step(dt * std::max(0.f, speed));
}

void Animator::step(float dt) {
    // Held so a handler that rebinds cannot free the layers being walked.
    const std::shared_ptr<const AnimatorController> data = data_;
    for (size_t i = 0; i < data->layers().size(); ++i) {
        stepLayer(i, dt);
        // After a rebind the index no longer belongs to the layers being walked, so the rest wait
        // for the next step. A handler that only switches state does not stop the other layers.
        if (data_ != data || layers_.size() != data->layers().size()) return;
    }
}

void Animator::stepLayer(size_t index, float dt) {
    const AnimatorLayerDef& def = data_->layers()[index];
    LayerState& ls = layers_[index];
    const AnimatorStateDef& state = def.states[static_cast<size_t>(ls.state)];
    // On the first step of a state its entry time itself counts as crossed.
    const double t0 = ls.fresh ? ls.time - 1e-9 : ls.time;
    // The state's own speed scales its clock but not the countdown of a transition below: a dt of
    // 0.1 at state speed 2 adds 0.2 s here and takes 0.1 s off transitionLeft.
    const double t1 = ls.time + static_cast<double>(dt) * state.speed;
    // Stored before events fire, so a handler reads the new time and a state it enters is not
    // overwritten afterwards.
    ls.time = t1;
    ls.fresh = false;
    // Read before the countdown, so the step in which a transition's duration runs out still takes
    // no new one; the next step may.
    const bool inTransition = ls.transitionLeft > 0;
    ls.transitionLeft = std::max(0.f, ls.transitionLeft - dt);
    if (ls.previous >= 0)
        ls.previousTime += static_cast<double>(dt) * def.states[static_cast<size_t>(ls.previous)].speed;
    if (ls.transitionLeft <= 0) ls.previous = -1;

    // On false the layer may hold another state or belong to another controller, so nothing here
    // may touch ls again. Only the new state's events fire during a transition, not those of the
    // state being left.
    if (!state.events.empty() && !fireEvents(state, t0, t1)) return;
    if (inTransition) return;

    for (int id : def.anyTransitions) {
        const AnimatorTransitionDef& t = def.transitions[static_cast<size_t>(id)];
        if (t.to == ls.state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t) && (!t.hasExitTime || exitTimeReached(t, state, t0, t1))) return take(ls, t);
    }
    for (int id : state.transitions) {
        const AnimatorTransitionDef& t = def.transitions[static_cast<size_t>(id)];
        if (conditionsHold(t) && (!t.hasExitTime || exitTimeReached(t, state, t0, t1))) return take(ls, t);
    }
}

// False when a handler changed the state machine, which ends this layer's step.
bool Animator::fireEvents(const AnimatorStateDef& state, double t0, double t1) {
    // Fires events later than from and no later than to, so an event on the border of two steps
    // fires in the first only. Going from 0.9 to 1.1 in a 1 s loop fires an event at time 0 once,
    // at 1.0.
    const double len = state.length;
    double from = t0, to = t1;
    if (!state.loop) {
        // Stopping at the end lets an event placed there fire once; in later steps from has
        // reached to and the method returns early.
        to = std::min(t1, len);
        if (from >= to) return true;
    } else if ((to - from) / len > kMaxLoopsPerStep) {
        // Keeps the latest loops and drops the older ones: a 1 s step over a 0.01 s loop spans 100
        // loops, and only events of the last 0.64 s fire.
        from = to - kMaxLoopsPerStep * len;
    }
    // The copy of data_ also keeps the state and its events alive while a handler swaps the
    // controller.
    const uint64_t serial = serial_;
    const auto data = data_;
    // A state entered at 0 has a first from just below zero, which would otherwise floor to loop
    // -1.
    const double firstLoop = std::floor(std::max(from, 0.0) / len);
    // Counted as well as bounded by time, so rounding can never keep it going.
    int loops = 0;
    for (double loop = firstLoop; loop * len <= to && loops <= kMaxLoopsPerStep; loop += 1, ++loops) {
        for (const AnimatorEventDef& e : state.events) {
            const double at = loop * len + e.time;
            if (at <= from) continue;
            // Leaving early relies on the events being sorted by time, as the parser leaves them.
            if (at > to) break;
            if (!engine().sendMessage(gameObject(), e.op, e.argument))
                warnOnce("event:" + e.op, "no component of this object receives event \"" + e.op +
                                              "\" of state \"" + state.name + "\"");
            if (serial_ != serial || data_ != data) return false;
        }
        if (!state.loop) break;
    }
    return true;
}

// All conditions must hold, and an empty list holds at once, leaving the decision to the exit
// time.
bool Animator::conditionsHold(const AnimatorTransitionDef& t) const {
    for (const AnimatorConditionDef& c : t.conditions) {
        const ParamValue& v = values_[static_cast<size_t>(c.parameter)];
        const AnimatorParameterType type = data_->parameters()[static_cast<size_t>(c.parameter)].type;
        const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = x < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equality is tested on the integer value only, which fits the parser's rule that
                // these modes need an int parameter.
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitTimeReached(const AnimatorTransitionDef& t, const AnimatorStateDef& s, double t0,
                               double t1) {
    const double e = t.exitTime, n0 = t0 / s.length, n1 = t1 / s.length;
    // Once reached this stays true, so a transition still waiting for a condition can be taken at
    // a later step.
    if (!s.loop || e >= 1) return n1 >= e;
    // The floor goes up by one each time the exit point is passed. For 0.75, going from 0.5 to 1.0
    // gives -1 and 0, a crossing; going on from 1.0 to 1.5 gives 0 and 0, none.
    return std::floor(n1 - e) > std::floor(n0 - e);
}

// Parameters are shared by the layers, so a trigger used up here is already gone for the layers
// stepped after this one. Triggers that this transition does not test stay set.
void Animator::take(LayerState& ls, const AnimatorTransitionDef& t) {
    for (const AnimatorConditionDef& c : t.conditions)
        if (data_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(c.parameter)].b = false;
    enter(ls, t.to, 0.0, t.duration);
}

}  // namespace pb
