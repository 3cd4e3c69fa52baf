/*
 * Turns the panel's button presses into changes of the player's options and shows the result as
 * text. An operation usually passes a small function to the service's change(), then calls
 * changed(), which logs the event and redraws every row from the service. The panel itself keeps
 * only the index of the control action on show, so the rows cannot drift from the stored settings
 * once redrawn.
 */
#include "game/menus/settings_panel.h"

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/storage/player_options.h"

namespace pb::game {

namespace {

constexpr float kVolumeStep = 0.1f;
// In metres, the unit Refresh prints.
constexpr float kDrawDistanceStep = 250;

std::string onOff(bool on) {
    return on ? "On" : "Off";
}

// Rounds instead of truncating, so a float level just under 0.7 still reads "70 %" and not "69 %".
std::string percent(float level) {
    return std::to_string(static_cast<int>(std::lround(level * 100))) + " %";
}

// Only the sign of the step counts: 5 moves one step up, and 0 stays.
int clampStep(int step) {
    return step < 0 ? -1 : step > 0 ? 1 : 0;
}

// A level moved by whole steps, so ten presses always reach the end exactly.
float stepLevel(float level, int step) {
    // Rounding also brings an odd value onto the grid: 0.34 with step 1 gives 3.4 + 1 = 4.4,
    // rounded to 4, so 0.4.
    return std::round(level / kVolumeStep + static_cast<float>(clampStep(step))) * kVolumeStep;
}

void show(const Ref<Text>& t, const std::string& value) {
    if (Text* text = t.get()) text->text = value;
}

}  // namespace

// Null when the service is not registered, so each caller checks the result.
PlayerOptions* SettingsPanel::options() const {
    return engine().service<PlayerOptions>();
}

// Call this after the change is made, because Refresh reads the new values back from the service.
void SettingsPanel::changed(const std::string& what) {
    engine().log().event("settings: " + what);
    Refresh();
}

void SettingsPanel::Update() {
    if (PlayerOptions* o = options(); o && o->remapping()) Refresh();
}

void SettingsPanel::Resolution(int step) {
    PlayerOptions* o = options();
    if (!o) return;
    o->change([step](PlayerSettings& s) {
        const auto& sizes = offeredResolutions();
        // The offered size nearest the current one, then one along.
        size_t at = 0;
        // Only widths are compared, and a tie keeps the earlier entry. If the list held widths
        // 1280, 1600 and 1920, a current width of 1500 would pick 1600, and step 1 would then move
        // to 1920.
        for (size_t i = 0; i < sizes.size(); ++i)
            if (std::abs(sizes[i].first - s.width) < std::abs(sizes[at].first - s.width)) at = i;
        // Stops at both ends instead of wrapping; the list must hold at least one size.
        const int next =
            std::clamp(static_cast<int>(at) + clampStep(step), 0, static_cast<int>(sizes.size()) - 1);
        s.width = sizes[static_cast<size_t>(next)].first;
        s.height = sizes[static_cast<size_t>(next)].second;
    });
    changed("resolution");
}

void SettingsPanel::ToggleFullscreen() {
    if (PlayerOptions* o = options()) o->change([](PlayerSettings& s) { s.fullscreen = !s.fullscreen; });
    changed("fullscreen");
}

void SettingsPanel::ToggleShadows() {
    if (PlayerOptions* o = options()) o->change([](PlayerSettings& s) { s.shadows = !s.shadows; });
    changed("shadows");
}

void SettingsPanel::DrawDistance(int step) {
    if (PlayerOptions* o = options())
        o->change([step](PlayerSettings& s) {
            // Snaps to multiples of 250: from 600, step 1 gives 2.4 + 1 = 3.4, rounded to 3, so
            // 750, and step -1 gives 250.
            s.drawDistance =
                std::round(s.drawDistance / kDrawDistanceStep + static_cast<float>(clampStep(step))) *
                kDrawDistanceStep;
        });
    changed("draw distance");
}

void SettingsPanel::MasterVolume(int step) {
    if (PlayerOptions* o = options())
        o->change([step](PlayerSettings& s) { s.masterVolume = stepLevel(s.masterVolume, step); });
    changed("master volume");
}

void SettingsPanel::MusicVolume(int step) {
    if (PlayerOptions* o = options())
        o->change([step](PlayerSettings& s) { s.musicVolume = stepLevel(s.musicVolume, step); });
    changed("music volume");
}

void SettingsPanel::EffectsVolume(int step) {
    if (PlayerOptions* o = options())
        o->change([step](PlayerSettings& s) { s.effectsVolume = stepLevel(s.effectsVolume, step); });
    changed("effects volume");
}

void SettingsPanel::ToggleInvertCamera() {
    if (PlayerOptions* o = options()) o->change([](PlayerSettings& s) { s.invertCamera = !s.invertCamera; });
    changed("invert camera");
}

void SettingsPanel::NextAction(int step) {
    const int n = static_cast<int>(controlActions().size());
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 8 actions, stepping back from 0 gives -1, then 7; stepping on from 7 gives 0.
    action_ = ((action_ + clampStep(step)) % n + n) % n;
    // A waiting remap belongs to the action shown before; left running, it could bind a control to
    // an action no longer on show.
    if (PlayerOptions* o = options()) o->cancelRemap();
    // Only the view moved, so this redraws without logging a settings event.
    Refresh();
}

void SettingsPanel::Remap() {
    PlayerOptions* o = options();
    if (!o) return;
    if (!o->devicesPresent) {
        // Nothing reads devices in a headless run, so no control could answer.
        show(bindingText, "Change controls on the desktop");
        // Returns without Refresh, which would replace the message with the current binding.
        return;
    }
    // This only asks for a remap; the binding changes once a control answers. The redraw puts up
    // the prompt at once.
    o->requestRemap(static_cast<size_t>(action_));
    Refresh();
}

void SettingsPanel::ResetControls() {
    if (PlayerOptions* o = options()) o->resetControls();
    changed("default controls");
}

// Without the service the texts keep what they last showed.
void SettingsPanel::Refresh() {
    PlayerOptions* o = options();
    if (!o) return;
    const PlayerSettings& s = o->settings();
    show(resolutionText, std::to_string(s.width) + " x " + std::to_string(s.height));
    show(fullscreenText, onOff(s.fullscreen));
    show(shadowsText, onOff(s.shadows));
    show(drawDistanceText, std::to_string(static_cast<int>(std::lround(s.drawDistance))) + " m");
    show(masterText, percent(s.masterVolume));
    show(musicText, percent(s.musicVolume));
    show(effectsText, percent(s.effectsVolume));
    show(invertText, onOff(s.invertCamera));
    // In range as an index, since action_ starts at 0 and NextAction wraps it.
    const size_t a = static_cast<size_t>(action_);
    show(actionText, controlActions()[a].name);
    // The prompt appears only if the waiting remap is for the action on show; otherwise the row
    // describes its binding.
    show(bindingText,
         o->remapping() == a ? std::string("Press a key or button...") : o->bindings().describe(a));
}

static const bool settingsPanelRegistered =
    registerComponent<SettingsPanel>("SettingsPanel", [](TypeBuilder<SettingsPanel>& t) {
        t.field("resolutionText", &SettingsPanel::resolutionText)
            .field("fullscreenText", &SettingsPanel::fullscreenText)
            .field("shadowsText", &SettingsPanel::shadowsText)
            .field("drawDistanceText", &SettingsPanel::drawDistanceText)
            .field("masterText", &SettingsPanel::masterText)
            .field("musicText", &SettingsPanel::musicText)
            .field("effectsText", &SettingsPanel::effectsText)
            .field("invertText", &SettingsPanel::invertText)
            .field("actionText", &SettingsPanel::actionText)
            .field("bindingText", &SettingsPanel::bindingText);
        t.op("Resolution", &SettingsPanel::Resolution)
            .op("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
            .op("ToggleShadows", &SettingsPanel::ToggleShadows)
            .op("DrawDistance", &SettingsPanel::DrawDistance)
            .op("MasterVolume", &SettingsPanel::MasterVolume)
            .op("MusicVolume", &SettingsPanel::MusicVolume)
            .op("EffectsVolume", &SettingsPanel::EffectsVolume)
            .op("ToggleInvertCamera", &SettingsPanel::ToggleInvertCamera)
            .op("NextAction", &SettingsPanel::NextAction)
            .op("Remap", &SettingsPanel::Remap)
            .op("ResetControls", &SettingsPanel::ResetControls)
            .op("Refresh", &SettingsPanel::Refresh);
    });

}  // namespace pb::game
