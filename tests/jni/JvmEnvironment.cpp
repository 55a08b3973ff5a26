#include "JvmEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>

namespace jnitest {

namespace {
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
std::map<std::string, jobject> g_loaders;

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + JAVA_HOST_JAR;
        JavaVMOption options[3];
        options[0].optionString = const_cast<char*>("-Xcheck:jni");
        options[1].optionString = const_cast<char*>(classPath.c_str());
        options[2].optionString = const_cast<char*>("-Xrs");  // leave the signals to the test process
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        jint rc = JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args);
        ASSERT_EQ(rc, JNI_OK) << "cannot create the JVM";
        engine::JavaBridge::setVM(g_vm);
    }
    void TearDown() override {
        // The JVM stays up until the process ends: destroying it from the main thread waits for
        // every Java thread, and a JVM cannot be created twice in one process anyway.
        engine::JavaBridge::setClassFinder(nullptr);
    }
};

::testing::Environment* const g_registered = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
}  // namespace

JNIEnv* env() { return g_env; }

std::string hostJar() { return JAVA_HOST_JAR; }

std::string variantJar(const std::string& name) { return std::string(JAVA_VARIANT_DIR) + "/" + name + ".jar"; }

std::vector<std::string> variantNames() {
    std::vector<std::string> names;
    std::stringstream ss(JAVA_VARIANT_NAMES);
    std::string n;
    while (std::getline(ss, n, ':')) {
        if (!n.empty()) names.push_back(n);
    }
    return names;
}

jobject loaderFor(const std::string& jarPath) {
    auto it = g_loaders.find(jarPath);
    if (it != g_loaders.end()) return it->second;
    JNIEnv* e = g_env;
    if (!e || e->PushLocalFrame(16) != 0) return nullptr;
    jobject result = nullptr;
    // new URLClassLoader(new URL[]{ new File(jarPath).toURI().toURL() }, null)
    jclass fileClass = e->FindClass("java/io/File");
    jmethodID fileInit = e->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V");
    jmethodID toUri = e->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;");
    jclass uriClass = e->FindClass("java/net/URI");
    jmethodID toUrl = e->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;");
    jclass urlClass = e->FindClass("java/net/URL");
    jclass loaderClass = e->FindClass("java/net/URLClassLoader");
    jmethodID loaderInit = e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
    if (!e->ExceptionCheck()) {
        jstring path = engine::JavaBridge::newString(e, jarPath);
        jobject file = e->NewObject(fileClass, fileInit, path);
        jobject uri = e->ExceptionCheck() ? nullptr : e->CallObjectMethod(file, toUri);
        jobject url = e->ExceptionCheck() ? nullptr : e->CallObjectMethod(uri, toUrl);
        jobjectArray urls = e->ExceptionCheck() ? nullptr : e->NewObjectArray(1, urlClass, url);
        jobject loader = e->ExceptionCheck() ? nullptr : e->NewObject(loaderClass, loaderInit, urls, nullptr);
        if (!e->ExceptionCheck() && loader) result = e->NewGlobalRef(loader);
    }
    engine::JavaBridge::checkException(e);
    e->PopLocalFrame(nullptr);
    if (result) g_loaders[jarPath] = result;
    return result;
}

engine::JavaBridge::ClassFinder finderFor(jobject loader) {
    return [loader](JNIEnv* e, const std::string& classPath) -> jclass {
        std::string dotted = classPath;
        for (auto& c : dotted) {
            if (c == '/') c = '.';
        }
        jclass loaderClass = e->GetObjectClass(loader);
        jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        e->DeleteLocalRef(loaderClass);
        if (e->ExceptionCheck() || !loadClass) return nullptr;
        jstring name = engine::JavaBridge::newString(e, dotted);
        if (!name) return nullptr;
        jobject cls = e->CallObjectMethod(loader, loadClass, name);
        e->DeleteLocalRef(name);
        // A pending ClassNotFoundException is left for the bridge to log and clear.
        return static_cast<jclass>(cls);
    };
}

}  // namespace jnitest
