#include "app/Options.h"

#include <charconv>
#include <cstring>

namespace {

bool parseInt(const char* s, int& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}

bool parseDouble(const char* s, double& out) {
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

const char* appUsage() {
    return "usage: chatstory [--headless] [--frames N] [--screenshot FILE] [--window WxH]\n"
           "                 [--data-dir DIR] [--resources DIR] [--settings FILE]\n"
           "                 [--set KEY=VALUE] [--time-scale X] [--test-scene] [--jvm]\n"
           "--data-dir DIR keeps the store and screenshots in DIR (a folder, made when missing)\n"
           "--time-scale X runs the clock X times faster (0 < X <= 1000000); without --data-dir\n"
           "such a run keeps its data in a folder of its own beside the default one\n"
           "(\"...-time-scaled\"), never in the default folder; with --data-dir the fast clock's\n"
           "future stamps stay in that folder's store, and a later run at real speed over it\n"
           "waits until real time catches up\n"
           "keys: F9 sends the app to the background and back; F12 saves a screenshot";
}

std::string timeScaledDataDir(const std::string& defaultDir) {
    std::string dir = defaultDir;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    // The last fallback default is the working folder itself: a subfolder is then "beside"
    // its store.db.
    if (dir.empty() || dir == ".") return "./chatstory-time-scaled/";
    return dir + "-time-scaled/";
}

bool parseAppOptions(int argc, char** argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = "missing value for " + a;
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--test-scene") {
            o.testScene = true;
        } else if (a == "--jvm") {
            o.jvm = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parseInt(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number >= 0";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--window") {
            if (!value(v)) return false;
            std::string s = v;
            size_t x = s.find_first_of("xX");
            if (x == std::string::npos || !parseInt(s.substr(0, x).c_str(), o.windowWidth) ||
                !parseInt(s.substr(x + 1).c_str(), o.windowHeight) || o.windowWidth <= 0 ||
                o.windowHeight <= 0 || o.windowWidth > 16384 || o.windowHeight > 16384) {
                error = "--window needs WIDTHxHEIGHT, e.g. 640x960";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (a == "--resources") {
            if (!value(v)) return false;
            o.resources = v;
        } else if (a == "--settings") {
            if (!value(v)) return false;
            o.settings = v;
        } else if (a == "--set") {  // KEY=VALUE for the settings (read there)
            if (!value(v)) return false;
            if (!std::strchr(v, '=')) {
                error = "--set needs KEY=VALUE";
                return false;
            }
        } else if (a == "--time-scale") {
            if (!value(v)) return false;
            if (!parseDouble(v, o.timeScale) || !(o.timeScale > 0) || o.timeScale > 1e6) {
                error = "--time-scale needs a number above 0 and at most 1000000";
                return false;
            }
        } else {
            error = "unknown flag " + a;
            return false;
        }
    }
    return true;
}
