/*
 * Models a sound as a span of scaled game time: Play and PlayOneShot both go through start, which
 * notes the name and sets the moment until which isPlaying answers true.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

static const bool registered = registerComponent<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("clipLength", &AudioSource::clipLength)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
});

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    start(clip);
}

void AudioSource::PlayOneShot(const std::string& oneShot) {
    start(oneShot);
}

void AudioSource::Stop() {
    playingUntil_ = -1;
}

bool AudioSource::isPlaying() const {
    return playingUntil_ >= engine().time().time;
}

void AudioSource::start(const std::string& name) {
    if (name.empty()) return;
    lastPlayed_ = name;
    ++playCount_;
    // A new sound replaces the running span: started at time 2 with length 1, it plays up to and
    // including 3. Muting only skips the log line.
    playingUntil_ = engine().time().time + clipLength;
    if (!mute) engine().log().debug("sound " + name + " on " + gameObject().name());
}

}  // namespace pb
