/*
 * Translates between key codes and their text names through one constant table that both lookup
 * directions scan from the start. Because both functions read the same pairs, a name returned by
 * keyName() leads back to the same code through keyCodeFromName(). The table is read-only, so the
 * calls share no changing state and need no order.
 */
#include "platform/input/key_code.h"

#include <utility>

namespace pb {

namespace {
// Pairs rather than a bare list, so that the order of the enumeration cannot shift a name.
constexpr std::pair<KeyCode, std::string_view> kNames[] = {
    {KeyCode::A, "A"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::D, "D"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::P, "P"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::S, "S"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::W, "W"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::Alpha0, "Alpha0"},
    {KeyCode::Alpha1, "Alpha1"},
    {KeyCode::Alpha2, "Alpha2"},
    {KeyCode::Alpha3, "Alpha3"},
    {KeyCode::Alpha4, "Alpha4"},
    {KeyCode::Alpha5, "Alpha5"},
    {KeyCode::Alpha6, "Alpha6"},
    {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"},
    {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::Space, "Space"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Return, "Return"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
    {KeyCode::F10, "F10"},
    {KeyCode::F11, "F11"},
    {KeyCode::F12, "F12"},
};
// Compares counts only: the pairs plus the unnamed None must equal kKeyCodeCount, so a new
// enumerator fails to compile until a pair is added for it.
static_assert(std::size(kNames) + 1 == kKeyCodeCount, "every key but None has a name");
}  // namespace

// The returned view points at a string literal in the table, so it stays valid for the whole run.
std::string_view keyName(KeyCode key) {
    for (auto& [code, name] : kNames)
        if (code == key) return name;
    return {};
}

// The match is exact and case-sensitive: "space" is not "Space". "None" gives nullopt, since it
// has no pair.
std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    // Counts up from Alpha0, so "7" gives Alpha0 + 7, which is Alpha7. This needs Alpha0 to Alpha9
    // to stay adjacent and in ascending order in the enumeration.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    for (auto& [code, n] : kNames)
        if (n == name) return code;
    return std::nullopt;
}

}  // namespace pb
