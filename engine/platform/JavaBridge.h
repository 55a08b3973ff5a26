#pragma once
// The host side of the Java bridge: the JavaVM, the current thread's JNIEnv, class lookup
// through a swappable finder, method lookup, calls, strings and native registration.
//
// Every call runs inside its own local frame, so no local reference outlives it (only an
// object result is handed out, as one local reference the caller deletes). After every
// lookup, call and registration a pending Java exception is logged and cleared, and the
// operation gives its missing result. Strings cross as UTF-16 converted explicitly (invalid
// UTF-8 becomes U+FFFD; a null Java string reads as ""). Without a JavaVM every operation
// gives its missing result.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#ifdef HAVE_JNI
#include <jni.h>
#else
// Opaque stand-ins so that the interface compiles on builds without a JDK.
struct _JavaVM;
typedef _JavaVM JavaVM;
struct _JNIEnv;
typedef _JNIEnv JNIEnv;
class _jobject;
typedef _jobject* jobject;
typedef jobject jclass;
typedef jobject jstring;
struct _jmethodID;
typedef _jmethodID* jmethodID;
typedef struct {
    char* name;
    char* signature;
    void* fnPtr;
} JNINativeMethod;
#endif

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: delete it with JavaBridge::deleteLocalRef
    jmethodID methodID = nullptr;
};

// One argument of a call: bool (Z), int32 (I), int64 (J), float (F), text (Ljava/lang/String;)
// or an object reference the caller owns.
class JavaArg {
public:
    enum class Kind { Bool, Int, Long, Float, Text, Object };
    JavaArg(bool v) : _kind(Kind::Bool), _b(v) {}  // NOLINT(google-explicit-constructor)
    JavaArg(int32_t v) : _kind(Kind::Int), _i(v) {}  // NOLINT
    JavaArg(int64_t v) : _kind(Kind::Long), _l(v) {}  // NOLINT
    JavaArg(float v) : _kind(Kind::Float), _f(v) {}  // NOLINT
    JavaArg(const char* v) : _kind(Kind::Text), _s(v ? v : "") {}  // NOLINT
    JavaArg(std::string v) : _kind(Kind::Text), _s(std::move(v)) {}  // NOLINT
    static JavaArg object(jobject o) {
        JavaArg a(false);
        a._kind = Kind::Object;
        a._o = o;
        return a;
    }
    Kind kind() const { return _kind; }
    bool b() const { return _b; }
    int32_t i() const { return _i; }
    int64_t l() const { return _l; }
    float f() const { return _f; }
    const std::string& s() const { return _s; }
    jobject o() const { return _o; }

private:
    Kind _kind;
    bool _b = false;
    int32_t _i = 0;
    int64_t _l = 0;
    float _f = 0;
    std::string _s;
    jobject _o = nullptr;
};

// The result of a call, by the return type of the signature. Missing results: false, 0, "",
// null.
struct JavaResult {
    bool z = false;
    int32_t i = 0;
    int64_t j = 0;
    float f = 0;
    std::string text;          // for "Ljava/lang/String;" results
    jobject object = nullptr;  // for other object results: a local reference the caller deletes
};

class JavaBridge {
public:
    // The VM (from JNI_OnLoad on the phone, the host program or a test). nullptr forgets it.
    static void setVM(JavaVM* vm);
    static JavaVM* getVM();
    static bool hasVM() { return getVM() != nullptr; }
    // The current thread's environment, attaching the thread when needed (a thread attached
    // here is detached when it ends). Null without a VM.
    static JNIEnv* env();

    // Class lookup: "com/example/Name" -> a local class reference or null (exception cleared).
    using ClassFinder = std::function<jclass(JNIEnv* env, const std::string& classPath)>;
    // Replaces the finder; an empty function restores the default (FindClass, then the class
    // loader cached by cacheClassLoader, for natively attached threads).
    static void setClassFinder(ClassFinder finder);
    static jclass findClass(JNIEnv* env, const std::string& classPath);
    // Keeps a global reference to the class loader of `classPath` for the default finder.
    static bool cacheClassLoader(const std::string& classPath);
    // Drops the cached class loader (tests).
    static void forgetClassLoader();
    // The app's own Java class. Its class loader is the one that sees the app's classes: a
    // thread attached natively finds only the system classes through FindClass.
    static constexpr const char* kAppClassPath = "com/talvenorplay/gameengine/CommonFunction";
    // What JNI_OnLoad does: keeps the VM and, while the loading thread still sees the app's
    // classes, caches their class loader for lookups on natively attached threads.
    static int32_t onLoad(JavaVM* vm);

    static bool getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& name,
                                    const std::string& signature);
    static bool getMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& name,
                              const std::string& signature);

    // Calls; the argument list must match the signature's parameters, else nothing is called.
    // True when the method ran and returned normally.
    static bool callStatic(JavaResult& out, const std::string& classPath, const std::string& name,
                           const std::string& signature, std::initializer_list<JavaArg> args = {});
    // An instance method of `object` (looked up on the object's class).
    static bool callMethod(JavaResult& out, jobject object, const std::string& name, const std::string& signature,
                           std::initializer_list<JavaArg> args = {});

    // Strings through UTF-16.
    static std::string toUtf8(JNIEnv* env, jstring s);
    static jstring newString(JNIEnv* env, const std::string& utf8);  // a local reference or null

    static void deleteLocalRef(jobject ref);
    // True when an exception was pending; it is then logged and cleared.
    static bool checkException(JNIEnv* env);

    static bool registerNatives(const std::string& classPath, const JNINativeMethod* methods, int count);
};

}  // namespace engine
