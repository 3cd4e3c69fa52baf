#pragma once
// Keyboard keys by code, with the names scripts and content use for them ("M", "Alpha1",
// "Space", "LeftShift"): the enumerators' own names, so a script reads like the code.
#include <cstddef>
#include <optional>
#include <string_view>

namespace pb {

enum class KeyCode : unsigned char {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};
constexpr size_t kKeyCodeCount = static_cast<size_t>(KeyCode::F12) + 1;

// Empty for None and for values outside the enumeration.
std::string_view keyName(KeyCode key);
// The code of a key name; a lone digit "0".."9" also names its Alpha key. Nullopt when unknown.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace pb
