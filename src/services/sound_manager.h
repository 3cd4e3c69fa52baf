#pragma once
// The impact sounds of the scene's props: a one-shot chosen from the name of the object that was
// hit (wood for benches and tables, metal for bins and signs, grass for bushes and trees, and
// clips of their own for buildings and vehicles). One per scene, reached through `ins`.
//
// Contract:
// - Start sets `ins` and takes the AudioSource of its own object as `AS`; OnDestroy clears `ins`.
// - PlaySound tests the sets in their order, each word as a case-sensitive part of the name, and
//   plays the clip of the first set that matches once on `AS`, over whatever already plays.
//   No match, no `AS` or an empty clip: nothing is played.
// - The dog's attacks call it for every object they touch that is not a creature they hurt.
#include <string>
#include <string_view>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb {
class AudioSource;
}

namespace pb::game {

class SoundManager : public Component {
  public:
    static inline SoundManager* ins = nullptr;

    SoundRef MetalSound;
    SoundRef WoodSound;
    SoundRef GrassSound;
    SoundRef BuildingHitSound;
    SoundRef CarHitSound;
    Ref<AudioSource> AS;

    void Start() override;
    void OnDestroy() override;
    void PlaySound(const std::string& objectName);

    // The clip a hit on `objectName` plays (may be empty), or null when no set matches.
    const SoundRef* soundFor(std::string_view objectName) const;
};

}  // namespace pb::game
