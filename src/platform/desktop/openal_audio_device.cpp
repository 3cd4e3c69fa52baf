/*
 * Plays clips through a fixed pool of OpenAL sources made when the device opens. A slot pairs one
 * source with a voice id, 0 when free, and a reference to the AudioSource playing on it. play()
 * claims a free slot; present() refreshes gain, position and pause state once per frame and hands
 * ended slots back through release(), as stop() does. Clips are buffers found by name, and a
 * buffer must be off its sources before it is deleted, which fixes the order of steps in close()
 * and addClip().
 */
#include "platform/desktop/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/desktop/ogg_clip.h"
#include "platform/render/camera.h"
#include "platform/sdk/application.h"

namespace pb {

namespace {

ALCdevice* alDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}

// Our world is left-handed (z forward); OpenAL's is right-handed with -z ahead.
void toAl(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

OpenAlAudioDevice::OpenAlAudioDevice(Engine& engine) : engine_(engine) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    close();
}

bool OpenAlAudioDevice::open(const Options& options, std::string& error) {
    close();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound output could be opened";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the sound output refused a mixing context";
        return false;
    }
    // Set only once both handles work, so after a failed open isOpen() is false and close()
    // returns at once.
    device_ = device;
    context_ = context;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const int voices = std::clamp(options.maxVoices, 1, 255);
    for (int i = 0; i < voices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        // The implementation may offer fewer sources than asked for; the pool then keeps those it
        // got.
        if (alGetError() != AL_NO_ERROR) break;
        Slot slot;
        slot.source = source;
        slots_.push_back(slot);
    }
    std::error_code ec;
    if (!options.audioFolder.empty() && std::filesystem::is_directory(options.audioFolder, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(options.audioFolder, ec))
            if (entry.path().extension() == ".ogg") files.push_back(entry.path());
        // Directory order is unspecified; sorting keeps the order of loading and of log messages
        // stable between runs.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::string why;
            const std::string where = "content/audio/" + file.filename().string();
            if (auto clip = decodeOggFile(file, where, why))
                addClip(file.stem().string(), *clip);
            else
                engine_.log().error(why);
        }
    }
    engine_.setService<AudioDevice>(this);
    engine_.addSystem(this, frame_slots::kAudio);
    engine_.log().info("sound: " + std::to_string(slots_.size()) + " voices, " +
                       std::to_string(buffers_.size()) + " clips");
    return true;
}

// Takes the device out of the engine first, so no frame reaches a half-closed one. Sources go
// before buffers, and the context is made not current before it is destroyed, with the device
// closed last.
void OpenAlAudioDevice::close() {
    if (!device_) return;
    // Clears the service only while it still points here, so another device registered since keeps
    // its place.
    if (engine_.service<AudioDevice>() == this) engine_.setService<AudioDevice>(nullptr);
    engine_.removeSystem(this);
    for (Slot& s : slots_) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    slots_.clear();
    for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(alDevice(device_));
    device_ = context_ = nullptr;
}

void OpenAlAudioDevice::addClip(const std::string& name, const OggClip& clip) {
    if (!device_ || clip.samples.empty()) return;
    auto it = buffers_.find(name);
    if (it != buffers_.end()) {
        // A playing voice keeps its buffer; take them off it first.
        for (Slot& s : slots_) {
            ALint b = 0;
            alGetSourcei(s.source, AL_BUFFER, &b);
            if (static_cast<ALuint>(b) == it->second) release(s);
        }
        alDeleteBuffers(1, &it->second);
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so the caller may free the clip afterwards, as open() does with
    // its loop-local one.
    alBufferData(buffer, clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        engine_.log().error("sound: clip " + name + " was refused by the sound output");
        return;
    }
    buffers_[name] = buffer;
}

int OpenAlAudioDevice::activeVoices() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id != 0; }));
}

AudioDevice::Voice OpenAlAudioDevice::play(AudioSource& owner, const std::string& clip, bool loop) {
    auto buffer = buffers_.find(clip);
    if (buffer == buffers_.end()) return 0;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id == 0; });
    if (free == slots_.end()) {
        engine_.log().debug("sound: every voice is taken; " + clip + " is not heard");
        return 0;
    }
    Slot& s = *free;
    s.id = nextId_++;
    // 0 marks a free slot and a refused play, so a counter that comes round to 0 skips to 1.
    if (nextId_ == 0) nextId_ = 1;
    s.owner = &owner;
    s.held = false;
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer->second));
    alSourcei(s.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Gain and position are set before the start, so the voice does not begin with the settings of
    // the slot's previous sound.
    place(s, owner);
    alSourcePlay(s.source);
    return s.id;
}

void OpenAlAudioDevice::stop(Voice voice) {
    if (voice == 0) return;
    // The handle of a voice that has been released matches nothing, even when its slot plays
    // again, because the slot then has a new id.
    for (Slot& s : slots_)
        if (s.id == voice) release(s);
}

void OpenAlAudioDevice::release(Slot& s) {
    // A source must be stopped before its buffer can be detached, and detaching is what lets
    // addClip() delete that buffer.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.id = 0;
    s.owner = nullptr;
    s.held = false;
}

void OpenAlAudioDevice::place(Slot& s, AudioSource& owner) {
    const AudioMix* mix = engine_.service<AudioMix>();
    if (!mix) mix = &defaultMix_;
    alSourcef(s.source, AL_GAIN, owner.level() * (owner.music ? mix->music : mix->effects));
    ALfloat at[3] = {0, 0, 0};
    if (owner.spatial) toAl(owner.transform().position(), at);
    // A sound that is not spatial sits at the origin relative to the listener, so moving the
    // camera does not change it.
    alSourcei(s.source, AL_SOURCE_RELATIVE, owner.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(s.source, AL_POSITION, at);
    // Keeps 0.01 <= near <= far whatever the source holds; a NaN fails the comparison and takes
    // the fallback. With OpenAL's default rolloff, near 2 and far 50, a source 8 away plays at 2/8
    // = 0.25 of its gain, and beyond 50 it stays at 2/50 = 0.04.
    const float near = owner.minDistance > 0.01f ? std::min(owner.minDistance, 1e6f) : 0.01f;
    const float far = owner.maxDistance > near ? std::min(owner.maxDistance, 1e7f) : near;
    alSourcef(s.source, AL_REFERENCE_DISTANCE, near);
    alSourcef(s.source, AL_MAX_DISTANCE, far);
}

void OpenAlAudioDevice::present() {
    if (!device_) return;
    const AudioMix* mix = engine_.service<AudioMix>();
    if (!mix) mix = &defaultMix_;
    const Application* app = engine_.service<Application>();
    const float listener = app ? AudioMix::clampLevel(app->listenerVolume) : 1.f;
    // The listener's gain scales the whole mix, which is why place() leaves the master level out
    // of the source's gain.
    alListenerf(AL_GAIN, mix->master * listener);
    if (Camera* camera = Camera::main(engine_)) {
        ALfloat p[3], o[6];
        toAl(camera->transform().position(), p);
        toAl(camera->transform().forward(), o);
        toAl(camera->transform().up(), o + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, o);
    }
    const bool timeStopped = engine_.time().timeScale == 0;
    for (Slot& s : slots_) {
        if (s.id == 0) continue;
        AudioSource* owner = s.owner.get();
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        // Freeing comes before place(), which needs a live owner.
        if (!owner || (state == AL_STOPPED && !s.held)) {
            release(s);
            continue;
        }
        place(s, *owner);
        const bool hold = owner->pauseWithTime && timeStopped;
        // held marks the pauses made here, so only those are resumed; alSourcePlay continues a
        // paused source from where it stopped.
        if (hold && state == AL_PLAYING) {
            alSourcePause(s.source);
            s.held = true;
        } else if (!hold && s.held) {
            alSourcePlay(s.source);
            s.held = false;
        }
    }
}

}  // namespace pb
