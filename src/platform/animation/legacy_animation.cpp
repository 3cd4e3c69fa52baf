/*
 * Plays named clips on a component by keeping, for each entry of clips, a running state of time,
 * weight and fade rate at the same index. Commands look a name up, change those states and edit
 * the queue; time passes only in AnimationUpdate, which runs advance on each playing clip and then
 * starts queued ones once nothing plays. Queries read the states without changing them, and
 * showing() reduces them to the one or two clips a renderer would pose. Because states match clips
 * by position, reordering clips during playback would hand one clip's progress to another.
 */
#include "platform/animation/legacy_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb {

// The bool exists so that the registration runs during static initialisation.
static const bool clipRegistered = registerStruct<AnimationClip>([](StructBuilder<AnimationClip>& s) {
    s.field("name", &AnimationClip::name)
        .field("length", &AnimationClip::length)
        .field("loop", &AnimationClip::loop)
        .field("speed", &AnimationClip::speed)
        .field("layer", &AnimationClip::layer);
});

static const bool registered =
    registerComponent<LegacyAnimation>("Animation", [](TypeBuilder<LegacyAnimation>& t) {
        t.field("clips", &LegacyAnimation::clips)
            .field("playAutomatically", &LegacyAnimation::playAutomatically)
            .field("defaultClip", &LegacyAnimation::defaultClip);
        // Content calls these by name; the overloads need their exact member type.
        t.op("Play", static_cast<bool (LegacyAnimation::*)(const std::string&)>(&LegacyAnimation::play));
        t.op("PlayQueued", &LegacyAnimation::playQueued);
        t.op("Stop", static_cast<void (LegacyAnimation::*)()>(&LegacyAnimation::stop));
    });

namespace {
// A zero or negative length from content would make a loop divide by zero.
constexpr float kMinLength = 0.001f;
float clipLength(const AnimationClip& c) {
    return std::isfinite(c.length) ? std::max(c.length, kMinLength) : kMinLength;
}
// A negative or non-finite speed becomes 0, so the clip holds its time; nothing plays backwards.
float clipSpeed(const AnimationClip& c) {
    return std::isfinite(c.speed) ? std::max(c.speed, 0.f) : 0.f;
}
}  // namespace

// With duplicate names the first clip wins.
int LegacyAnimation::find(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Commands look names up here; queries use find(), which stays silent. insert() reports true only
// for a name not seen before, which limits the warning to one.
int LegacyAnimation::require(const std::string& name) {
    const int i = find(name);
    if (i < 0 && warned_.insert(name).second)
        engine().log().warning(transform().path() + ": Animation: no clip \"" + name + "\"");
    return i;
}

bool LegacyAnimation::addMixingTransform(const std::string& name, GameObject& bone) {
    if (require(name) < 0) return false;
    auto& mixing = mixing_[name];
    if (std::find(mixing.begin(), mixing.end(), &bone) == mixing.end()) mixing.emplace_back(&bone);
    return true;
}

std::vector<Ref<GameObject>> LegacyAnimation::mixingTransforms(const std::string& name) const {
    auto it = mixing_.find(name);
    return it == mixing_.end() ? std::vector<Ref<GameObject>>{} : it->second;
}

// Needs a valid clip index. Growing may move the storage, so a reference from before clips were
// added can dangle.
LegacyAnimation::ClipState& LegacyAnimation::state(int clip) {
    if (states_.size() < clips.size()) states_.resize(clips.size());
    return states_[static_cast<size_t>(clip)];
}

// Returns null for -1 and for a clip added since the states last grew, so callers can pass
// find()'s result straight in and read null as stopped.
const LegacyAnimation::ClipState* LegacyAnimation::peek(int clip) const {
    return clip >= 0 && static_cast<size_t>(clip) < states_.size() ? &states_[static_cast<size_t>(clip)]
                                                                   : nullptr;
}

void LegacyAnimation::start(int clip) {
    ClipState& s = state(clip);
    // A clip already playing keeps its time, but its weight and fade are reset below, so play()
    // also rescues a clip that was fading out.
    if (!s.playing) s.time = 0;
    s.playing = true;
    s.weight = 1;
    s.fadeRate = 0;
}

void LegacyAnimation::halt(int clip) {
    state(clip) = ClipState{};
}

std::string LegacyAnimation::defaultName() const {
    if (!defaultClip.empty()) return defaultClip;
    return clips.empty() ? std::string() : clips.front().name.name;
}

bool LegacyAnimation::play(const std::string& name) {
    const int i = require(name);
    if (i < 0) return false;
    queue_.clear();
    for (size_t j = 0; j < clips.size(); ++j)
        if (static_cast<int>(j) != i && clips[j].layer == clips[static_cast<size_t>(i)].layer)
            halt(static_cast<int>(j));
    start(i);
    return true;
}

bool LegacyAnimation::play() {
    const std::string name = defaultName();
    // The empty check keeps a component without clips from warning about a clip with no name.
    return !name.empty() && play(name);
}

bool LegacyAnimation::crossFade(const std::string& name, float fade) {
    // Written as a negation so that NaN also takes the immediate path and never reaches the
    // divisions below.
    if (!(fade > 0)) return play(name);
    const int i = require(name);
    if (i < 0) return false;
    queue_.clear();
    for (size_t j = 0; j < clips.size(); ++j) {
        if (static_cast<int>(j) == i || clips[j].layer != clips[static_cast<size_t>(i)].layer) continue;
        ClipState& other = state(static_cast<int>(j));
        // The rate starts from the current weight, so a half-faded clip still takes the full fade:
        // 0.5 over 0.25 s gives -2 per second. The floor matters at weight 0, where a zero rate
        // would read as not fading and leave the clip playing.
        if (other.playing) other.fadeRate = -std::max(other.weight, 1e-6f) / fade;
    }
    ClipState& s = state(i);
    // A stopped clip enters at time 0 and weight 0; a playing one continues from where it is, even
    // if it was fading out.
    if (!s.playing) s = ClipState{0, 0, 0, true};
    s.fadeRate = (1 - s.weight) / fade;
    return true;
}

bool LegacyAnimation::playQueued(const std::string& name) {
    if (require(name) < 0) return false;
    // Counts clips on every layer, so a loop on another layer also holds the queue back.
    if (!isPlaying()) return play(name);
    queue_.push_back(name);
    return true;
}

void LegacyAnimation::stop() {
    queue_.clear();
    states_.assign(clips.size(), ClipState{});
}

void LegacyAnimation::stop(const std::string& name) {
    if (int i = require(name); i >= 0) halt(i);
}

bool LegacyAnimation::isPlaying(const std::string& name) const {
    const ClipState* s = peek(find(name));
    return s && s->playing;
}

bool LegacyAnimation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const ClipState& s) { return s.playing; });
}

float LegacyAnimation::length(const std::string& name) const {
    const int i = find(name);
    return i < 0 ? 0.f : clips[static_cast<size_t>(i)].length;
}

float LegacyAnimation::time(const std::string& name) const {
    const ClipState* s = peek(find(name));
    return s ? static_cast<float>(s->time) : 0.f;
}

void LegacyAnimation::setTime(const std::string& name, float seconds) {
    if (int i = require(name); i >= 0 && std::isfinite(seconds))
        state(i).time = std::clamp(seconds, 0.f, clipLength(clips[static_cast<size_t>(i)]));
}

LegacyAnimation::Showing LegacyAnimation::showing() const {
    Showing out;
    int first = -1, second = -1, layer = 0;
    for (size_t i = 0; i < states_.size() && i < clips.size(); ++i) {
        const ClipState& s = states_[i];
        // A clip that crossFade has just started from rest has weight 0 and is left out until the
        // next advance.
        if (!s.playing || s.weight <= 0) continue;
        const int l = clips[i].layer;
        if (first >= 0 && l > layer) continue;
        if (first < 0 || l < layer) {
            // A lower layer discards both candidates found so far, since the pair must come from
            // one layer.
            first = static_cast<int>(i), second = -1, layer = l;
        } else if (s.weight > states_[static_cast<size_t>(first)].weight) {
            second = first, first = static_cast<int>(i);
        } else if (second < 0 || s.weight > states_[static_cast<size_t>(second)].weight) {
            second = static_cast<int>(i);
        }
    }
    if (first < 0) return out;
    auto at = [&](int i, std::string_view& name, float& time, float& length) {
        const AnimationClip& c = clips[static_cast<size_t>(i)];
        // The view borrows the clip's own text, so the result lasts only until clips changes.
        name = c.name.name;
        length = c.length;
        time = static_cast<float>(states_[static_cast<size_t>(i)].time);
    };
    at(first, out.clip, out.time, out.length);
    if (second >= 0) {
        at(second, out.from, out.fromTime, out.fromLength);
        const float a = states_[static_cast<size_t>(first)].weight,
                    b = states_[static_cast<size_t>(second)].weight;
        // Both weights are above 0 here. With the incoming clip at 0.25 and the outgoing at 0.75,
        // the outgoing one is first and blend is 0.75; the two swap once the incoming is heavier.
        out.blend = a / (a + b);
    }
    return out;
}

float LegacyAnimation::weight(const std::string& name) const {
    const ClipState* s = peek(find(name));
    return s ? s->weight : 0.f;
}

float LegacyAnimation::speed(const std::string& name) const {
    const int i = find(name);
    return i < 0 ? 0.f : clips[static_cast<size_t>(i)].speed;
}

void LegacyAnimation::setSpeed(const std::string& name, float value) {
    if (int i = require(name); i >= 0) clips[static_cast<size_t>(i)].speed = value;
}

int LegacyAnimation::layer(const std::string& name) const {
    const int i = find(name);
    return i < 0 ? 0 : clips[static_cast<size_t>(i)].layer;
}

void LegacyAnimation::setLayer(const std::string& name, int value) {
    if (int i = require(name); i >= 0) clips[static_cast<size_t>(i)].layer = value;
}

void LegacyAnimation::Start() {
    // A clip that was started before Start is left running.
    if (playAutomatically && !isPlaying()) play();
}

float LegacyAnimation::advance(int i, float dt) {
    ClipState& s = state(i);
    const AnimationClip& clip = clips[static_cast<size_t>(i)];
    if (s.fadeRate != 0) {
        s.weight += s.fadeRate * dt;
        if (s.fadeRate < 0 && s.weight <= 0) {
            halt(i);
            // A finished fade-out hands no leftover time to the queue.
            return -1;
        }
        if (s.weight >= 1) {
            s.weight = 1;
            s.fadeRate = 0;
        }
    }
    const float len = clipLength(clip), rate = clipSpeed(clip);
    // Summed in double and ended within the engine's slack, so a clip ends on the first frame
    // that reaches its length whatever the step, as a wait of that length would.
    s.time += static_cast<double>(dt) * rate;
    if (!reachedDue(s.time, len, static_cast<double>(dt) * rate, len)) return -1;
    if (clip.loop) {
        s.time = std::max(0.0, std::fmod(s.time, static_cast<double>(len)));
        // The slack can end a loop slightly before its length, where fmod leaves the time almost
        // at the end; snapping to 0 stops it ending again on the next step.
        if (s.time >= len - reachSlack(static_cast<double>(dt) * rate, len)) s.time = 0;
        return -1;
    }
    // Must be read before halt() clears the time. Dividing by the rate turns clip time back into
    // step time: 0.2 s past the end at speed 2 leaves 0.1 s.
    const float over = std::max(0.f, static_cast<float>(s.time - len) / rate);
    halt(i);
    return over;
}

void LegacyAnimation::AnimationUpdate() {
    const float dt = engine().time().deltaTime;
    if (!(dt > 0)) return;
    float leftover = -1;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!state(static_cast<int>(i)).playing) continue;
        const float over = advance(static_cast<int>(i), dt);
        // The smallest leftover belongs to the clip that ended last, which is when the queue may
        // start: with 0.03 and 0.01 left, 0.01 carries over.
        if (over >= 0) leftover = leftover < 0 ? over : std::min(leftover, over);
    }
    // Queued clips start when nothing plays; a short one may end within the same step, so the
    // remainder passes on, at most once per queued clip.
    while (!queue_.empty() && !isPlaying()) {
        const int next = find(queue_.front());
        queue_.pop_front();
        // The name was known when queued, but clips may have changed since; the leftover stays for
        // the next entry.
        if (next < 0) continue;
        start(next);
        // With 0.1 s left and a 0.04 s clip at speed 1, 0.06 s passes to the one after it.
        leftover = leftover > 0 ? advance(next, leftover) : -1;
    }
}

}  // namespace pb
