/*
 * Gives component types a run-time face: designer JSON is decoded into their members, copied
 * components get their object references redirected, and operations are called by name with a
 * loosely typed argument. FieldCodec picks the decoder for a member's type at compile time;
 * TypeBuilder and StructBuilder wrap it in lambdas that hide that type and keep them in lists.
 * Records and vectors call FieldCodec again for their parts, so they can nest. Problems in the
 * content go to the DecodeContext as errors, and the decoder then returns. registerComponent fills
 * the same TypeInfo that typeInfoOf hands out, then informs the registry.
 */
#pragma once
// Registration of designer fields and operations, and the decoders that turn content values
// into fields. Supported field types: bool, int, float, double, std::string, Vec3, Quat (Euler
// degrees), enums with names (EnumNames), Ref<GameObject>, Ref<SomeComponent>, TemplateRef,
// std::vector of any of these, and records registered with registerStruct.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/field_format.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/type_of.h"

namespace pb {

// A template (prefab) by name; the scene layer instantiates it.
struct TemplateRef {
    // Empty means that no template is chosen, which is what the bool test below reads.
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

// Specialise with a list of {value, "Name"} pairs to let content use names (ints also accepted).
template <class E>
struct EnumNames;

// Declared but not defined, so a member of an unsupported type fails to compile where it is
// registered. The second parameter exists for the enable_if of the specialisations that cover a
// family of types. A codec needs both decode and remap, even if remap does nothing, because the
// builders instantiate both.
template <class T, class = void>
struct FieldCodec;

namespace detail {
std::string jsonKind(const nlohmann::json& j);
// Read out only after a true result; the arithmetic codec passes a variable it has not
// initialised.
bool decodeNumber(const nlohmann::json& j, double& out, DecodeContext& ctx, const char* want);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void decode(const nlohmann::json& j, bool& out, DecodeContext& ctx) {
        // Strict on purpose of type: 1 or "true" is an error here, and out keeps the value it had.
        if (j.is_boolean())
            out = j.get<bool>();
        else
            ctx.error("expected true or false, found " + detail::jsonKind(j));
    }
    static void remap(bool&, RemapContext&) {}
};

// bool is left out because is_arithmetic covers it too, and it has a codec of its own above.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void decode(const nlohmann::json& j, T& out, DecodeContext& ctx) {
        // Integers take the path through double as well, so 3.0 is accepted for an int and 2.5 is
        // refused by the trunc test below.
        double d;
        if (!detail::decodeNumber(j, d, ctx, std::is_integral_v<T> ? "an integer" : "a number")) return;
        if constexpr (std::is_integral_v<T>) {
            // The range first: converting a double outside it to an integer is undefined. The
            // bounds are powers of two, so both are exact doubles.
            constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
            // One past the largest value, built by halving first so that the integer sum can't
            // overflow. For a 32-bit int: 2147483647 / 2 + 1 = 1073741824, doubled as a double to
            // 2147483648. For an unsigned 8-bit type: 255 / 2 + 1 = 128, doubled to 256.
            constexpr double past = 2 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
            // The comparison is written as a negated "inside", so a NaN, for which both tests are
            // false, is refused too.
            if (!(d >= lo && d < past) || d != std::trunc(d)) {
                ctx.error("expected an integer in range, found " + j.dump());
                return;
            }
        }
        out = static_cast<T>(d);
    }
    static void remap(T&, RemapContext&) {}
};

template <>
struct FieldCodec<std::string> {
    static void decode(const nlohmann::json& j, std::string& out, DecodeContext& ctx) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.error("expected text, found " + detail::jsonKind(j));
    }
    static void remap(std::string&, RemapContext&) {}
};

template <>
struct FieldCodec<Vec3> {
    static void decode(const nlohmann::json& j, Vec3& out, DecodeContext& ctx);
    static void remap(Vec3&, RemapContext&) {}
};

template <>
struct FieldCodec<Quat> {
    static void decode(const nlohmann::json& j, Quat& out, DecodeContext& ctx);
    static void remap(Quat&, RemapContext&) {}
};

template <>
struct FieldCodec<TemplateRef> {
    static void decode(const nlohmann::json& j, TemplateRef& out, DecodeContext& ctx);
    static void remap(TemplateRef&, RemapContext&) {}
};

// An operation argument written by a designer: true/false, a number, text, or {"object": path}.
template <>
struct FieldCodec<Value> {
    // The kind of JSON value decides which alternative of the variant is stored, as no operation's
    // signature is at hand here.
    static void decode(const nlohmann::json& j, Value& out, DecodeContext& ctx);
    static void remap(Value& v, RemapContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // Integers are tried before names. EnumNames<E> must be specialised for every enum used as a
    // field, since the loop over its values is compiled even if the content holds only integers.
    static void decode(const nlohmann::json& j, E& out, DecodeContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
            return;
        }
        if (j.is_string()) {
            // Pairs are tried in list order and the match is exact, including case. If a name is
            // listed twice, the first pair wins.
            for (auto& [v, n] : EnumNames<E>::values)
                if (j.get<std::string>() == n) {
                    out = v;
                    return;
                }
            ctx.error("unknown value \"" + j.get<std::string>() + "\"");
            return;
        }
        ctx.error("expected a name or an integer, found " + detail::jsonKind(j));
    }
    static void remap(E&, RemapContext&) {}
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static void decode(const nlohmann::json& j, Ref<GameObject>& out, DecodeContext& ctx) {
        // An explicit null clears the reference, while a value of the wrong kind further down
        // reports an error and leaves the old reference in place.
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.error("expected an object path, found " + detail::jsonKind(j));
            return;
        }
        out = ctx.resolveObject(j.get<std::string>());
    }
    static void remap(Ref<GameObject>& r, RemapContext& ctx) {
        // A set reference is replaced by whatever ctx.remap answers for it. The cast is unchecked,
        // so that answer must be a GameObject or null.
        if (r) r = static_cast<GameObject*>(ctx.remap(r.get()));
    }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void decode(const nlohmann::json& j, Ref<C>& out, DecodeContext& ctx) {
        // Decodes into a fresh, empty Ref rather than into out, so null, a wrong kind of value and
        // a path that resolves to nothing all end alike: out is cleared.
        Ref<GameObject> go;
        FieldCodec<Ref<GameObject>>::decode(j, go, ctx);
        if (!go) {
            out.reset();
            return;
        }
        C* c = go->getComponent<C>();
        // go can only be set when j was a string, so reading the path back for the message is
        // valid. After the error, c is null and the assignment below clears out.
        if (!c) ctx.error("object \"" + j.get<std::string>() + "\" has no " + typeInfoOf<C>().name);
        out = c;
    }
    static void remap(Ref<C>& r, RemapContext& ctx) {
        // Unchecked like the object version: the replacement has to be a C, or null.
        if (r) r = static_cast<C*>(ctx.remap(r.get()));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void decode(const nlohmann::json& j, std::vector<T>& out, DecodeContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected a list, found " + detail::jsonKind(j));
            return;
        }
        // Clearing before the resize gives every element its default value. Without it, an element
        // whose decoding fails would keep the list's previous entry at that index.
        out.clear();
        out.resize(j.size());
        // The path is extended per element so that an error names its place: a third element of
        // "steps" is reported as "steps[2]", and a list inside it as "steps[2][0]". Each step
        // builds on base, not on the path of the element before, and base is put back at the end
        // for the caller's next field.
        std::string base = ctx.fieldPath;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath = base + "[" + std::to_string(i) + "]";
            FieldCodec<T>::decode(j[i], out[i], ctx);
        }
        ctx.fieldPath = base;
    }
    static void remap(std::vector<T>& v, RemapContext& ctx) {
        // Each element is remapped in place, so a list of references, or of records holding
        // references, is redirected as well.
        for (auto& e : v) FieldCodec<T>::remap(e, ctx);
    }
};

// Records inside components (a quest of a quest table, a cut-scene step).
template <class S>
struct StructInfo {
    // One member of S with its type hidden behind functions. StructBuilder fills these by
    // position, so the order of the members matters.
    struct Field {
        std::string name;
        std::function<void(S&, const nlohmann::json&, DecodeContext&)> decode;
        std::function<void(S&, RemapContext&)> remap;
        std::function<std::string(const S&)> format;
    };
    // One list per record type, created on first use. That makes it usable from static
    // initialisers in whatever order they run.
    static std::vector<Field>& fields() {
        static std::vector<Field> f;
        return f;
    }
    static bool& registered() {
        static bool r = false;
        return r;
    }
};

template <class S>
class StructBuilder {
  public:
    template <class M>
    StructBuilder& field(const std::string& name, M S::*member) {
        // The lambdas keep only the pointer to member and receive the record on each call, so one
        // entry serves every S. The text is not passed through cut here; TypeBuilder does that
        // once, for the component's whole field.
        StructInfo<S>::fields().push_back(
            {name,
             [member](S& s, const nlohmann::json& j, DecodeContext& ctx) {
                 FieldCodec<M>::decode(j, s.*member, ctx);
             },
             [member](S& s, RemapContext& ctx) { FieldCodec<M>::remap(s.*member, ctx); },
             [member](const S& s) { return field_format::format(s.*member); }});
        return *this;
    }
};

template <class S>
bool registerStruct(const std::function<void(StructBuilder<S>&)>& build) {
    // The builder has no state of its own: what build registers lands in StructInfo<S>. build must
    // hold a function, as calling an empty std::function throws.
    StructBuilder<S> b;
    build(b);
    StructInfo<S>::registered() = true;
    return true;
}

// Hands the entries of a JSON record to setField as key and value; setField answers false for a
// key that names no field.
void decodeRecordFields(const nlohmann::json& j, DecodeContext& ctx,
                        const std::function<bool(const std::string&, const nlohmann::json&)>& setField);

// Plain records only. Aggregates with a codec of their own, such as TemplateRef, still use theirs,
// because a full specialisation is preferred over this partial one.
template <class S>
    struct FieldCodec < S,
    std::enable_if_t < std::is_class_v<S>&& requires {
    StructInfo<S>::fields();
} && std::is_aggregate_v < S >>>
         {static void decode(const nlohmann::json& j, S& out, DecodeContext& ctx){
             // Fields are found by a linear search per key, and the first with that name takes the
             // value. The true result only says that the key is known; a bad value is reported
             // through ctx by the field's decoder.
             decodeRecordFields(j, ctx, [&](const std::string& key, const nlohmann::json& value) {
                 for (auto& f : StructInfo<S>::fields())
                     if (f.name == key) {
                         f.decode(out, value, ctx);
                         return true;
                     }
                 return false;
             });
}  // namespace pb
static void remap(S& s, RemapContext& ctx) {
    // Visits every registered field, since a reference may sit inside a nested record or list.
    for (auto& f : StructInfo<S>::fields()) f.remap(s, ctx);
}
}
;

// Argument kinds of bindable operations.
template <class A>
constexpr ArgKind argKindOf() {
    using D = std::decay_t<A>;
    // bool must be tested before the integers, because is_integral is true for it as well. The
    // final branch accepts any other type, and argFromValue then rejects at compile time what it
    // can't convert.
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, Vec3>)
        return ArgKind::Vector;
    else
        return ArgKind::Object;
}

template <class A>
std::decay_t<A> argFromValue(const Value& v) {
    using D = std::decay_t<A>;
    // The branches follow the order of argKindOf, so the kind stored for an operation matches the
    // conversion done when it is called. References and const are stripped first: a const
    // std::string& parameter is served by a std::string returned by value.
    if constexpr (std::is_same_v<D, bool>)
        return valueToBool(v);
    else if constexpr (std::is_enum_v<D>)
        return static_cast<D>(valueToInt(v));
    else if constexpr (std::is_integral_v<D>)
        return static_cast<D>(valueToInt(v));
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(valueToFloat(v));
    else if constexpr (std::is_same_v<D, std::string>)
        return valueToString(v);
    else if constexpr (std::is_same_v<D, Vec3>)
        return valueToVec3(v);
    else if constexpr (std::is_same_v<D, Ref<GameObject>>) {
        // A Value holding something other than an object reference becomes an empty Ref, or a null
        // pointer in the branch below, so operations taking an object must cope with none.
        auto* r = std::get_if<Ref<GameObject>>(&v);
        return r ? *r : Ref<GameObject>();
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        auto* r = std::get_if<Ref<GameObject>>(&v);
        return r ? r->get() : nullptr;
    } else {
        // The condition depends on D, so it fails only when this branch is really chosen, not
        // whenever the template is read.
        static_assert(sizeof(D) == 0, "unsupported operation argument");
    }
}

template <class T>
class TypeBuilder {
  public:
    // Keeps a reference, so the TypeInfo must outlive the builder.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        // Every lambda casts the component to T without a check, so an entry may only be run on a
        // T or a type derived from it.
        info_.ownFields.push_back({name,
                                   [member](Component& c, const nlohmann::json& j, DecodeContext& ctx) {
                                       FieldCodec<M>::decode(j, static_cast<T&>(c).*member, ctx);
                                   },
                                   [member](const Component& src, Component& dst, RemapContext& ctx) {
                                       M& out = static_cast<T&>(dst).*member;
                                       // The whole value is copied first and remapped second: the
                                       // remap works on dst's own copy, so src's references stay
                                       // as they were.
                                       out = static_cast<const T&>(src).*member;
                                       FieldCodec<M>::remap(out, ctx);
                                   },
                                   [member](const Component& c) {
                                       return field_format::cut(
                                           field_format::format(static_cast<const T&>(c).*member));
                                   }});
        return *this;
    }

    // Operations: member functions with no argument or one, whatever they return.
    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*fn)()) {
        // The result of the member function is dropped. A function returning Sequence takes one of
        // the later overloads instead, as they are the more specialised match.
        info_.ownOperations.push_back(
            {name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class R, class A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A)) {
        // The kind is fixed here at registration, while the argument is converted anew on every
        // call.
        info_.ownOperations.push_back({name, argKindOf<A>(), [fn](Component& c, const Value& v) {
                                           (static_cast<T&>(c).*fn)(argFromValue<A>(v));
                                       }});
        return *this;
    }
    // Sequences bound by name start on the component itself, as a button starting a timed step does.
    TypeBuilder& op(const std::string& name, Sequence (T::*fn)()) {
        info_.ownOperations.push_back({name, ArgKind::None, [fn](Component& c, const Value&) {
                                           // Calling the function only yields the Sequence; it is
                                           // handed to the component's startSequence, where the
                                           // plain overload would discard it.
                                           c.startSequence((static_cast<T&>(c).*fn)());
                                       }});
        return *this;
    }
    template <class A>
    TypeBuilder& op(const std::string& name, Sequence (T::*fn)(A)) {
        info_.ownOperations.push_back({name, argKindOf<A>(), [fn](Component& c, const Value& v) {
                                           c.startSequence((static_cast<T&>(c).*fn)(argFromValue<A>(v)));
                                       }});
        return *this;
    }

    // Inherit the fields and operations of a base component type. Only the link is kept here:
    // B's entries are taken when T's record is read, whichever registration ran first.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        // typeInfoOf creates B's record if it doesn't exist yet and never frees it, so the pointer
        // stays valid even when B is registered later. The search keeps a base from being linked
        // twice.
        const TypeInfo* b = &typeInfoOf<B>();
        if (std::find(info_.directBases.begin(), info_.directBases.end(), b) == info_.directBases.end())
            info_.directBases.push_back(b);
        return *this;
    }

  private:
    TypeInfo& info_;
};

template <class T>
bool registerComponent(const std::string& name, const std::function<void(TypeBuilder<T>&)>& build = {}) {
    // The record may already exist under its typeid name, through an earlier look-up or a derived
    // type's base(). It is completed in place, so pointers taken before see the new name and
    // fields.
    TypeInfo& info = mutableTypeInfoOf<T>();
    info.name = name;
    TypeBuilder<T> b(info);
    // Types without fields or operations pass no build, and calling an empty function would throw.
    if (build) build(b);
    // The registry gets only the record, so the name has to be set by now. changed() follows once
    // the record is complete.
    TypeRegistry::global().addName(info);
    TypeRegistry::changed();
    return true;
}

}  // namespace pb
