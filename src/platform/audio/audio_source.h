#pragma once
// A sound emitter on an object. A played clip is noted on the log (debug level) and remembered,
// so headless runs and tests see which voice a moment would have had; when the run has an
// AudioDevice (the desktop) the clip is also heard, from where the object is.
//
// Whether the source is playing follows the game clock and `clipLength`, on the desktop as
// headless: game rules that ask "unless already playing" decide alike in a desktop session and
// in its headless replay, whatever the real length of the file.
//
// Contract:
// - Play starts `clip` as the source's main voice (looping when `loop`), replacing the one it
//   had; PlayOneShot starts another voice that overlaps whatever plays. Empty names play nothing.
// - Stop ends every voice of the source; so do disabling and destroying it.
// - `volume` (0..1) and `mute` are read every frame by the device; `music` sources mix at the
//   music level, the others at the effects level. Sources with `pauseWithTime` hold while the
//   time scale is 0 (the pause menu); music goes on.
// - `spatial` sources fade from `minDistance` to `maxDistance` and pan around the listener;
//   the others (music, menu clicks) play at the listener.
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/asset_ref.h"
#include "platform/core/component.h"

namespace pb {

class AudioSource : public Component {
  public:
    SoundRef clip;
    bool mute = false;
    bool playOnAwake = false;
    bool loop = false;
    float volume = 1;
    bool spatial = true;
    float minDistance = 1;
    float maxDistance = 500;
    bool music = false;
    bool pauseWithTime = true;
    // A one-shot keeps the source "playing" for this long, so "play unless already playing"
    // rules behave as they would with a real clip of about this length.
    float clipLength = 1.0f;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Play();
    void PlayOneShot(const std::string& oneShot);
    void Stop();
    bool isPlaying() const;
    const std::string& lastPlayed() const { return lastPlayed_; }
    int playCount() const { return playCount_; }

    // The level the device gives this source before the mix: volume, or 0 when muted.
    float level() const;

  private:
    // Overlapping one-shots of one source; the oldest gives way.
    static constexpr size_t kMaxVoices = 16;
    void start(const std::string& name, bool asMain);
    void stopVoices();
    std::string lastPlayed_;
    int playCount_ = 0;
    double playingUntil_ = -1;
    AudioDevice::Voice main_ = 0;
    std::vector<AudioDevice::Voice> voices_;
};

}  // namespace pb
