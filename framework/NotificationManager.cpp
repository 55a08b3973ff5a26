#include "framework/NotificationManager.h"

#include "engine/platform/KeyValueStore.h"
#include "framework/CommonFunction.h"

namespace {

const char* const kKey = "KEY_NOTIF";

CommonFunction& bridge() {
    return *CommonFunction::getInstance();
}

}  // namespace

NotificationManager* NotificationManager::getInstance() {
    static NotificationManager instance;
    return &instance;
}

NotificationManager::NotificationManager(engine::KeyValueStore* store) : _store(store) {
    reset();
}

engine::KeyValueStore& NotificationManager::store() const {
    return _store ? *_store : engine::keyValueStore();
}

void NotificationManager::reset() {
    _readFrom = &store();
    _permission = false;
    _enabled = store().getBool(kKey, true);
}

void NotificationManager::follow() {
    if (&store() != _readFrom) reset();
}

void NotificationManager::write(bool enabled) {
    store().setBool(kKey, enabled);
    store().flush();
}

void NotificationManager::grantPermission() {
    bridge().grantNotificationPermission();
}

bool NotificationManager::setNotification(bool on) {
    follow();
    if (on) {
        _enabled = bridge().registerNotification();
        write(_enabled);
    } else {
        // The switch is written before the Java side unregisters and cancels.
        _enabled = false;
        write(false);
        bridge().unregisterNotification();
        bridge().cancelAllNotifications();
    }
    return _enabled;
}

bool NotificationManager::getNotification() {
    follow();
    _permission = bridge().checkNotificationPermission();
    if (!_permission && _enabled) {
        _enabled = false;
        write(false);
    }
    return _enabled;
}

void NotificationManager::scheduleNotification(const std::string& message, const std::string& identifier,
                                               int minutes, int seconds, bool repeat, int repeatMinutes) {
    follow();
    if (!_enabled) return;
    bridge().scheduleNotification(message, identifier, minutes, seconds, repeat, repeatMinutes);
}

void NotificationManager::cancelNotification(const std::string& identifier) {
    bridge().cancelNotification(identifier);
}

void NotificationManager::cancelAllNotifications() {
    bridge().cancelAllNotifications();
}

bool NotificationManager::isNotificationScheduled(const std::string& identifier) {
    return bridge().isNotificationScheduled(identifier);
}

std::string NotificationManager::getScheduledNotifications() {
    follow();
    if (!_enabled) return "NotificationManager: Notifications is OFF or no permission.";
    return bridge().getScheduledNotifications();
}
