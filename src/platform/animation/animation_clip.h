#pragma once
// One clip of a LegacyAnimation as designers list it: name, length in seconds, whether it
// loops, its playback speed and its layer (a play stops the other clips of its layer only).
#include <string>

#include "platform/core/asset_ref.h"

namespace pb {

struct AnimationClip {
    ClipRef name;
    float length = 1;
    bool loop = false;
    float speed = 1;
    int layer = 0;
};

}  // namespace pb
