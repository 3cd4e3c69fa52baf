/*
 * Converts an operation's argument to the type the operation wants, trying the stored alternatives
 * in turn and falling back to false, zero or empty text when none fits.
 */
#include "platform/core/value.h"

#include <charconv>

#include "platform/core/game_object.h"

namespace pb {

bool valueToBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    if (auto* f = std::get_if<float>(&v)) return *f != 0;
    // The match is exact, so "True" and "yes" read as false.
    if (auto* s = std::get_if<std::string>(&v)) return *s == "true" || *s == "1";
    return false;
}

int valueToInt(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    if (auto* s = std::get_if<std::string>(&v)) {
        int out = 0;
        // Reads leading digits and stops: "12px" gives 12. Text without a leading number, or with
        // one too large for int, leaves the 0.
        std::from_chars(s->data(), s->data() + s->size(), out);
        return out;
    }
    return 0;
}

float valueToFloat(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* s = std::get_if<std::string>(&v)) {
        try {
            // stof throws when there is no number or it is out of range, and both cases become 0.
            return std::stof(*s);
        } catch (...) {
            return 0;
        }
    }
    return static_cast<float>(valueToInt(v));
}

std::string valueToString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    // to_string writes six decimals, so 0.5 becomes "0.500000".
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    if (auto* o = std::get_if<Ref<GameObject>>(&v)) return *o ? (*o)->name() : "";
    if (auto* d = std::get_if<Vec3>(&v))
        return std::to_string(d->x) + " " + std::to_string(d->y) + " " + std::to_string(d->z);
    return "";
}

Vec3 valueToVec3(const Value& v) {
    if (auto* d = std::get_if<Vec3>(&v)) return *d;
    return {};
}

}  // namespace pb
