#pragma once
// Clip playback without a state machine ("Animation" in content): play, cross-fade, queue and
// stop clips by name. Headless, so what game code observes is which clips play, their time and
// their weight.
//
// Contract:
// - AnimationUpdate (the engine's animation step) advances every playing clip by scaled
//   deltaTime x its speed; at time scale 0 nothing moves. A looping clip wraps; any other stops
//   at its end (time back to 0), and when no clip is left playing the next queued clip starts,
//   carrying over the part of the step after the end.
// - play() stops the other clips of the clip's layer and leaves an already playing clip's time
//   alone; crossFade() fades the others of the layer out over `fade` seconds (they keep
//   playing until their weight reaches 0) while the clip fades in. Both drop the queue, as a
//   new command replaces the plan; stop() drops it too. playQueued() starts at once when
//   nothing plays.
// - Unknown clip names write one warning per name and return false.
// - With playAutomatically, the default clip (or the first) starts on Start.
// - Mixing transforms: a clip given one or more bones moves only those bones and their children
//   (an upper-body clip over a running lower body). There is no pose headless, so they are only
//   recorded, each bone once per clip; unknown clips warn as above.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {

class LegacyAnimation : public Component {
  public:
    std::vector<AnimationClip> clips;
    bool playAutomatically = true;
    ClipRef defaultClip;

    bool play(const std::string& name);
    bool play();  // the default clip
    bool crossFade(const std::string& name, float fade = 0.3f);
    bool playQueued(const std::string& name);
    void stop();
    void stop(const std::string& name);

    bool isPlaying(const std::string& name) const;
    bool isPlaying() const;
    float length(const std::string& name) const;
    float time(const std::string& name) const;  // seconds into the clip; 0 when stopped
    void setTime(const std::string& name, float seconds);
    float weight(const std::string& name) const;
    float speed(const std::string& name) const;
    void setSpeed(const std::string& name, float speed);
    int layer(const std::string& name) const;
    void setLayer(const std::string& name, int layer);
    size_t queued() const { return queue_.size(); }
    bool addMixingTransform(const std::string& name, GameObject& bone);
    // The bones that clip is limited to; empty when it moves the whole body.
    std::vector<Ref<GameObject>> mixingTransforms(const std::string& name) const;

    // The heaviest playing clip of the lowest layer with time and length, and while a cross-fade
    // runs the one fading out under it; `blend` is the first one's share of the two weights. For
    // a renderer posing a model; names are empty when nothing plays.
    struct Showing {
        std::string_view clip;
        float time = 0;
        float length = 0;
        std::string_view from;
        float fromTime = 0;
        float fromLength = 0;
        float blend = 1;
    };
    Showing showing() const;

    void Start() override;
    void AnimationUpdate() override;

  private:
    struct ClipState {
        double time = 0;
        float weight = 0;
        float fadeRate = 0;  // weight per second; negative while fading out
        bool playing = false;
    };

    int find(const std::string& name) const;
    int require(const std::string& name);  // find, warning once when unknown
    ClipState& state(int clip);
    const ClipState* peek(int clip) const;
    void start(int clip);
    void halt(int clip);
    // Advances clip `i` by `dt` seconds of scaled time; returns the seconds left over after a
    // non-looping clip's end, or a negative number while it plays on.
    float advance(int i, float dt);
    std::string defaultName() const;

    std::vector<ClipState> states_;  // parallel to clips, grown as clips are added
    std::deque<std::string> queue_;
    std::set<std::string> warned_;
    std::map<std::string, std::vector<Ref<GameObject>>> mixing_;  // kept across play and stop
};

}  // namespace pb
