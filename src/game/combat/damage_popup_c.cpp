/*
 * Runs a popup's life from Start: the timed destruction is scheduled first, then an endless
 * sequence raises the glide offset until the object goes.
 */
#include "game/combat/damage_popup_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool styleRegistered = registerStruct<FontStyle>([](StructBuilder<FontStyle>& s) {
    s.field("textColor", &FontStyle::textColor).field("fontSize", &FontStyle::fontSize);
});

static const bool registered =
    registerComponent<DamagePopupC>("DamagePopupC", [](TypeBuilder<DamagePopupC>& t) {
        t.field("damage", &DamagePopupC::damage)
            .field("fontStyle", &DamagePopupC::fontStyle)
            .field("duration", &DamagePopupC::duration);
    });

void DamagePopupC::Start() {
    engine().destroy(gameObject(), duration);
    startSequence(Gliding());
}

// Waits before each rise, so by default glide reads 50 for the first 0.03 s, then 52, and reaches
// about 82 in the 0.5 s life.
Sequence DamagePopupC::Gliding() {
    while (true) {
        co_await wait(kGlideStep);
        glide += kGlideRise;
    }
}

}  // namespace pb::game
