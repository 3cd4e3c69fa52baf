#pragma once
// The bar of a creature's world-space health display (the canvas its enemy AI shows and hides):
// keeps `bar`'s fill at the creature's health over its capacity, in LateUpdate so a hit of this
// frame shows at once. It only reads the creature's StatusC (on this object or its nearest
// parent); without one, or without a bar, it does nothing. A capacity of 0 or less reads empty.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb {
class Image;
}  // namespace pb

namespace pb::game {

class CreatureHealthBar : public Component {
  public:
    Ref<Image> bar;

    void LateUpdate() override;
};

}  // namespace pb::game
