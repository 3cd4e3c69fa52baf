#pragma once
// The desktop's sound: OpenAL Soft mixes the voices of every AudioSource, placed where their
// objects are, around a listener on the main camera. Only the desktop player starts it; a
// headless run has no AudioDevice and stays silent.
//
// Contract:
// - open() decodes every clip of the audio folder before the first frame; a file that cannot be
//   decoded is left out with an error on the log naming it, and the rest still play.
// - present() (after LateUpdate) moves the listener and the voices, applies the levels (source
//   volume x music or effects level x master level x the application's listener volume), holds
//   the voices of sources that pause with time while the time scale is 0, and frees the voices
//   that ended or whose source is gone.
// - The mix levels come from the engine's AudioMix service when there is one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace pb {

struct OggClip;

class OpenAlAudioDevice : public AudioDevice, public FrameSystem {
  public:
    struct Options {
        std::filesystem::path audioFolder;  // empty: no clips are loaded
        int maxVoices = 128;
    };

    explicit OpenAlAudioDevice(Engine& engine);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    // Opens the default output and becomes the engine's AudioDevice; false with `error` when
    // there is no sound output (the game then runs silent).
    bool open(const Options& options, std::string& error);
    bool isOpen() const { return device_ != nullptr; }

    // A clip from samples (16-bit, interleaved when stereo); replaces one of the same name.
    void addClip(const std::string& name, const OggClip& clip);
    size_t clipCount() const { return buffers_.size(); }
    int activeVoices() const;

    Voice play(AudioSource& owner, const std::string& clip, bool loop) override;
    void stop(Voice voice) override;
    bool hasClip(const std::string& clip) const override { return buffers_.count(clip) > 0; }

    void present() override;

  private:
    struct Slot {
        unsigned source = 0;
        Voice id = 0;
        Ref<AudioSource> owner;
        bool held = false;
    };
    void place(Slot& slot, AudioSource& owner);
    void release(Slot& slot);
    void close();

    Engine& engine_;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::unordered_map<std::string, unsigned> buffers_;
    std::vector<Slot> slots_;
    Voice nextId_ = 1;
    AudioMix defaultMix_;
};

}  // namespace pb
