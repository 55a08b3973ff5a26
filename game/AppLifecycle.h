#pragma once
// The application object: launch (design resolution, search path, managers in order, the
// splash scene), going to the background (pause everything, schedule the local notifications)
// and returning to the foreground (resume everything, cancel them).
#include <cstdint>
#include <memory>

#include "engine/director/Application.h"
#include "game/LocalNotifications.h"

class AppLifecycle : public engine::Application {
public:
    AppLifecycle();
    ~AppLifecycle() override;

    engine::SurfaceAttributes surfaceAttributes() const override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // The engine's start hook: makes the one application object; the caller (the program's
    // host) owns it for the life of the process.
    static std::unique_ptr<AppLifecycle> create();

    // The snapshot of the story state the background step plans from.
    static NotificationSnapshot takeNotificationSnapshot(int64_t now);

    int sessionCounter() const { return _sessionCounter; }

private:
    int32_t _sessionCounter = 0;
};
