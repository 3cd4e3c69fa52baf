/*
 * Copies a panel's visibility onto a list of objects, once at Start and then whenever it changes.
 */
#include "platform/ui/panel_stage.h"

#include "platform/core/type_builder.h"

namespace pb {

void PanelStage::Start() {
    follow();
}

void PanelStage::LateUpdate() {
    follow();
}

void PanelStage::follow() {
    const bool on = panel && panel->activeInHierarchy();
    // applied_ starts empty, which equals neither true nor false, so the first call applies even a
    // hidden state.
    if (applied_ == on) return;
    applied_ = on;
    for (const Ref<GameObject>& o : objects)
        if (o) o->setActive(on);
}

static const bool registered = registerComponent<PanelStage>("PanelStage", [](TypeBuilder<PanelStage>& t) {
    t.field("panel", &PanelStage::panel).field("objects", &PanelStage::objects);
});

}  // namespace pb
