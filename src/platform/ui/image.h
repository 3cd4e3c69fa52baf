#pragma once
// A picture by name, with the fill amount that progress bars and cooldown rings use.
// fillAmount stays within 0..1: setFillAmount clamps, and a designer value out of range is
// clamped when the component wakes.
//
// How it is drawn: `sliced` keeps the sprite's outer quarter on each side at its own size and
// stretches the middle (panels and buttons of any size from one small picture); `fillMethod`
// says which way a partial fill grows (from the left, from the bottom, or clockwise from the top
// like a cooldown ring); `preserveAspect` fits the sprite inside the rectangle unstretched.
#include <memory>
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

struct RgbaImage;

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };

class Image : public Component {
  public:
    SpriteRef sprite;
    // A picture decoded while the game runs (a downloaded promotion), drawn instead of `sprite`.
    // Replace the pointer, never the pixels behind it: the renderer keeps one texture a picture.
    std::shared_ptr<const RgbaImage> picture;
    Vec3 color = Vec3::one();  // linear RGB, 0..1
    float alpha = 1;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool sliced = false;
    bool preserveAspect = false;

    void setFillAmount(float amount);
    void Awake() override { setFillAmount(fillAmount); }
};

}  // namespace pb
