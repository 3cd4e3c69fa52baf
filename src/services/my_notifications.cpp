/*
 * Builds one local notification at a time and hands it to the Notifications service with a delay.
 * Start publishes the instance in ins, fills in a blank GameName, and passes on the data the game
 * was opened with, if there is some. ResetNotification uses that name as the title and takes its
 * text from one of the two lists.
 */
#include "services/my_notifications.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/application.h"
#include "platform/sdk/notifications.h"
#include "services/fb_analytics.h"

namespace pb::game {

void MyNotifications::Start() {
    ins = this;
    if (GameName.empty())
        if (auto* app = engine().service<Application>()) GameName = app->productName;
    auto* service = engine().service<Notifications>();
    if (!service) return;
    const std::string& data = service->openedFromData();
    // Needs FbAnalytics::Start to have run first: while f_base is null the click is not reported.
    if (!data.empty() && FbAnalytics::f_base) FbAnalytics::f_base->LogNotificationClick(data);
}

void MyNotifications::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void MyNotifications::ResetNotification(int forDay, int AlreadyCollected) {
    auto* service = engine().service<Notifications>();
    if (!service) return;
    service->initialize();
    LocalNotification n;
    // Any value but 0 chooses the random list; 0 chooses the text of the given day.
    if (AlreadyCollected != 0) {
        if (RandomNotification.empty()) return;
        const int i = engine().random().range(0, static_cast<int>(RandomNotification.size()));
        n.text = RandomNotification[static_cast<size_t>(i)];
        n.data = "Random " + std::to_string(i);
    } else {
        // The day is used as the index without subtracting 1, so a list of 7 texts accepts 0 to 6.
        if (forDay < 0 || forDay >= static_cast<int>(PerDayNotification.size())) return;
        if (PerDayNotification[static_cast<size_t>(forDay)].empty()) return;
        n.text = PerDayNotification[static_cast<size_t>(forDay)];
        n.data = "On Day " + std::to_string(forDay);
    }
    n.title = GameName;
    n.largeIcon = "icon_0";
    service->send(std::move(n), TestingMode ? 60 : 24 * 3600);
}

static const bool registered =
    registerComponent<MyNotifications>("MyNotifications", [](TypeBuilder<MyNotifications>& t) {
        t.field("TestingMode", &MyNotifications::TestingMode)
            .field("GameName", &MyNotifications::GameName)
            .field("PerDayNotification", &MyNotifications::PerDayNotification)
            .field("RandomNotification", &MyNotifications::RandomNotification);
    });

}  // namespace pb::game
