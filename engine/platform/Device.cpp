#include "engine/platform/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string envLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return std::string();
}

// "zh_CN.UTF-8@x" -> ("zh", "CN"); also takes "zh-TW".
void splitLocale(const std::string& name, std::string& lang, std::string& territory) {
    std::string n = name.substr(0, name.find_first_of(".@"));
    size_t sep = n.find_first_of("_-");
    lang = lower(n.substr(0, sep));
    territory = sep == std::string::npos ? std::string() : n.substr(sep + 1);
    std::transform(territory.begin(), territory.end(), territory.begin(),
                   [](unsigned char c) { return std::toupper(c); });
}
}  // namespace

std::string Device::localeName() const {
    std::string setting = settings().getString("platform.deviceLanguage", "auto");
    if (!setting.empty() && setting != "auto") return setting;
    return envLocale();
}

int Device::languageCode() const {
    std::string lang, territory;
    splitLocale(localeName(), lang, territory);
    if (lang == "ja") return 10;
    if (lang == "zh") {
        std::string country = countryCode();
        for (const char* c : {"CN", "SG", "MY"}) {
            if (country.find(c) != std::string::npos) return 2;
        }
        // Script subtags such as zh_Hans without a country.
        if (lower(territory) == "hans") return 2;
        return 1;
    }
    if (lang == "en") return 0;
    return 3;
}

std::string Device::countryCode() const {
    std::string setting = settings().getString("platform.countryCode");
    if (!setting.empty()) return setting;
    std::string lang, territory;
    splitLocale(localeName(), lang, territory);
    return territory;
}

float Device::screenDpi() const {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    }
    return static_cast<float>(settings().getDouble("display.screenDpi", 160));
}

bool Device::isOpenableUrl(const std::string& url) {
    std::string l = lower(url.substr(0, 8));
    if (l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0) return url.size() > (l[4] == 's' ? 8u : 7u);
    if (l.rfind("mailto:", 0) == 0) return url.size() > 7;
    return false;
}

bool Device::openURL(const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::log("device: refused to open an address that is not http, https or mailto");
        return false;
    }
    _opened.push_back(url);
    if (!settings().getBool("links.openUrlsInBrowser", false)) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::log("device: the address could not be opened: %s", SDL_GetError());
        return false;
    }
    return true;
}

void Device::messageBox(const std::string& title, const std::string& text) {
    _boxes.emplace_back(title, text);
    if (_window &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                 static_cast<SDL_Window*>(_window)) == 0)
        return;
    engine::log("message box: %s: %s", title.c_str(), text.c_str());
}

namespace {
Device*& currentDevice() {
    static Device* current = nullptr;
    return current;
}
}  // namespace

Device& device() {
    if (Device* d = currentDevice()) return *d;
    static Device defaultDevice;
    return defaultDevice;
}

void setDevice(Device* d) { currentDevice() = d; }

}  // namespace engine
