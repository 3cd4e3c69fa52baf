#pragma once
// The sound output of a desktop run: AudioSource hands it voices and the device mixes them
// (positions, distance, panning). A headless run has no device, so nothing here is called.
//
// Contract:
// - Voices are owned by an AudioSource; the device reads the owner's position, volume and mute
//   each frame in the present step and ends a voice whose owner is gone.
// - play() never blocks on the disk: clips were decoded when the device started.
// - A voice id is never reused while its owner may still hold it; 0 is "no voice".
#include <cstdint>
#include <string>

namespace pb {

class AudioSource;

class AudioDevice {
  public:
    using Voice = uint32_t;
    virtual ~AudioDevice() = default;
    // Starts `clip` on `owner`; 0 when the clip is unknown or every voice is taken.
    virtual Voice play(AudioSource& owner, const std::string& clip, bool loop) = 0;
    virtual void stop(Voice voice) = 0;
    virtual bool hasClip(const std::string& clip) const = 0;
};

}  // namespace pb
