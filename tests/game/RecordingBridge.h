/*
 * Takes the place of the installed bridge, so that game code calling through CommonFunction lands
 * here. Most overrides append a text line to one shared list, and a few also hand back a fixed
 * answer. A test makes the object before the code under test runs, then compares the lines or
 * their positions in the list. The exact wording and spacing of a line is therefore part of what
 * the tests rely on.
 */
#pragma once
// A stand-in for the Java side: records what the game asks of the bridge, one line per call,
// and answers the app-session flag as a test sets it. Installed for the life of the object.
#include <string>
#include <vector>

#include "framework/CommonFunction.h"

class RecordingBridge : public CommonFunction {
public:
    // The destructor installs null and does not put an earlier bridge back, so two of these should
    // not overlap in life.
    RecordingBridge() { CommonFunction::setInstance(this); }
    ~RecordingBridge() override { CommonFunction::setInstance(nullptr); }

    std::vector<std::string> calls;
    bool appSession = false;
    std::string packageName = "com.example.test";

    void scheduleNotification(const std::string& message, const std::string& id, int minutes, int seconds,
                              bool repeat, int repeatMinutes) override {
        // Numbers are written without padding. Id "7", 1 minute, 5 seconds, repeating every 30
        // minutes with message "hi" gives "schedule 7 1:5 every 30 hi"; without the repeat it is
        // "schedule 7 1:5 hi".
        calls.push_back("schedule " + id + " " + std::to_string(minutes) + ":" + std::to_string(seconds) +
                        (repeat ? " every " + std::to_string(repeatMinutes) : std::string()) + " " + message);
    }
    void cancelAllNotifications() override { calls.push_back("cancelAll"); }
    void grantNotificationPermission() override { calls.push_back("grantPermission"); }
    // Reads of the flag leave no line in `calls`; writes do.
    bool getAppSession() override { return appSession; }
    void setAppSession(bool on) override {
        appSession = on;
        calls.push_back(std::string("setAppSession ") + (on ? "1" : "0"));
    }
    void showAlert(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                   const std::string& e) override {
        calls.push_back("alert " + a + "|" + b + "|" + c + "|" + d + "|" + e);
    }
    void setGameShareInfo(const std::string& text, const std::string& link, const std::string& tag,
                          const std::string& image) override {
        calls.push_back("shareInfo " + text + "|" + link + "|" + tag + "|" + image);
    }
    void showGameShare() override { calls.push_back("share"); }
    void showGameShareMail(const std::string& to, const std::string& subject, const std::string& body) override {
        calls.push_back("mail " + to + "|" + subject + "|" + body);
    }
    void showYNDialog(const std::string& t, const std::string& m, const std::string& y,
                      const std::string& n) override {
        calls.push_back("yn " + t + "|" + m + "|" + y + "|" + n);
    }
    std::string getPackageName() override {
        calls.push_back("getPackageName");
        return packageName;
    }
    std::string getADID() override {
        calls.push_back("getADID");
        return "";
    }
    // The callback is neither kept nor run. The line just tells an empty function from a real one,
    // which lets a test place the two registrations in order.
    void setCommonCallback(CommonCallback cb) override {
        calls.push_back(std::string("setCommonCallback ") + (cb ? "set" : "empty"));
    }
    void setAdsAdmobNativeCallback(AdsAdmobNativeCallback) override { calls.push_back("setAdsAdmobNativeCallback"); }
    std::string getPackageVersion() override { return "2.0"; }
    std::string getOSVersion() override { return "14"; }
    std::string getModelName() override { return "Pixel"; }

    // The calls that start with `prefix`.
    std::vector<std::string> with(const std::string& prefix) const {
        // The result holds copies in call order. End the prefix with a space to match a whole
        // first word: "yn " cannot match a longer word that begins with yn.
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};
