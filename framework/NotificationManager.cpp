#include "framework/NotificationManager.h"

#include "engine/platform/KeyValueStore.h"
#include "framework/CommonFunction.h"

namespace {
const char* const kKey = "KEY_NOTIF";
}

NotificationManager* NotificationManager::getInstance() {
    static NotificationManager instance(&engine::keyValueStore(), CommonFunction::getInstance());
    return &instance;
}

NotificationManager::NotificationManager(engine::KeyValueStore* store, CommonFunction* bridge)
    : _store(store), _enabled(store->getBool(kKey, true)), _bridge(bridge) {}

void NotificationManager::store(bool enabled) {
    _store->setBool(kKey, enabled);
    _store->flush();
}

void NotificationManager::grantPermission() {
    _bridge->grantNotificationPermission();
}

bool NotificationManager::setNotification(bool on) {
    if (on) {
        _enabled = _bridge->registerNotification();
        store(_enabled);
    } else {
        // The switch is written before the Java side unregisters and cancels.
        _enabled = false;
        store(false);
        _bridge->unregisterNotification();
        _bridge->cancelAllNotifications();
    }
    return _enabled;
}

bool NotificationManager::getNotification() {
    _permission = _bridge->checkNotificationPermission();
    if (!_permission && _enabled) {
        _enabled = false;
        store(false);
    }
    return _enabled;
}

void NotificationManager::scheduleNotification(const std::string& message, const std::string& identifier,
                                               int minutes, int seconds, bool repeat, int repeatMinutes) {
    if (!_enabled) return;
    _bridge->scheduleNotification(message, identifier, minutes, seconds, repeat, repeatMinutes);
}

void NotificationManager::cancelNotification(const std::string& identifier) {
    _bridge->cancelNotification(identifier);
}

void NotificationManager::cancelAllNotifications() {
    _bridge->cancelAllNotifications();
}

bool NotificationManager::isNotificationScheduled(const std::string& identifier) {
    return _bridge->isNotificationScheduled(identifier);
}

std::string NotificationManager::getScheduledNotifications() {
    if (!_enabled) return "NotificationManager: Notifications is OFF or no permission.";
    return _bridge->getScheduledNotifications();
}
