#pragma once
// The player's settings and control bindings as one engine service (engine.service<PlayerOptions>()),
// which the settings panel changes and the desktop (window, renderer, devices, audio mix) reads.
// A headless run keeps them in memory with their defaults and writes nothing; a desktop run reads
// them from the config folder and saves every change there.
//
// Saving goes through the run's FileSaver (atomic replace of the file on its worker), so no frame
// waits on the disk; a failed save is a warning naming the file, and the next change saves again.
// Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/audio/audio_mix.h"
#include "platform/input/control_bindings.h"
#include "platform/storage/player_settings.h"

namespace pb {

class FileSaver;
class Log;

class PlayerOptions {
  public:
    PlayerOptions(Log& log, AudioMix& mix);
    PlayerOptions(const PlayerOptions&) = delete;
    PlayerOptions& operator=(const PlayerOptions&) = delete;

    // Reads settings.json and controls.json from `folder` (see loadSettingsFile and
    // loadBindingsFile for damaged files), makes the folder when it is missing, and saves there
    // through `saver` from now on. `saver` must outlive every later change.
    void useFolder(const std::filesystem::path& folder, FileSaver& saver);
    std::optional<std::filesystem::path> folder() const { return folder_; }

    const PlayerSettings& settings() const { return settings_; }
    const ControlBindings& bindings() const { return bindings_; }

    // Changes the settings through `edit`, keeps every value in range, sets the mix, tells the
    // listener and saves.
    void change(const std::function<void(PlayerSettings&)>& edit);
    void rebind(size_t action, const PhysicalControl& control);
    void resetControls();

    // The panel asks for the next control the player presses to drive `action`; the devices
    // answer with takeRemap's control. Without devices (headless) nothing answers.
    void requestRemap(size_t action) { remapping_ = action; }
    void cancelRemap() { remapping_.reset(); }
    std::optional<size_t> remapping() const { return remapping_; }
    void finishRemap(const PhysicalControl& control);
    // Set by whoever reads real devices, so the panel can say whether a remap can work.
    bool devicesPresent = false;

    // Called after every change of the settings, on the main thread (the window applies them).
    std::function<void(const PlayerSettings&)> onSettingsChanged;

    // Waits until every save asked for so far is written (tests, the end of a run).
    void flush();

  private:
    void save(const std::string& name, std::string bytes);

    Log& log_;
    AudioMix& mix_;
    PlayerSettings settings_;
    ControlBindings bindings_;
    std::optional<std::filesystem::path> folder_;
    FileSaver* saver_ = nullptr;
    std::optional<size_t> remapping_;
};

}  // namespace pb
