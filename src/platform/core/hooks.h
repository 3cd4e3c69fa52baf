#pragma once
// The per-frame hooks that keep a dispatch list. A component is in a list only when its type
// overrides that hook, found at compile time, so unused hooks cost nothing.
#include <cstdint>

namespace pb {

enum class Hook : uint8_t { FixedUpdate, Update, AnimationUpdate, LateUpdate, OnGUI, Start, Count };
using HookMask = uint32_t;
constexpr HookMask hookBit(Hook h) {
    return 1u << static_cast<unsigned>(h);
}
constexpr unsigned kListedHooks = 5;  // the hooks before Start keep a list

}  // namespace pb
