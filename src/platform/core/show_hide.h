#pragma once
// Showing and hiding designer-referenced objects, which may be unset or already gone: a missing
// panel or effect is simply skipped, as the game's optional scene pieces are.
#include "platform/core/game_object.h"

namespace pb {

inline void show(const Ref<GameObject>& o) {
    if (o) o->setActive(true);
}
inline void hide(const Ref<GameObject>& o) {
    if (o) o->setActive(false);
}
inline void showIf(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
// Shown by itself (its parents may still hide it).
inline bool shown(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

}  // namespace pb
