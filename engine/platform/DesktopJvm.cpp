#include "engine/platform/DesktopJvm.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

#ifdef HAVE_JNI
#include <jni.h>

#include "engine/platform/JavaBridge.h"
#endif

namespace engine {

namespace {
bool g_running = false;
}

bool desktopJvmRunning() {
    return g_running;
}

#ifdef HAVE_JNI

bool startDesktopJvm(const Settings& settings, const std::string& classPath) {
    if (g_running) return true;
    std::vector<std::string> options = {
        "-Djava.class.path=" + classPath,
        // The program keeps its own signal handling.
        "-Xrs",
        // The stand-in writes each call to stderr: notifications with their arguments, every
        // other call by name only.
        "-Dstandin.echo=true",
    };
    const char* const texts[] = {"packageName", "packageVersion", "osVersion", "modelName", "advertisingId",
                                 "countryCode"};
    for (const char* key : texts) {
        options.push_back(std::string("-Dplatform.") + key + "=" + settings.getString(std::string("platform.") + key));
    }
    for (const char* key : {"isTablet", "isChinaRelease"}) {
        const bool on = settings.getBool(std::string("platform.") + key, false);
        options.push_back(std::string("-Dplatform.") + key + "=" + (on ? "true" : "false"));
    }

    std::vector<JavaVMOption> jvmOptions(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        jvmOptions[i].optionString = const_cast<char*>(options[i].c_str());
        jvmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        log("Java: no JVM could be started (code %d); running without the Java side", static_cast<int>(rc));
        return false;
    }
    JavaBridge::setVM(vm);
    g_running = true;
    log("Java: embedded JVM started with the stand-in class");
    return true;
}

#else

bool startDesktopJvm(const Settings&, const std::string&) {
    log("Java: this build has no JNI; running without the Java side");
    return false;
}

#endif

}  // namespace engine
