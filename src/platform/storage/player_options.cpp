/*
 * Holds the current settings and bindings in memory and passes each change on. A settings change
 * is edited in place, forced into range, sent to the audio mix, shown to the listener and queued
 * for saving, in that order; a binding change is only applied and queued. Until useFolder supplies
 * a folder and a saver, the same calls work but save nothing.
 */
#include "platform/storage/player_options.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/file_saver.h"

namespace pb {

namespace {

// The finite test comes first because std::clamp returns NaN unchanged. So 1.7 becomes 1, while
// NaN or an infinity becomes the fallback.
float level(float v, float fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : fallback;
}

void keepInRange(PlayerSettings& s) {
    const PlayerSettings d;
    s.width = std::clamp(s.width, PlayerSettings::kMinSide, PlayerSettings::kMaxSide);
    s.height = std::clamp(s.height, 480, PlayerSettings::kMaxSide);
    s.drawDistance =
        std::isfinite(s.drawDistance)
            ? std::clamp(s.drawDistance, PlayerSettings::kMinDrawDistance, PlayerSettings::kMaxDrawDistance)
            : d.drawDistance;
    s.masterVolume = level(s.masterVolume, d.masterVolume);
    s.musicVolume = level(s.musicVolume, d.musicVolume);
    s.effectsVolume = level(s.effectsVolume, d.effectsVolume);
}

}  // namespace

PlayerOptions::PlayerOptions(Log& log, AudioMix& mix) : log_(log), mix_(mix) {
    mix_.set(settings_.masterVolume, settings_.musicVolume, settings_.effectsVolume);
}

// Replaces the settings held so far and updates the mix, but does not call onSettingsChanged, so
// whoever needs the loaded values reads them after this call.
void PlayerOptions::useFolder(const std::filesystem::path& folder, FileSaver& saver) {
    folder_ = folder;
    saver_ = &saver;
    // Made here, before play, so no frame's save waits for it.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) log_.error(folder.string() + ": the settings folder cannot be made (" + ec.message() + ")");
    settings_ = loadSettingsFile(folder / "settings.json", log_);
    keepInRange(settings_);
    loadBindingsFile(folder / "controls.json", bindings_, log_);
    mix_.set(settings_.masterVolume, settings_.musicVolume, settings_.effectsVolume);
}

void PlayerOptions::change(const std::function<void(PlayerSettings&)>& edit) {
    edit(settings_);
    // Runs before the mix, the listener and the save, so all three get the same corrected values
    // whatever the edit wrote.
    keepInRange(settings_);
    mix_.set(settings_.masterVolume, settings_.musicVolume, settings_.effectsVolume);
    if (onSettingsChanged) onSettingsChanged(settings_);
    save("settings.json", settings_.toJson());
}

void PlayerOptions::rebind(size_t action, const PhysicalControl& control) {
    bindings_.rebind(action, control);
    save("controls.json", bindings_.toJson());
}

void PlayerOptions::resetControls() {
    bindings_.resetToDefaults();
    save("controls.json", bindings_.toJson());
}

void PlayerOptions::finishRemap(const PhysicalControl& control) {
    if (!remapping_) return;
    // Copied out because the reset empties the optional. Clearing it before rebinding means one
    // request takes one control; a later call returns at once.
    const size_t action = *remapping_;
    remapping_.reset();
    rebind(action, control);
    log_.info(std::string(controlActions()[action].name) + " is now " + controlName(control));
}

void PlayerOptions::save(const std::string& name, std::string bytes) {
    if (folder_ && saver_) saver_->save(*folder_ / name, std::move(bytes));
}

void PlayerOptions::flush() {
    if (saver_) saver_->flush();
}

}  // namespace pb
