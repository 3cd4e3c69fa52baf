#pragma once
// The settings panel of the main menu and the pause menu: window size, fullscreen, shadows, draw
// distance, the three volumes, invert camera, and the controls, one action at a time, with a
// remap that takes the next key, mouse button or gamepad control pressed. Every change goes to
// the PlayerOptions service (saved on the desktop, kept in memory headless) and is written on the
// timeline as "settings: ..." without its value, so a replay on other settings reads the same.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace pb {
class PlayerOptions;
}

namespace pb::game {

class SettingsPanel : public Component {
  public:
    Ref<Text> resolutionText;
    Ref<Text> fullscreenText;
    Ref<Text> shadowsText;
    Ref<Text> drawDistanceText;
    Ref<Text> masterText;
    Ref<Text> musicText;
    Ref<Text> effectsText;
    Ref<Text> invertText;
    Ref<Text> actionText;   // the action the controls row shows
    Ref<Text> bindingText;  // what it is bound to, or the remap's prompt

    void OnEnable() override { Refresh(); }
    // Keeps the controls row current while a remap waits for a control.
    void Update() override;

    // Operations for the panel's buttons; `step` is -1 or 1.
    void Resolution(int step);
    void ToggleFullscreen();
    void ToggleShadows();
    void DrawDistance(int step);
    void MasterVolume(int step);
    void MusicVolume(int step);
    void EffectsVolume(int step);
    void ToggleInvertCamera();
    void NextAction(int step);
    void Remap();
    void ResetControls();
    void Refresh();

    int shownAction() const { return action_; }

  private:
    PlayerOptions* options() const;
    void changed(const std::string& what);
    int action_ = 0;
};

}  // namespace pb::game
