/*
 * Presents notifications through libnotify, whose process-wide set-up lasts as long as the object;
 * show() answers false if that set-up failed.
 */
#include "platform/desktop/desktop_notifications.h"

#include <libnotify/notify.h>

namespace pb {

DesktopNotifications::DesktopNotifications(const std::string& appName) { ready_ = notify_init(appName.c_str()); }

DesktopNotifications::~DesktopNotifications() {
    if (ready_) notify_uninit();
}

bool DesktopNotifications::show(const LocalNotification& n) {
    if (!ready_) return false;
    NotifyNotification* note = notify_notification_new(n.title.c_str(), n.text.c_str(), nullptr);
    if (!note) return false;
    GError* error = nullptr;
    const bool shown = notify_notification_show(note, &error);
    // The error is set only on failure. Both it and our reference to the note are released on
    // either outcome.
    if (error) g_error_free(error);
    g_object_unref(G_OBJECT(note));
    return shown;
}

}  // namespace pb
