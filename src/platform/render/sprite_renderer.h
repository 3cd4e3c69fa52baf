#pragma once
// A flat picture in the world, in its object's x-y plane: `size` (x and y) in local units,
// tinted by `color`. sortingOrder stacks pictures that overlap (higher is drawn in front); the
// renderer draws the picture as a thin tile nudged towards the camera by its order, so a
// dragged item raised to a higher order passes in front of the others.
#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class SpriteRenderer : public Component {
  public:
    SpriteRef sprite;
    Vec3 color = Vec3::one();
    Vec3 size{1, 1, 0};
    int sortingOrder = 0;
};

}  // namespace pb
