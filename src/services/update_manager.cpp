/*
 * Requests update information from the AppUpdateService and reacts in a callback. A good answer
 * goes to StartImmediateUpdate, which stores it in lastInfo and shows the panel if an update is
 * available; OpenUpdate later reads the link from there.
 */
#include "services/update_manager.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/application.h"

namespace pb::game {

void UpdateManager::Start() {
    CheckForUpdate();
}

void UpdateManager::CheckForUpdate() {
    auto* service = engine().service<AppUpdateService>();
    engine().log().info("appUpdateInfoResult");
    if (!service) {
        engine().log().info("Error appUpdateInfoResult");
        return;
    }
    // The answer can arrive after the component is destroyed, so the callback tests a Ref before
    // touching it.
    Ref<UpdateManager> self = this;
    service->requestInfo([self](const AppUpdateInfo& info) {
        if (!self) return;
        UpdateManager& me = *self;
        // A failed answer stops here and leaves lastInfo as it was.
        if (!info.ok) {
            me.engine().log().info("Error appUpdateInfoResult");
            if (!info.error.empty()) me.engine().log().debug("update check: " + info.error);
            return;
        }
        me.engine().log().info(info.available ? "Update Available" : "Update Not Available");
        me.StartImmediateUpdate(info);
    });
}

void UpdateManager::StartImmediateUpdate(const AppUpdateInfo& info) {
    // Stored before the availability test, so lastInfo also records an answer that offers no
    // update.
    lastInfo = info;
    if (!info.available) return;
    engine().log().event("update offered: version " + info.version);
    if (updatePanel) updatePanel->setActive(true);
}

void UpdateManager::OpenUpdate() {
    // Without a link there is no page to open, so the button does nothing.
    if (lastInfo.url.empty()) return;
    if (auto* app = engine().service<Application>()) app->openUrl(lastInfo.url);
}

static const bool registered =
    registerComponent<UpdateManager>("UpdateManager", [](TypeBuilder<UpdateManager>& t) {
        t.field("updatePanel", &UpdateManager::updatePanel).op("OpenUpdate", &UpdateManager::OpenUpdate);
    });

}  // namespace pb::game
