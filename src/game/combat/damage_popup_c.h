#pragma once
// Floating text of a hit or a heal, created by attack objects and creatures at the spot it
// concerns. It rises while it lives and removes its own object after `duration`.
//
// Contract: the creator writes `damage` (and may tint fontStyle.textColor) right after creating
// the object, before its first frame. Start schedules the object's destruction and the glide;
// the glide is a sequence of this component, so it ends with the object. OnGUI paints the text
// `glide` pixels above the spot into the world's draw list, when the world has one and a main
// camera sees the spot.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace pb::game {

// Immediate-mode text style; its colour is the one a creator may change.
struct FontStyle {
    Vec3 textColor{1, 1, 1};
    int fontSize = 14;
};

class DamagePopupC : public Component {
  public:
    static constexpr float kGlideStep = 0.03f;
    static constexpr int kGlideRise = 2;

    std::string damage;
    FontStyle fontStyle;
    float duration = 0.5f;

    void Start() override;
    void OnGUI() override;
    Sequence Gliding();

    int currentGlide() const { return glide; }

  private:
    int glide = 50;
};

}  // namespace pb::game
