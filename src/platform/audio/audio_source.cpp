/*
 * Turns play requests into two results: a playing time kept on the game clock, and device voices
 * when the run has a device. Play and PlayOneShot both go through start, which records the clip
 * before it looks for the device, so the bookkeeping is the same without one. voices_ holds the
 * ids started and main_ names the one the next Play replaces; stopVoices clears both.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("music", &AudioSource::music)
        .field("pauseWithTime", &AudioSource::pauseWithTime)
        .field("clipLength", &AudioSource::clipLength)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
});

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    stopVoices();
}

// Awake runs even on a disabled component, which then gets no OnDisable, so a voice started by
// playOnAwake ends here.
void AudioSource::OnDestroy() {
    stopVoices();
}

void AudioSource::Play() {
    start(clip, true);
}

void AudioSource::PlayOneShot(const std::string& oneShot) {
    start(oneShot, false);
}

void AudioSource::Stop() {
    playingUntil_ = -1;
    stopVoices();
}

bool AudioSource::isPlaying() const {
    return playingUntil_ >= engine().time().time;
}

float AudioSource::level() const {
    // The negated test also turns a NaN volume into silence.
    if (mute || !(volume > 0)) return 0;
    return std::min(volume, 1.f);
}

void AudioSource::start(const std::string& name, bool asMain) {
    if (name.empty()) return;
    lastPlayed_ = name;
    ++playCount_;
    const bool looping = asMain && loop;
    playingUntil_ = looping ? std::numeric_limits<double>::infinity() : engine().time().time + clipLength;
    if (!mute) engine().log().debug("sound " + name + " on " + gameObject().name());
    AudioDevice* device = engine().service<AudioDevice>();
    if (!device) return;
    // The old main voice goes before the count is checked, so replaying at the limit of 16 does
    // not also cost a one-shot.
    if (asMain && main_) {
        device->stop(main_);
        std::erase(voices_, main_);
        main_ = 0;
    }
    // Finished voices stay listed until the next start; stopping one that ended is harmless.
    if (voices_.size() >= kMaxVoices) {
        device->stop(voices_.front());
        if (voices_.front() == main_) main_ = 0;
        voices_.erase(voices_.begin());
    }
    const AudioDevice::Voice v = device->play(*this, name, looping);
    if (!v) return;
    voices_.push_back(v);
    if (asMain) main_ = v;
}

void AudioSource::stopVoices() {
    if (voices_.empty()) return;
    if (AudioDevice* device = engine().service<AudioDevice>())
        for (AudioDevice::Voice v : voices_) device->stop(v);
    voices_.clear();
    main_ = 0;
}

}  // namespace pb
