#include "platform/core/field_format.h"

#include <cmath>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/transform.h"

namespace pb::field_format {

std::string number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string quoted(const std::string& s) {
    // Control characters escaped and broken UTF-8 replaced, so any text shows as one line.
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string vec3(const Vec3& v) {
    // Appended rather than concatenated: GCC 12's -O3 warns falsely on "(" + std::string.
    std::string out = "(";
    out += number(v.x);
    out += ", ";
    out += number(v.y);
    out += ", ";
    out += number(v.z);
    out += ")";
    return out;
}

std::string object(const GameObject* go) {
    return go ? go->transform().path() : "none";
}

std::vector<FieldValue> fieldValues(const Component& c) {
    std::vector<FieldValue> out;
    for (const FieldInfo& f : c.type().fields())
        out.push_back({f.name, f.format ? f.format(c) : std::string("?")});
    return out;
}

std::string cut(std::string s) {
    if (s.size() <= kMaxText) return s;
    size_t end = kMaxText;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s.resize(end);
    return s + "...";
}

}  // namespace pb::field_format
