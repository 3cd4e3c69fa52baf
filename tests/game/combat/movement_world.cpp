/*
 * Registers the probe's handlers under their message names during static initialisation, so that a
 * message sent by name reaches the method that records it.
 */
#include "movement_world.h"

#include "platform/core/type_builder.h"

namespace pb::test {

static const bool registered =
    registerComponent<MotorMessageProbe>("MotorMessageProbe", [](TypeBuilder<MotorMessageProbe>& t) {
        t.op("OnJump", &MotorMessageProbe::OnJump)
            .op("OnFall", &MotorMessageProbe::OnFall)
            .op("OnLand", &MotorMessageProbe::OnLand)
            .op("PlayLandingAnim", &MotorMessageProbe::PlayLandingAnim)
            .op("OnExternalVelocity", &MotorMessageProbe::OnExternalVelocity);
    });

}  // namespace pb::test
