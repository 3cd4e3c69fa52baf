/*
 * Picks between pointer and idle turning afresh in each physics step; no state is kept, so the
 * spin resumes on the first step after release.
 */
#include "visual/rotate_object_with_swipe.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"

namespace pb::game {

static const bool registered = registerComponent<RotateObjectWithSwipe>("RotateObjectWithSwipe", [](auto& t) {
    t.field("horizontalSpeed", &RotateObjectWithSwipe::horizontalSpeed)
        .field("verticalSpeed", &RotateObjectWithSwipe::verticalSpeed)
        .field("rotationSpeed", &RotateObjectWithSwipe::rotationSpeed);
});

void RotateObjectWithSwipe::FixedUpdate() {
    const Input* input = engine().service<Input>();
    // With horizontalSpeed 1, a "Mouse X" of 2 turns the object by -2 degrees about y.
    if (input && input->getMouseButton(1))
        transform().rotate(
            {-verticalSpeed * input->getAxis("Mouse Y"), -horizontalSpeed * input->getAxis("Mouse X"), 0});
    else
        transform().rotate({0, rotationSpeed, 0});
}

}  // namespace pb::game
