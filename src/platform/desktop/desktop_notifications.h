#pragma once
// Shows due notifications through the desktop's notification service (libnotify over D-Bus).
// Without a session bus the service is absent: show() then answers false and the game goes on.
#include <string>

#include "platform/sdk/notifications.h"

namespace pb {

class DesktopNotifications : public NotificationPresenter {
  public:
    explicit DesktopNotifications(const std::string& appName);
    ~DesktopNotifications() override;
    bool show(const LocalNotification& n) override;
    bool available() const { return ready_; }

  private:
    bool ready_ = false;
};

}  // namespace pb
