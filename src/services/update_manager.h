#pragma once
// Asks, on its first frame, whether a newer version of the game exists, and starts the update
// flow; on the desktop the flow is the update panel (when one is set) with the new version's
// link, since a desktop build cannot replace itself.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/sdk/app_update.h"

namespace pb::game {

class UpdateManager : public Component {
  public:
    Ref<GameObject> updatePanel;
    AppUpdateInfo lastInfo;

    void Start() override;
    void CheckForUpdate();
    void StartImmediateUpdate(const AppUpdateInfo& info);
    // The panel's button: the new version's page, outside the game.
    void OpenUpdate();
};

}  // namespace pb::game
