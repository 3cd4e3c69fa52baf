/*
 * Turns the JSON text of a controller file into an AnimatorController, or into messages that say
 * where each fault is. The text is checked for size and nesting while it is parsed, then walked in
 * a fixed order: parameters, then for each layer its states, default state, transitions and
 * events. The order matters because later items name earlier ones, and those names are resolved
 * here into the indexes the Animator uses at run time. Reading goes on after most faults so that
 * one pass can report many, and run() gives up the result if a message was added.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pb {

namespace {

using nlohmann::json;

// Checked during parsing, so text nested too deeply is dropped before a full tree of it exists.
constexpr int kMaxDepth = 32;
const char* const kAnyName = "Any";

// Thrown from the parser callback to stop at once on nesting no controller needs.
struct TooDeep {};

// Names the JSON kind in the words used by the messages. The default case takes in the library's
// separate integer, unsigned and floating-point kinds.
std::string kindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "true/false";
        case json::value_t::string:
            return "text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "a record";
        default:
            return "a number";
    }
}

// A stream prints 1.5 as 1.5, where std::to_string would give 1.500000.
std::string shortNumber(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// One pass over a file that names every fault it finds; the result is kept only if none.
class AnimatorControllerParser {
  public:
    // Both arguments are kept by reference and must outlive the parser. The counters are not reset
    // between runs, so each file needs a parser of its own.
    AnimatorControllerParser(const std::string& file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {}

    std::shared_ptr<const AnimatorController> run(std::string_view text) {
        // The caller's list may already hold messages from elsewhere, so failure is judged by
        // growth and not by the list being non-empty.
        const size_t before = errors_.size();
        if (text.size() > AnimatorController::kMaxFileBytes) {
            errors_.push_back(file_ + ": larger than " + std::to_string(AnimatorController::kMaxFileBytes) +
                              " bytes");
            return nullptr;
        }
        json root;
        try {
            // The callback throws because returning false would only discard the value and let the
            // parser carry on. Returning true keeps each value.
            root = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
                if (depth > kMaxDepth) throw TooDeep{};
                return true;
            });
        } catch (const TooDeep&) {
            errors_.push_back(file_ + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return nullptr;
        } catch (const json::exception& e) {
            errors_.push_back(file_ + ": not valid JSON: " + e.what());
            return nullptr;
        }
        auto out = std::make_shared<AnimatorController>();
        out->file_ = file_;
        // The read methods below write through c_, so it must be set before readRoot().
        c_ = out.get();
        readRoot(root);
        // Tested only once, after the whole walk. A controller with a skipped parameter, condition
        // or state is dropped here and does not reach an Animator.
        if (errors_.size() != before) return nullptr;
        return out;
    }

  private:
    // An empty item stands for the file as a whole, and the message then follows the file name
    // directly.
    void error(const std::string& item, const std::string& message) {
        errors_.push_back(file_ + ": " + (item.empty() ? "" : item + ": ") + message);
    }

    // Together with index() this builds the path shown in messages: base layers[1] and key states
    // give layers[1].states, and index 0 makes that layers[1].states[0]. An empty base adds no
    // leading dot.
    static std::string at(const std::string& base, const std::string& key) {
        return base.empty() ? key : base + "." + key;
    }
    static std::string index(const std::string& base, size_t i) {
        return base + "[" + std::to_string(i) + "]";
    }

    bool expectRecord(const json& j, const std::string& item, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) {
            error(item, "expected a record, found " + kindOf(j));
            return false;
        }
        for (auto& entry : j.items()) {
            const std::string& key = entry.key();  // clang 14 cannot capture a structured binding
            // An unknown field is an error but the record still counts as readable, so a misspelt
            // name is reported instead of silently leaving a default, and the other fields are
            // checked as well.
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
                error(at(item, key), "unknown field");
        }
        return true;
    }

    // A list that exists and is small enough, or null when absent; errors otherwise.
    const json* list(const json& obj, const char* key, const std::string& item, size_t max, bool required) {
        // Null means absent as well as faulty, and callers skip the list in both cases. The
        // pointer returned points into the parsed JSON and stays good while root lives in run().
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) error(at(item, key), "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            error(at(item, key), "expected a list, found " + kindOf(*it));
            return nullptr;
        }
        // The limit is tested before an entry is looked at, so an oversized list costs one message
        // and not one for each entry.
        if (it->size() > max) {
            error(at(item, key), "more than " + std::to_string(max) + " entries");
            return nullptr;
        }
        return &*it;
    }

    bool name(const json& obj, const char* key, const std::string& item, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            error(at(item, key), "missing");
            return false;
        }
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            error(at(item, key), "expected a non-empty name, found " + kindOf(*it));
            return false;
        }
        // Stored before the length test, so a state with too long a name still occupies its slot
        // under that name.
        out = it->get<std::string>();
        if (out.size() > AnimatorController::kMaxNameLength) {
            error(at(item, key),
                  "longer than " + std::to_string(AnimatorController::kMaxNameLength) + " characters");
            return false;
        }
        return true;
    }

    void flag(const json& obj, const char* key, const std::string& item, bool& out) {
        auto it = obj.find(key);
        // An absent flag leaves out at the default its struct gave it.
        if (it == obj.end()) return;
        if (it->is_boolean())
            out = it->get<bool>();
        else
            error(at(item, key), "expected true or false, found " + kindOf(*it));
    }

    enum class Range { Any, NotNegative, Positive };
    // Optional number; present values must be finite as a float and within `range`.
    bool number(const json& obj, const char* key, const std::string& item, float& out, Range range) {
        auto it = obj.find(key);
        // Absent returns false without a message, so a caller that needs the number must report
        // its absence itself, as readEvents() and readCondition() do.
        if (it == obj.end()) return false;
        const char* want = range == Range::Positive      ? "a positive number"
                           : range == Range::NotNegative ? "a number not below zero"
                                                         : "a number";
        if (!it->is_number()) {
            error(at(item, key), std::string("expected ") + want + ", found " + kindOf(*it));
            return false;
        }
        const double d = it->get<double>();
        // The bound lies below the largest float, so the cast further down cannot turn a large
        // double into infinity.
        const bool ok = std::isfinite(d) && std::abs(d) <= 1e30 &&
                        (range == Range::Any || (range == Range::NotNegative ? d >= 0 : d > 0));
        if (!ok) {
            error(at(item, key), std::string("expected ") + want + ", found " + it->dump());
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    void readRoot(const json& root) {
        // Accepts the fields of both layouts, a list of layers or a single layer written straight
        // into the root; the check below keeps the two from being mixed.
        if (!expectRecord(root, "",
                          {"parameters", "layers", "states", "defaultState", "transitions", "events"}))
            return;
        // Read before the layers, because conditions look up their parameters by name.
        readParameters(root);
        if (root.contains("layers")) {
            // With a layer list these would have no effect at the top, so each one found is
            // reported instead of ignored.
            for (const char* k : {"states", "defaultState", "transitions", "events"})
                if (root.contains(k)) error(k, "belongs inside a layer when \"layers\" is given");
            const json* layers = list(root, "layers", "", AnimatorController::kMaxLayers, true);
            if (!layers) return;
            if (layers->empty()) error("layers", "expected at least one layer");
            for (size_t i = 0; i < layers->size(); ++i) {
                const std::string item = index("layers", i);
                if (!expectRecord((*layers)[i], item,
                                  {"name", "states", "defaultState", "transitions", "events"}))
                    continue;
                readLayer((*layers)[i], item, i);
            }
        } else {
            // The empty base makes paths read states[0], with no layer in front, just as the
            // designer wrote the file.
            readLayer(root, "", 0);
        }
    }

    void readParameters(const json& root) {
        const json* params = list(root, "parameters", "", AnimatorController::kMaxParameters, false);
        if (!params) return;
        for (size_t i = 0; i < params->size(); ++i) {
            const std::string item = index("parameters", i);
            const json& p = (*params)[i];
            if (!expectRecord(p, item, {"name", "type", "default"})) continue;
            AnimatorParameterDef def;
            // A bad or repeated name clears ok but does not stop the entry, so its type and
            // default are still checked before it is left out.
            bool ok = name(p, "name", item, def.name);
            if (ok && c_->findParameter(def.name) >= 0) {
                error(at(item, "name"), "\"" + def.name + "\" is already a parameter");
                ok = false;
            }
            auto type = p.find("type");
            if (type == p.end()) {
                error(at(item, "type"), "missing");
                continue;
            }
            // A type that is not text becomes an empty string, which matches no type and ends in
            // the same message as an unknown word.
            const std::string t = type->is_string() ? type->get<std::string>() : "";
            if (t == "bool")
                def.type = AnimatorParameterType::Bool;
            else if (t == "int")
                def.type = AnimatorParameterType::Int;
            else if (t == "float")
                def.type = AnimatorParameterType::Float;
            else if (t == "trigger")
                def.type = AnimatorParameterType::Trigger;
            else {
                error(at(item, "type"),
                      "expected \"bool\", \"int\", \"float\" or \"trigger\", found " + type->dump());
                continue;
            }
            if (auto d = p.find("default"); d != p.end()) {
                const std::string where = at(item, "default");
                switch (def.type) {
                    case AnimatorParameterType::Bool:
                    case AnimatorParameterType::Trigger:
                        if (d->is_boolean())
                            def.defaultValue = d->get<bool>() ? 1.f : 0.f;
                        else
                            error(where, "expected true or false, found " + kindOf(*d));
                        break;
                    case AnimatorParameterType::Int:
                        if (d->is_number_integer() && std::abs(d->get<double>()) < 2147483648.0)
                            def.defaultValue = static_cast<float>(d->get<long long>());
                        else
                            error(where, "expected an integer, found " + d->dump());
                        break;
                    case AnimatorParameterType::Float:
                        // Reports its own faults, so the result needs no test here.
                        number(p, "default", item, def.defaultValue, Range::Any);
                        break;
                }
            }
            // The position in this list becomes the parameter's index, used by conditions and by
            // the Animator's values_.
            if (ok) c_->parameters_.push_back(std::move(def));
        }
    }

    void readLayer(const json& obj, const std::string& base, size_t layerIndex) {
        AnimatorLayerDef layer;
        if (obj.contains("name"))
            name(obj, "name", base, layer.name);
        else
            layer.name = layerIndex == 0 ? "Base Layer" : "Layer " + std::to_string(layerIndex);
        // Names filled in by default take part too: a first layer called Layer 1 clashes with an
        // unnamed second layer, which gets that same name.
        for (auto& other : c_->layers_)
            if (other.name == layer.name)
                error(at(base, "name"), "\"" + layer.name + "\" is already a layer");

        const std::string statesItem = at(base, "states");
        const json* states = list(obj, "states", base, AnimatorController::kMaxStates, true);
        if (!states) return;
        if (states->empty()) error(statesItem, "expected at least one state");
        // list() limits one layer at a time; this running total holds the sum over the layers to
        // the same limit.
        stateCount_ += states->size();
        if (stateCount_ > AnimatorController::kMaxStates) {
            error(statesItem,
                  "more than " + std::to_string(AnimatorController::kMaxStates) + " states in the file");
            return;
        }
        // Every state keeps its slot even when broken, so later items still resolve their names.
        layer.states.resize(states->size());
        for (size_t i = 0; i < states->size(); ++i) {
            const std::string item = index(statesItem, i);
            const json& s = (*states)[i];
            if (!expectRecord(s, item, {"name", "length", "loop", "speed"})) continue;
            AnimatorStateDef& st = layer.states[i];
            if (name(s, "name", item, st.name)) {
                if (st.name == kAnyName)
                    error(at(item, "name"), "\"Any\" is reserved for transitions from any state");
                // Compares with earlier slots only, so a pair is reported once. A slot left
                // without a name is empty and cannot match, since name() refuses empty text.
                for (size_t k = 0; k < i; ++k)
                    if (layer.states[k].name == st.name)
                        error(at(item, "name"), "\"" + st.name + "\" is already a state");
            }
            // number() is true only for a length that is present and positive, so an absent one
            // keeps the struct's default without a message. The Animator divides by this length,
            // and the minimum also bounds how many loops a step can cover.
            if (number(s, "length", item, st.length, Range::Positive) &&
                st.length < AnimatorController::kMinLength)
                error(at(item, "length"), "expected at least 0.001 seconds");
            flag(s, "loop", item, st.loop);
            // Zero is allowed and makes the state stand still at its entry time.
            number(s, "speed", item, st.speed, Range::NotNegative);
        }

        if (auto d = obj.find("defaultState"); d != obj.end()) {
            // Needs the complete list of states. A value that is not text is handled like an
            // unknown name.
            const int found = d->is_string() ? layer.findState(d->get<std::string>()) : -1;
            if (found < 0)
                error(at(base, "defaultState"), "no state named " + d->dump());
            else
                layer.defaultState = found;
        }

        // Transitions and events refer to states by name and store into them, so both come after
        // the states and before the layer is moved away.
        readTransitions(obj, base, layer);
        readEvents(obj, base, layer);
        // Added last, so the check for repeated layer names above does not find the layer itself.
        c_->layers_.push_back(std::move(layer));
    }

    int stateRef(const json& obj, const char* key, const std::string& item, const AnimatorLayerDef& layer,
                 bool allowAny) {
        // Returns the state's index, kAnyState where that is allowed, or -2 once a fault has been
        // reported. The -2 must stay different from kAnyState, because readTransitions() tells the
        // two apart.
        std::string n;
        if (!name(obj, key, item, n)) return -2;
        if (allowAny && n == kAnyName) return AnimatorController::kAnyState;
        const int found = layer.findState(n);
        if (found < 0) error(at(item, key), "no state named \"" + n + "\"");
        return found < 0 ? -2 : found;
    }

    void readTransitions(const json& obj, const std::string& base, AnimatorLayerDef& layer) {
        const std::string listItem = at(base, "transitions");
        const json* transitions = list(obj, "transitions", base, AnimatorController::kMaxTransitions, false);
        if (!transitions) return;
        // Counts over the layers of the file, as stateCount_ does, while list() has checked this
        // layer alone.
        transitionCount_ += transitions->size();
        if (transitionCount_ > AnimatorController::kMaxTransitions) {
            error(listItem, "more than " + std::to_string(AnimatorController::kMaxTransitions) +
                                " transitions in the file");
            return;
        }
        for (size_t i = 0; i < transitions->size(); ++i) {
            const std::string item = index(listItem, i);
            const json& t = (*transitions)[i];
            if (!expectRecord(t, item,
                              {"from", "to", "conditions", "hasExitTime", "exitTime", "duration",
                               "canTransitionToSelf"}))
                continue;
            AnimatorTransitionDef def;
            // Both ends are resolved before giving up on the entry, so a transition with two wrong
            // names gets two messages.
            def.from = stateRef(t, "from", item, layer, true);
            def.to = stateRef(t, "to", item, layer, false);
            flag(t, "hasExitTime", item, def.hasExitTime);
            number(t, "exitTime", item, def.exitTime, Range::NotNegative);
            number(t, "duration", item, def.duration, Range::NotNegative);
            flag(t, "canTransitionToSelf", item, def.canTransitionToSelf);
            if (const json* conds = list(t, "conditions", item, AnimatorController::kMaxConditions, false))
                for (size_t k = 0; k < conds->size(); ++k) {
                    AnimatorConditionDef cd;
                    if (readCondition((*conds)[k], index(at(item, "conditions"), k), cd))
                        def.conditions.push_back(cd);
                }
            // Looks at the JSON and not at def.conditions, so a transition whose only condition is
            // faulty is not also told that it has none.
            const bool hasConditions =
                t.contains("conditions") && t["conditions"].is_array() && !t["conditions"].empty();
            if (!hasConditions && !def.hasExitTime)
                error(item, "needs a condition or an exit time, or it would fire every frame");
            // Without two valid states there is no slot to store the transition in; its other
            // fields have been checked by now.
            if (def.from == -2 || def.to == -2) continue;
            // The id is the position the transition gets in the push at the end. If entries 0 and
            // 2 leave Idle and entry 1 leaves Any, anyTransitions holds 1 and Idle holds 0 and 2,
            // so file order decides which is tried first.
            const int id = static_cast<int>(layer.transitions.size());
            if (def.from == AnimatorController::kAnyState)
                layer.anyTransitions.push_back(id);
            else
                layer.states[static_cast<size_t>(def.from)].transitions.push_back(id);
            layer.transitions.push_back(std::move(def));
        }
    }

    // Returns true only for a condition the Animator can evaluate as it stands: a valid parameter
    // index and a mode that fits its type.
    bool readCondition(const json& c, const std::string& item, AnimatorConditionDef& out) {
        if (!expectRecord(c, item, {"parameter", "mode", "threshold"})) return false;
        std::string param;
        if (!name(c, "parameter", item, param)) return false;
        out.parameter = c_->findParameter(param);
        if (out.parameter < 0) {
            error(at(item, "parameter"), "no parameter named \"" + param + "\"");
            return false;
        }
        auto m = c.find("mode");
        if (m == c.end()) {
            error(at(item, "mode"), "missing");
            return false;
        }
        static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
            {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
            {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
            {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
        bool known = false;
        // A mode that is not text matches no entry and is reported like an unknown word.
        for (auto& [n, mode] : kModes)
            if (m->is_string() && m->get<std::string>() == n) {
                out.mode = mode;
                known = true;
            }
        if (!known) {
            error(at(item, "mode"),
                  "expected \"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\", found " +
                      m->dump());
            return false;
        }
        const AnimatorParameterType type = c_->parameters_[static_cast<size_t>(out.parameter)].type;
        const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        const bool isTest = out.mode == AnimatorConditionMode::If || out.mode == AnimatorConditionMode::IfNot;
        const bool isEquality =
            out.mode == AnimatorConditionMode::Equals || out.mode == AnimatorConditionMode::NotEqual;
        // Bool and trigger parameters take only if and ifNot, and numbers take only the
        // comparisons. Equals on a float passes the first test, as neither side is a true/false
        // one, and is refused by the second, which wants an int.
        if (boolish != isTest || (isEquality && type != AnimatorParameterType::Int)) {
            error(at(item, "mode"), "\"" + m->get<std::string>() + "\" does not apply to " + typeName(type) +
                                        " parameter \"" + param + "\"");
            return false;
        }
        // number() says nothing about an absent value, so it is reported here. A threshold given
        // with if or ifNot is accepted as a field but not read.
        if (!isTest && !c.contains("threshold")) {
            error(at(item, "threshold"), "missing");
            return false;
        }
        if (!isTest && !number(c, "threshold", item, out.threshold, Range::Any)) return false;
        return true;
    }

    static std::string typeName(AnimatorParameterType t) {
        switch (t) {
            case AnimatorParameterType::Bool:
                return "bool";
            case AnimatorParameterType::Int:
                return "int";
            case AnimatorParameterType::Float:
                return "float";
            case AnimatorParameterType::Trigger:
                return "trigger";
        }
        // Reached only by a value outside the enum; it gives the function a result on that path
        // too.
        return "?";
    }

    void readEvents(const json& obj, const std::string& base, AnimatorLayerDef& layer) {
        const std::string listItem = at(base, "events");
        const json* events = list(obj, "events", base, AnimatorController::kMaxEvents, false);
        if (!events) return;
        // The limit covers the events of the whole file, so the sum is kept across layers.
        eventCount_ += events->size();
        if (eventCount_ > AnimatorController::kMaxEvents) {
            error(listItem,
                  "more than " + std::to_string(AnimatorController::kMaxEvents) + " events in the file");
            return;
        }
        for (size_t i = 0; i < events->size(); ++i) {
            const std::string item = index(listItem, i);
            const json& e = (*events)[i];
            if (!expectRecord(e, item, {"state", "time", "op", "argument"})) continue;
            AnimatorEventDef def;
            // State, time, operation and argument are all read before the entry is dropped, so
            // each fault in it is reported in one pass.
            const int state = stateRef(e, "state", item, layer, false);
            const bool timed = number(e, "time", item, def.time, Range::NotNegative);
            // Needed because number() treats an absent time as optional and returns false without
            // a message.
            if (!e.contains("time")) error(at(item, "time"), "missing");
            const bool named = name(e, "op", item, def.op);
            bool argOk = true;
            if (auto a = e.find("argument"); a != e.end()) {
                // The order of the tests picks the stored type: 3 becomes an int, 3.5 a float, and
                // a whole number too large for an int, such as 3000000000, falls through to float.
                // Lists and records are refused.
                if (a->is_null())
                    def.argument = std::monostate{};
                else if (a->is_boolean())
                    def.argument = a->get<bool>();
                else if (a->is_number_integer() && std::abs(a->get<double>()) < 2147483648.0)
                    def.argument = a->get<int>();
                else if (a->is_number() && std::isfinite(a->get<double>()) &&
                         std::abs(a->get<double>()) <= 1e30)
                    def.argument = a->get<float>();
                else if (a->is_string())
                    def.argument = a->get<std::string>();
                else {
                    error(at(item, "argument"), "expected true/false, a number or text, found " + kindOf(*a));
                    argOk = false;
                }
            }
            if (state < 0 || !timed || !named || !argOk) continue;
            AnimatorStateDef& st = layer.states[static_cast<size_t>(state)];
            // Without looping, the Animator stops firing at the state's length, so a later event
            // would not be reached. A time equal to the length is accepted.
            if (def.time > st.length) {
                error(at(item, "time"),
                      "beyond the end of state \"" + st.name + "\" (" + shortNumber(st.length) + " s)");
                continue;
            }
            st.events.push_back(std::move(def));
        }
        // The Animator stops at the first event past its step, so the order must be by time. The
        // stable sort keeps file order among equals: times 0.5, 0.2, 0.5 become 0.2 and then the
        // two at 0.5 as written.
        for (auto& st : layer.states)
            std::stable_sort(
                st.events.begin(), st.events.end(),
                [](const AnimatorEventDef& a, const AnimatorEventDef& b) { return a.time < b.time; });
    }

    const std::string& file_;
    std::vector<std::string>& errors_;
    // Does not own the controller; run() holds it. Lookups made through it see only what has been
    // read so far.
    AnimatorController* c_ = nullptr;
    // Totals for the whole file, carried from one readLayer() call to the next.
    size_t stateCount_ = 0, transitionCount_ = 0, eventCount_ = 0;
};

// Each call makes a new parser, so totals start at zero. Null is returned exactly when at least
// one message was added to errors.
std::shared_ptr<const AnimatorController> AnimatorController::parse(std::string_view text,
                                                                    const std::string& file,
                                                                    std::vector<std::string>& errors) {
    return AnimatorControllerParser(file, errors).run(text);
}

// A linear search from the front, giving the index that conditions store, or -1. The parser also
// calls it on the half-read list to find repeated names.
int AnimatorController::findParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == n) return static_cast<int>(i);
    return -1;
}

// The index is local to this layer: another layer may have a state of the same name at another
// position. It is what a transition's target and the default state hold.
int AnimatorLayerDef::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

}  // namespace pb
