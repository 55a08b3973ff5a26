#pragma once
// The local-notification switch: a persistent on/off flag ("KEY_NOTIF", a typed boolean in the
// key-value store, default on) in front of the bridge's notification operations.
#include <string>

namespace engine {
class KeyValueStore;
}

class NotificationManager {
public:
    static NotificationManager* getInstance();

    // A switch over the given store; nullptr (the shared instance) follows the process-wide
    // store, reading the flag again whenever that store is replaced (tests swap it per case).
    explicit NotificationManager(engine::KeyValueStore* store = nullptr);

    void grantPermission();
    // Switches on (the flag becomes what the registration answers) or off (then unregisters
    // and cancels everything); returns the flag afterwards.
    bool setNotification(bool on);
    // The flag after a permission check, which switches it off when permission is missing.
    bool getNotification();
    // Forwarded unchanged while the flag is on; dropped while it is off.
    void scheduleNotification(const std::string& message, const std::string& identifier, int minutes,
                              int seconds, bool repeat, int repeatMinutes);
    // These three are forwarded whatever the flag.
    void cancelNotification(const std::string& identifier);
    void cancelAllNotifications();
    bool isNotificationScheduled(const std::string& identifier);
    std::string getScheduledNotifications();

    // Reads the flag again from the store (tests).
    void reset();

    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

private:
    engine::KeyValueStore& store() const;
    void follow();
    void write(bool enabled);

    engine::KeyValueStore* _store;
    bool _permission = false;  // written by getNotification only; nothing reads it
    bool _enabled = true;
    const engine::KeyValueStore* _readFrom = nullptr;
};
