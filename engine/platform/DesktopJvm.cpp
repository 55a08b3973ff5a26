#include "engine/platform/DesktopJvm.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

#ifdef HAVE_JNI
#include <dlfcn.h>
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

// Set after the start rather than given as JVM options, so that no setting value (the
// advertising id is a secret) shows in the JVM's own records of its command line.
void passPlatformFacts(const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> facts;
    for (const char* key : {"packageName", "packageVersion", "osVersion", "modelName", "advertisingId", "countryCode"}) {
        facts.emplace_back(key, settings.getString(std::string("platform.") + key));
    }
    for (const char* key : {"isTablet", "isChinaRelease"}) {
        facts.emplace_back(key, settings.getBool(std::string("platform.") + key, false) ? "true" : "false");
    }
    for (const auto& fact : facts) {
        JavaResult ignored;
        JavaBridge::callStatic(ignored, "java/lang/System", "setProperty",
                               "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                               {"platform." + fact.first, fact.second});
    }
}

bool startDesktopJvm(const Settings& settings, const std::string& classPath) {
    if (g_running) return true;
    if (classPath.empty()) {
        log("java: no Java classes were built; running without the Java side");
        return false;
    }
    std::string classPathOption = "-Djava.class.path=" + classPath;
    JavaVMOption options[3];
    options[0].optionString = const_cast<char*>(classPathOption.c_str());
    // The program keeps its own signal handling.
    options[1].optionString = const_cast<char*>("-Xrs");
    // The stand-in writes each call to stderr: notifications with their arguments, every other
    // call by name only.
    options[2].optionString = const_cast<char*>("-Dstandin.echo=true");
    for (JavaVMOption& o : options) o.extraInfo = nullptr;
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;

    // The library is opened only now, so that a start without Java never loads it. The
    // setting "java.jvmLibrary" names another one; the default is the build's JDK.
    const std::string library = settings.getString("java.jvmLibrary", JVM_LIBRARY_PATH);
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        log("java: the JVM library cannot be loaded; running without the Java side");
        return false;
    }
    using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        log("java: the JVM library has no JNI_CreateJavaVM; running without the Java side");
        return false;
    }
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        log("java: no JVM could be started (code %d); running without the Java side", static_cast<int>(rc));
        return false;
    }
    JavaBridge::setVM(vm);
    passPlatformFacts(settings);
    g_running = true;
    log("java: embedded JVM started with the stand-in of the app's Java layer");
    return true;
}

#else

void passPlatformFacts(const Settings&) {}

bool startDesktopJvm(const Settings&, const std::string&) {
    log("java: this build has no JNI; running without the Java side");
    return false;
}

#endif

}  // namespace engine
