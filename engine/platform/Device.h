#pragma once
// Facts about the device and the few things the program asks of it: language, country,
// density, opening an address, a message box.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Device {
public:
    virtual ~Device() = default;

    // 10 Japanese, 1 Traditional Chinese, 2 Simplified Chinese (a Chinese device whose country
    // contains "CN", "SG" or "MY"), 0 English, 3 any other language. From the setting
    // "platform.deviceLanguage" (a locale name such as "ja" or "zh_TW"; "auto" or absent: the
    // environment's LC_ALL, LC_MESSAGES, LANG).
    virtual int languageCode() const;
    // The setting "platform.countryCode" when set, else the environment locale's territory
    // ("ja_JP.UTF-8" gives "JP"); "" when there is none.
    virtual std::string countryCode() const;
    // SDL's display density when video is up, else the setting "display.screenDpi" (160).
    virtual float screenDpi() const;
    virtual bool hasVrRenderer() const { return false; }

    // Only http, https and mailto addresses are accepted (others give false). Accepted ones
    // are recorded; they are handed to the system's opener (SDL_OpenURL, no shell) only when
    // the setting "links.openUrlsInBrowser" is true.
    virtual bool openURL(const std::string& url);
    // Shown with SDL when a window was given, else logged; always recorded.
    virtual void messageBox(const std::string& title, const std::string& text);
    void setMessageBoxWindow(void* sdlWindow) { _window = sdlWindow; }

    const std::vector<std::string>& openedUrls() const { return _opened; }
    const std::vector<std::pair<std::string, std::string>>& messageBoxes() const { return _boxes; }
    void clearRecords() {
        _opened.clear();
        _boxes.clear();
    }

    // The locale name the language and country come from ("" when none).
    std::string localeName() const;
    static bool isOpenableUrl(const std::string& url);

private:
    void* _window = nullptr;
    std::vector<std::string> _opened;
    std::vector<std::pair<std::string, std::string>> _boxes;
};

// The process-wide device. Never null.
Device& device();
// Replaces the process-wide device; the caller keeps ownership. nullptr restores the default.
void setDevice(Device* d);

}  // namespace engine
