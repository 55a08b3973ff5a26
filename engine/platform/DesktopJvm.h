#pragma once
// An embedded JVM for the desktop program (`--jvm`): the Java stand-in of the app's Java layer
// on the class path, the "platform.*" settings passed as system properties (the stand-in
// answers the device facts from them), handed to the Java bridge. Without it the bridge gives
// its missing results and the program runs all the same.
#include <string>

namespace engine {

class Settings;

// False (logged; the program goes on without Java) when this build has no JNI or no JVM can be
// created. Call once, on the main thread, before the game first uses the bridge.
bool startDesktopJvm(const Settings& settings, const std::string& classPath);
// Hands the "platform.*" settings to the running JVM as system properties of the same names,
// which the stand-in answers the device facts from (done by startDesktopJvm).
void passPlatformFacts(const Settings& settings);
// Whether a JVM was started by startDesktopJvm.
bool desktopJvmRunning();

}  // namespace engine
