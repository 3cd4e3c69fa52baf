/*
 * Draws a text label at the object's projected position each GUI pass, while the Gliding sequence
 * raises the shared glide offset that OnGUI subtracts.
 */
#include "game/combat/damage_popup_c.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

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

void DamagePopupC::OnGUI() {
    DrawList* list = DrawList::of(engine());
    Camera* cam = list ? Camera::main(engine()) : nullptr;
    if (!cam) return;
    const Vec3 p = cam->worldToScreenPoint(transform().position());
    // A depth of zero or less is not in front of the camera, and would still project to a screen
    // position.
    if (p.z <= 0) return;
    // Screen y grows upwards but the label's downwards: height 1080, y 400 and glide 50 give 630,
    // then 628 after one glide step.
    const float top = static_cast<float>(cam->pixelHeight) - p.y - static_cast<float>(glide);
    list->label({p.x - 50, top, 100, 30}, damage, fontStyle.fontSize, fontStyle.textColor);
}

Sequence DamagePopupC::Gliding() {
    while (true) {
        co_await wait(kGlideStep);
        glide += kGlideRise;
    }
}

}  // namespace pb::game
