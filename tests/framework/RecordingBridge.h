#pragma once
// A bridge whose notification, consent and haptic operations record their calls and give
// answers a test sets; while it lives it stands in for the process's bridge, so the switches
// (and their callers) are tested against it without a JVM.
#include <functional>
#include <string>
#include <vector>

#include "framework/CommonFunction.h"

class RecordingBridge : public CommonFunction {
public:
    RecordingBridge() { CommonFunction::setInstance(this); }
    ~RecordingBridge() override { CommonFunction::setInstance(nullptr); }

    std::vector<std::string> calls;
    bool registerAnswer = true;
    bool permissionAnswer = true;
    bool scheduledAnswer = false;
    std::string countryCode;
    std::string scheduledText = "DAY_1";
    // Runs at each recorded call, e.g. to look at the store at that moment.
    std::function<void(const std::string&)> onCall;

    bool checkNotificationPermission() override { return record("checkNotificationPermission"), permissionAnswer; }
    void grantNotificationPermission() override { record("grantNotificationPermission"); }
    bool registerNotification() override { return record("registerNotification"), registerAnswer; }
    void unregisterNotification() override { record("unregisterNotification"); }
    void scheduleNotification(const std::string& message, const std::string& identifier, int minutes,
                              int seconds, bool repeat, int repeatMinutes) override {
        record("scheduleNotification " + message + " " + identifier + " " + std::to_string(minutes) + " " +
               std::to_string(seconds) + " " + (repeat ? "true" : "false") + " " +
               std::to_string(repeatMinutes));
    }
    bool isNotificationScheduled(const std::string& identifier) override {
        return record("isNotificationScheduled " + identifier), scheduledAnswer;
    }
    std::string getScheduledNotifications() override {
        return record("getScheduledNotifications"), scheduledText;
    }
    void cancelNotification(const std::string& identifier) override { record("cancelNotification " + identifier); }
    void cancelAllNotifications() override { record("cancelAllNotifications"); }

    void initUserConsent() override { record("initUserConsent"); }
    void setUserConsent(bool consent) override { record(std::string("setUserConsent ") + (consent ? "true" : "false")); }
    std::string getCountryCode() override { return countryCode; }

    void initHapticFeedback() override { record("initHapticFeedback"); }
    void createHapticFeedbackImpact(int style) override { record("createHapticFeedbackImpact " + std::to_string(style)); }
    void generateHapticFeedbackImpact() override { record("generateHapticFeedbackImpact"); }
    void destroyHapticFeedbackImpact() override { record("destroyHapticFeedbackImpact"); }
    void createHapticFeedbackNotification() override { record("createHapticFeedbackNotification"); }
    void generateHapticFeedbackNotification(int type) override {
        record("generateHapticFeedbackNotification " + std::to_string(type));
    }
    void destroyHapticFeedbackNotification() override { record("destroyHapticFeedbackNotification"); }
    void createHapticFeedbackSelection() override { record("createHapticFeedbackSelection"); }
    void generateHapticFeedbackSelection() override { record("generateHapticFeedbackSelection"); }
    void destroyHapticFeedbackSelection() override { record("destroyHapticFeedbackSelection"); }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

private:
    void record(const std::string& call) {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
};
