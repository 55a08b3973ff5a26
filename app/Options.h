#pragma once
// Command-line flags of the desktop program.
#include <string>

struct AppOptions {
    bool headless = false;
    int frames = -1;                // -1: run until the window closes
    std::string screenshot;         // written after the last frame (headless) or on F12
    int windowWidth = 0, windowHeight = 0;  // 0: from the settings (frame size x window scale)
    std::string dataDir;            // writable folder; empty: the default
    std::string resources;          // resource folder; empty: the build tree's
    std::string settings;           // a developer's overlay settings file
    double timeScale = 1.0;         // game clock speed (1 = real time)
    bool testScene = false;         // show the engine's test scene instead of the game
    bool jvm = false;               // the bridge's Java side in an embedded JVM (the desktop stand-in)
    bool help = false;
};

// Parses argv; on a bad flag returns false with a message in `error`.
bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);

const char* appUsage();

// The writable folder of a run whose clock is scaled and that names no --data-dir: a folder
// of its own beside the default one ("<default>-time-scaled/"), so that the stamps of a fast
// clock never reach the player's own store.
std::string timeScaledDataDir(const std::string& defaultDir);
