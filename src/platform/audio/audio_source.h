#pragma once
// A sound emitter. There is no mixer on a headless run, so a played clip is noted on the log
// (debug level) and remembered: behaviours and tests can see which voice a moment would have had.
// Clips are named like animation clips; an empty name plays nothing.
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"

namespace pb {

class AudioSource : public Component {
  public:
    SoundRef clip;
    bool mute = false;
    bool playOnAwake = false;
    // A one-shot keeps the source "playing" for this long, so "play unless already playing"
    // rules behave as they would with a real clip of about this length.
    float clipLength = 1.0f;

    void Awake() override;
    void Play();
    void PlayOneShot(const std::string& oneShot);
    void Stop();
    bool isPlaying() const;
    const std::string& lastPlayed() const { return lastPlayed_; }
    int playCount() const { return playCount_; }

  private:
    void start(const std::string& name);
    std::string lastPlayed_;
    int playCount_ = 0;
    double playingUntil_ = -1;
};

}  // namespace pb
