#pragma once
// A parsed animator state machine: parameters, and one or more layers of states, transitions and
// animation events. Immutable once parsed, so every Animator using it shares one copy.
//
// File format (content/animators/NAME.json); a file without "layers" is one layer whose states,
// defaultState, transitions and events sit at the top level:
//   {"parameters": [{"name": "Run", "type": "bool"|"int"|"float"|"trigger", "default": ...}],
//    "states": [{"name": "Idle", "length": 1.0, "loop": true, "speed": 1.0}],
//    "defaultState": "Idle",
//    "transitions": [{"from": "Idle"|"Any", "to": "Run", "hasExitTime": false, "exitTime": 1.0,
//                     "duration": 0, "canTransitionToSelf": false,
//                     "conditions": [{"parameter": "Run", "mode": "if", "threshold": 0}]}],
//    "events": [{"state": "Bite", "time": 0.3, "op": "Hit", "argument": 1}]}
//   or {"parameters": [...], "layers": [{"name": "Base", "states": [...], ...}, ...]}
// Condition modes: if/ifNot (bool, trigger), greater/less (int, float), equals/notEqual (int).
// exitTime is normalized (1 = one play of the state); an event's time is in seconds of its state.
//
// parse accepts a file whole or refuses it whole: every error names the file and the item
// ("Dog.json: states[2].length: expected a positive number").
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace pb {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers as 0 or 1
};

struct AnimatorConditionDef {
    int parameter = 0;  // index into parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    int from = -1;  // state index, or kAnyState
    int to = 0;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;
};

struct AnimatorEventDef {
    float time = 0;  // seconds into the state
    std::string op;
    Value argument;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<int> transitions;          // indices into the layer's transitions, in file order
    std::vector<AnimatorEventDef> events;  // sorted by time
};

struct AnimatorLayerDef {
    std::string name;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    std::vector<int> anyTransitions;  // indices into transitions, in file order
    int defaultState = 0;
    int findState(std::string_view name) const;
};

class AnimatorController {
  public:
    static constexpr int kAnyState = -1;
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxParameters = 256;
    static constexpr size_t kMaxLayers = 16;
    static constexpr size_t kMaxStates = 512;
    static constexpr size_t kMaxTransitions = 2048;
    static constexpr size_t kMaxConditions = 32;
    static constexpr size_t kMaxEvents = 1024;
    static constexpr size_t kMaxNameLength = 128;
    static constexpr float kMinLength = 0.001f;  // seconds; shorter states would loop without end

    // `file` names the source in errors. Null with `errors` filled when refused.
    static std::shared_ptr<const AnimatorController> parse(std::string_view text, const std::string& file,
                                                           std::vector<std::string>& errors);

    const std::string& file() const { return file_; }
    const std::vector<AnimatorParameterDef>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayerDef>& layers() const { return layers_; }
    int findParameter(std::string_view name) const;

  private:
    friend class AnimatorControllerParser;
    std::string file_;
    std::vector<AnimatorParameterDef> parameters_;
    std::vector<AnimatorLayerDef> layers_;
};

}  // namespace pb
