/*
 * Advances a wrapped day fraction each frame and stores it first if the preference store was
 * available at build time.
 */
#include "platform/sdk/sky_controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#if __has_include("platform/storage/pref_store.h")
#include "platform/storage/pref_store.h"
#define PB_HAVE_PREF_STORE 1
#endif

namespace pb {

static const bool registered =
    registerComponent<SkyController>("SkyController", [](TypeBuilder<SkyController>& t) {
        t.field("skyTime", &SkyController::skyTime)
            .field("dayLengthSeconds", &SkyController::dayLengthSeconds)
            .field("paused", &SkyController::paused);
        t.op("SetSkyTime", &SkyController::setSkyTime);
        t.op("SetPaused", &SkyController::setPaused);
    });

void SkyController::setSkyTime(float t) {
    if (!std::isfinite(t)) t = 0;
    // floor rounds towards minus infinity, so negative input wraps as well: 1.25 gives 0.25 and
    // -0.25 gives 0.75.
    const float wrapped = t - std::floor(t);
    // A tiny negative input rounds up to exactly 1 in float; the range is half-open.
    skyTime = wrapped >= 1.f ? 0.f : wrapped;
}

void SkyController::Update() {
#ifdef PB_HAVE_PREF_STORE
    // Comes before the pause check, so a paused sky is still stored.
    if (auto* prefs = engine().service<PrefStore>()) prefs->setFloat(kPrefKey, skyTime);
#endif
    // The negated comparison also stops the clock for a NaN day length, as it does for zero and
    // negative ones.
    if (paused || !(dayLengthSeconds > 0)) return;
    setSkyTime(skyTime + engine().time().deltaTime / dayLengthSeconds);
}

}  // namespace pb
