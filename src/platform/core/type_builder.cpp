/*
 * Decodes content values that need more than a plain conversion, and supplies the error wording
 * and the record walk shared with the templates in the header. A decoder that meets the wrong kind
 * of value reports it through the context and leaves its target as it was. Nothing here throws on
 * a mismatch: the caller carries on, so one pass can report several mistakes.
 */
#include "platform/core/type_builder.h"

namespace pb {

namespace detail {

// Each phrase completes a message ending in "found". Text and numbers are shown with their value,
// text in quotes as dump writes it.
std::string jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a true/false value";
        case nlohmann::json::value_t::string:
            return "text " + j.dump();
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "a record";
        default:
            return "the number " + j.dump();
    }
}

bool decodeNumber(const nlohmann::json& j, double& out, DecodeContext& ctx, const char* want) {
    if (!j.is_number()) {
        ctx.error(std::string("expected ") + want + ", found " + jsonKind(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

}  // namespace detail

namespace {
bool decodeTriple(const nlohmann::json& j, float (&v)[3], DecodeContext& ctx) {
    // The array and size tests come first, so the three elements are known to exist before they
    // are looked at.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
        ctx.error("expected a list of three numbers, found " + detail::jsonKind(j));
        return false;
    }
    for (int i = 0; i < 3; ++i) v[i] = j[static_cast<size_t>(i)].get<float>();
    return true;
}
}  // namespace

void FieldCodec<Vec3>::decode(const nlohmann::json& j, Vec3& out, DecodeContext& ctx) {
    float v[3];
    if (decodeTriple(j, v, ctx)) out = {v[0], v[1], v[2]};
}

void FieldCodec<Quat>::decode(const nlohmann::json& j, Quat& out, DecodeContext& ctx) {
    float v[3];
    if (decodeTriple(j, v, ctx)) out = Quat::euler({v[0], v[1], v[2]});
}

void FieldCodec<TemplateRef>::decode(const nlohmann::json& j, TemplateRef& out, DecodeContext& ctx) {
    if (j.is_null()) {
        out.name.clear();
        return;
    }
    if (!j.is_string()) {
        ctx.error("expected a template name, found " + detail::jsonKind(j));
        return;
    }
    out.name = j.get<std::string>();
    // The name is kept even when no such template exists; the error is the sign of it.
    if (!ctx.templateExists(out.name)) ctx.error("no template named \"" + out.name + "\"");
}

void FieldCodec<Value>::decode(const nlohmann::json& j, Value& out, DecodeContext& ctx) {
    // The integer test must precede the general number test, which also accepts integers: 3 is
    // stored as an int, 3.0 as a float.
    if (j.is_null())
        out = std::monostate{};
    else if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
        out = j.get<int>();
    else if (j.is_number())
        out = j.get<float>();
    else if (j.is_string())
        out = j.get<std::string>();
    else if (j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_string())
        out = Ref<GameObject>(ctx.resolveObject(j["object"].get<std::string>()));
    else if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
        out = Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    else
        ctx.error("expected an argument (true/false, number, text, [x, y, z] or {\"object\": path}), found " +
                  detail::jsonKind(j));
}

void FieldCodec<Value>::remap(Value& v, RemapContext& ctx) {
    // An object reference is the one alternative that points at something, so the others pass
    // unchanged.
    if (auto* r = std::get_if<Ref<GameObject>>(&v); r && *r)
        *r = static_cast<GameObject*>(ctx.remap(r->get()));
}

void decodeRecordFields(const nlohmann::json& j, DecodeContext& ctx,
                        const std::function<bool(const std::string&, const nlohmann::json&)>& setField) {
    if (!j.is_object()) {
        ctx.error("expected a record, found " + detail::jsonKind(j));
        return;
    }
    // Errors carry the path of the field they concern. From a base of "quests[2]" the key "title"
    // gives "quests[2].title", and the base is put back after the last key. Keys absent from the
    // record are not visited, so their fields keep the values they had.
    std::string base = ctx.fieldPath;
    for (auto& [key, value] : j.items()) {
        ctx.fieldPath = base + "." + key;
        if (!setField(key, value)) ctx.error("unknown field");
    }
    ctx.fieldPath = base;
}

}  // namespace pb
