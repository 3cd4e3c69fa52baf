#pragma once
// A picture by name, with the fill amount that progress bars and cooldown rings use.
// fillAmount stays within 0..1: setFillAmount clamps, and a designer value out of range is
// clamped when the component wakes.
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Image : public Component {
  public:
    SpriteRef sprite;
    Vec3 color = Vec3::one();  // linear RGB, 0..1
    float alpha = 1;
    float fillAmount = 1;

    void setFillAmount(float amount);
    void Awake() override { setFillAmount(fillAmount); }
};

}  // namespace pb
