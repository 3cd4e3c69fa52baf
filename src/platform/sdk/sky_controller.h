#pragma once
// The time of day: skyTime is the fraction of a day (0 midnight, 0.5 noon), kept in [0, 1).
//
// Update stores the current sky time under "DayNightTime" in the PrefStore service when the
// world has one, then advances it by scaled deltaTime / dayLengthSeconds unless paused, so the
// stored value is the one the frame started with. setSkyTime wraps any value into [0, 1).
#include "platform/core/component.h"

namespace pb {

class SkyController : public Component {
  public:
    static constexpr const char* kPrefKey = "DayNightTime";

    float skyTime = 0;
    float dayLengthSeconds = 1200;
    bool paused = false;

    void setSkyTime(float t);
    void setPaused(bool p) { paused = p; }

    void Awake() override { setSkyTime(skyTime); }
    void Update() override;
};

}  // namespace pb
