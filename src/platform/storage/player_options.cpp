#include "platform/storage/player_options.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace pb {

namespace {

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

PlayerOptions::~PlayerOptions() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PlayerOptions::useFolder(const std::filesystem::path& folder) {
    folder_ = folder;
    settings_ = loadSettingsFile(folder / "settings.json", log_);
    keepInRange(settings_);
    loadBindingsFile(folder / "controls.json", bindings_, log_);
    mix_.set(settings_.masterVolume, settings_.musicVolume, settings_.effectsVolume);
}

void PlayerOptions::change(const std::function<void(PlayerSettings&)>& edit) {
    edit(settings_);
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
    const size_t action = *remapping_;
    remapping_.reset();
    rebind(action, control);
    log_.info(std::string(controlActions()[action].name) + " is now " + controlName(control));
}

void PlayerOptions::save(const std::string& name, std::string bytes) {
    if (!folder_) return;
    {
        std::lock_guard lock(mutex_);
        pending_[*folder_ / name] = std::move(bytes);
        if (!thread_.joinable()) thread_ = std::thread([this] { worker(); });
    }
    wake_.notify_all();
}

void PlayerOptions::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void PlayerOptions::worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        // What is still pending at the end is written too: a change is never lost on exit.
        if (pending_.empty()) break;
        auto node = pending_.extract(pending_.begin());
        writing_ = true;
        lock.unlock();
        try {
            std::filesystem::create_directories(node.key().parent_path());
            atomicWriteFile(node.key(), node.mapped());
        } catch (const std::exception& e) {
            log_.error(node.key().string() + ": not saved: " + e.what());
        }
        lock.lock();
        writing_ = false;
        if (pending_.empty()) idle_.notify_all();
    }
    writing_ = false;
    idle_.notify_all();
}

}  // namespace pb
