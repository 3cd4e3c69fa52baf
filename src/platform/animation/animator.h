#pragma once
// Plays an AnimatorController on its object: parameters, the current state of each layer,
// transitions and animation events. Headless, so there is no pose: what game code sees is the
// state machine (current state, its time, parameters) and the events it calls.
//
// Contract:
// - The controller is the file named by `controller` in the AnimatorControllerLibrary service,
//   bound on first use (any call below or the first animation step) and again whenever the
//   field changes. Binding resets parameters to their defaults and every layer to its default
//   state; so does re-enabling after a disable, unless keepStateOnDisable.
// - AnimationUpdate (the engine's animation step, after Update and sequences) advances each
//   layer by deltaTime (unscaled with unscaledTime) x speed x the state's speed. At time scale 0
//   nothing happens, not even transitions. Per layer and step: time advances; events whose time
//   was crossed call their operation on this object through Engine::sendMessage, in time order,
//   once per crossing (a looping state fires again each loop, at most kMaxLoopsPerStep loops
//   a step); then the first transition whose conditions hold is taken, Any-state transitions
//   before those of the current state, in file order. Triggers a taken transition tests are
//   consumed. An exit time of a looping state below 1 is met in each loop as it is crossed;
//   otherwise once reached. A new state starts at time 0.
// - play() and crossFade() switch at once. crossFade has no pose to blend: isInTransition()
//   reads true for the duration, and, as during a transition's duration, no other transition
//   is taken meanwhile.
// - Unknown parameter or state names, type mismatches and events nobody receives write one
//   warning per name; nothing is logged per frame.
// - An event handler may call any method here; a state change it makes ends that layer's step.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/animator_controller_name.h"
#include "platform/core/component.h"

namespace pb {

class Animator : public Component {
  public:
    static constexpr int kMaxLoopsPerStep = 64;

    AnimatorControllerName controller;
    float speed = 1;
    bool unscaledTime = false;  // for menus that animate while the game is paused
    bool keepStateOnDisable = false;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name);
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name);
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool hasParameter(const std::string& name);

    // layer -1: the first layer that has the state.
    void play(const std::string& state, float normalizedTime = 0, int layer = -1);
    void crossFade(const std::string& state, float duration, int layer = -1);

    // Empty name, zero length and time when no controller is bound or the layer does not exist.
    const std::string& currentStateName(int layer = 0);
    float currentStateLength(int layer = 0);
    // Looping states wrap into [0, 1); others stop at 1.
    float normalizedTime(int layer = 0);
    bool isInState(const std::string& state, int layer = 0);
    bool isInTransition(int layer = 0);
    int layerCount();

    // What a layer shows, for a renderer posing a model: the state with its seconds (wrapped
    // into its length when it loops, held at its end otherwise) and, during a cross-fade or a
    // transition's duration, the state it left, still playing on, with the weight of the new one
    // rising from 0 to 1. Names are empty when no controller is bound.
    struct Showing {
        std::string_view state;
        float time = 0;
        float length = 0;
        std::string_view from;
        float fromTime = 0;
        float fromLength = 0;
        float blend = 1;
    };
    Showing showing(int layer = 0);

    // Uses a controller built in code instead of the library's file; kept until `controller`
    // is changed.
    void setController(std::shared_ptr<const AnimatorController> data);
    // The bound controller, binding first; null when there is none.
    const AnimatorController* controllerData();

    void AnimationUpdate() override;
    void OnDisable() override;

  private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = 0;
        double time = 0;  // seconds into the state, not wrapped
        float transitionLeft = 0;
        float transitionLength = 0;
        int previous = -1;  // the state a cross-fade leaves, while it lasts
        double previousTime = 0;
        bool fresh = true;  // not stepped since entry: events and exit times at the entry time count
    };

    bool bind();
    void reset();
    void step(float dt);
    void stepLayer(size_t index, float dt);
    bool fireEvents(const AnimatorStateDef& state, double t0, double t1);
    bool conditionsHold(const AnimatorTransitionDef& t) const;
    static bool exitTimeReached(const AnimatorTransitionDef& t, const AnimatorStateDef& s, double t0,
                                double t1);
    void take(LayerState& ls, const AnimatorTransitionDef& t);
    void enter(LayerState& ls, int state, double seconds, float duration);
    void switchTo(const std::string& state, int layer, float normalizedTime, float duration);
    int parameter(const std::string& name, AnimatorParameterType type);
    const AnimatorLayerDef* layerDef(int layer);
    void warnOnce(const std::string& key, const std::string& message);

    std::shared_ptr<const AnimatorController> data_;
    std::string boundName_;
    std::string failedName_;
    bool resetPending_ = false;
    std::vector<ParamValue> values_;
    std::vector<LayerState> layers_;
    std::set<std::string> warned_;
    uint64_t serial_ = 0;  // moves on every state change or rebind, so a step sees handlers' changes
};

}  // namespace pb
