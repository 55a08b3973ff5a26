#include "engine/platform/JavaBridge.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Text.h"

namespace engine {

#ifdef HAVE_JNI

namespace {
std::atomic<JavaVM*> g_vm{nullptr};

std::mutex& finderMutex() {
    static std::mutex m;
    return m;
}
JavaBridge::ClassFinder& finderSlot() {
    static JavaBridge::ClassFinder f;
    return f;
}

// The cached application class loader (global reference) and its loadClass method.
std::mutex g_loaderMutex;
jobject g_loader = nullptr;
jmethodID g_loadClass = nullptr;

// Detaches a thread that env() attached, when the thread ends.
struct AttachGuard {
    JavaVM* vm = nullptr;
    ~AttachGuard() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachGuard t_attach;

// Loads `classPath` through the cached application class loader; null (exception cleared,
// logged only when `quiet` is off) when there is none or it does not know the class.
jclass loadThroughCachedLoader(JNIEnv* e, const std::string& classPath, bool quiet) {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    if (!g_loader || !g_loadClass) return nullptr;
    std::string dotted = classPath;
    for (auto& ch : dotted) {
        if (ch == '/') ch = '.';
    }
    jstring name = JavaBridge::newString(e, dotted);
    if (!name) return nullptr;
    jobject loaded = e->CallObjectMethod(g_loader, g_loadClass, name);
    e->DeleteLocalRef(name);
    if (quiet ? (e->ExceptionCheck() && (e->ExceptionClear(), true)) : JavaBridge::checkException(e)) {
        if (loaded) e->DeleteLocalRef(loaded);
        return nullptr;
    }
    return static_cast<jclass>(loaded);
}

// Parameter and return types of a method signature: one letter each ('L' for any object,
// '[' for arrays); false for a malformed signature.
bool parseSignature(const std::string& sig, std::string& params, char& ret, bool& retIsString) {
    params.clear();
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    auto skipType = [&](size_t& p, char& kind) -> bool {
        if (p >= sig.size()) return false;
        char c = sig[p];
        if (c == '[') {
            while (p < sig.size() && sig[p] == '[') ++p;
            char inner;
            size_t q = p;
            if (!(q < sig.size())) return false;
            if (sig[q] == 'L') {
                size_t semi = sig.find(';', q);
                if (semi == std::string::npos) return false;
                p = semi + 1;
            } else {
                inner = sig[q];
                if (std::string("ZBCSIJFD").find(inner) == std::string::npos) return false;
                p = q + 1;
            }
            kind = '[';
            return true;
        }
        if (c == 'L') {
            size_t semi = sig.find(';', p);
            if (semi == std::string::npos) return false;
            p = semi + 1;
            kind = 'L';
            return true;
        }
        if (std::string("ZBCSIJFDV").find(c) == std::string::npos) return false;
        ++p;
        kind = c;
        return true;
    };
    while (i < sig.size() && sig[i] != ')') {
        char k;
        if (!skipType(i, k) || k == 'V') return false;
        params.push_back(k);
    }
    if (i >= sig.size() || sig[i] != ')') return false;
    ++i;
    size_t retStart = i;
    if (!skipType(i, ret) || i != sig.size()) return false;
    retIsString = sig.compare(retStart, std::string::npos, "Ljava/lang/String;") == 0;
    return true;
}

bool argsMatch(const std::string& params, std::initializer_list<JavaArg> args) {
    if (params.size() != args.size()) return false;
    size_t n = 0;
    for (const JavaArg& a : args) {
        char p = params[n++];
        switch (a.kind()) {
            case JavaArg::Kind::Bool: if (p != 'Z') return false; break;
            case JavaArg::Kind::Int: if (p != 'I') return false; break;
            case JavaArg::Kind::Long: if (p != 'J') return false; break;
            case JavaArg::Kind::Float: if (p != 'F') return false; break;
            case JavaArg::Kind::Text:
            case JavaArg::Kind::Object: if (p != 'L' && p != '[') return false; break;
        }
    }
    return true;
}

// Builds the jvalue array inside the current local frame. False when a string could not be
// made.
bool buildArgs(JNIEnv* env, std::initializer_list<JavaArg> args, std::vector<jvalue>& values) {
    values.clear();
    for (const JavaArg& a : args) {
        jvalue v;
        v.j = 0;
        switch (a.kind()) {
            case JavaArg::Kind::Bool: v.z = a.b() ? JNI_TRUE : JNI_FALSE; break;
            case JavaArg::Kind::Int: v.i = a.i(); break;
            case JavaArg::Kind::Long: v.j = a.l(); break;
            case JavaArg::Kind::Float: v.f = a.f(); break;
            case JavaArg::Kind::Text:
                v.l = JavaBridge::newString(env, a.s());
                if (!v.l) return false;
                break;
            case JavaArg::Kind::Object: v.l = a.o(); break;
        }
        values.push_back(v);
    }
    return true;
}

// Runs the call in the current frame; the caller pops the frame.
bool invoke(JNIEnv* env, jobject target, bool isStatic, jmethodID m, char ret, bool retIsString,
            const jvalue* argv, JavaResult& out, jobject& objectResult) {
    objectResult = nullptr;
    jclass cls = static_cast<jclass>(target);
    switch (ret) {
        case 'V':
            isStatic ? env->CallStaticVoidMethodA(cls, m, argv) : env->CallVoidMethodA(target, m, argv);
            break;
        case 'Z':
            out.z = (isStatic ? env->CallStaticBooleanMethodA(cls, m, argv) : env->CallBooleanMethodA(target, m, argv)) ==
                    JNI_TRUE;
            break;
        case 'I':
            out.i = isStatic ? env->CallStaticIntMethodA(cls, m, argv) : env->CallIntMethodA(target, m, argv);
            break;
        case 'J':
            out.j = isStatic ? env->CallStaticLongMethodA(cls, m, argv) : env->CallLongMethodA(target, m, argv);
            break;
        case 'F':
            out.f = isStatic ? env->CallStaticFloatMethodA(cls, m, argv) : env->CallFloatMethodA(target, m, argv);
            break;
        case 'L':
        case '[': {
            jobject r = isStatic ? env->CallStaticObjectMethodA(cls, m, argv) : env->CallObjectMethodA(target, m, argv);
            if (JavaBridge::checkException(env)) {
                out = JavaResult();
                return false;
            }
            if (retIsString) {
                out.text = JavaBridge::toUtf8(env, static_cast<jstring>(r));
            } else {
                objectResult = r;
            }
            return true;
        }
        default:
            engine::log("java: unsupported return type in a call");
            return false;
    }
    if (JavaBridge::checkException(env)) {
        out = JavaResult();
        return false;
    }
    return true;
}

// Pops the frame, handing `keep` (may be null) out as a local reference of the outer frame.
jobject popFrame(JNIEnv* env, jobject keep) { return env->PopLocalFrame(keep); }

bool pushFrame(JNIEnv* env, size_t args) {
    if (env->PushLocalFrame(static_cast<jint>(16 + args)) != 0) {
        JavaBridge::checkException(env);
        return false;
    }
    return true;
}
}  // namespace

void JavaBridge::setVM(JavaVM* vm) { g_vm.store(vm, std::memory_order_release); }

JavaVM* JavaBridge::getVM() { return g_vm.load(std::memory_order_acquire); }

JNIEnv* JavaBridge::env() {
    JavaVM* vm = getVM();
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    if (rc != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
        engine::log("java: cannot attach a thread");
        return nullptr;
    }
    t_attach.vm = vm;
    return e;
}

void JavaBridge::setClassFinder(ClassFinder finder) {
    std::lock_guard<std::mutex> lock(finderMutex());
    finderSlot() = std::move(finder);
}

jclass JavaBridge::findClass(JNIEnv* e, const std::string& classPath) {
    if (!e) return nullptr;
    ClassFinder finder;
    {
        std::lock_guard<std::mutex> lock(finderMutex());
        finder = finderSlot();
    }
    if (finder) {
        jclass c = finder(e, classPath);
        if (checkException(e)) {
            if (c) e->DeleteLocalRef(c);
            return nullptr;
        }
        return c;
    }
    // A thread that we attached has no Java frames: FindClass would search the system class
    // path only, so the app's loader goes first there.
    if (t_attach.vm) {
        if (jclass c = loadThroughCachedLoader(e, classPath, true)) return c;
    }
    jclass c = e->FindClass(classPath.c_str());
    if (!checkException(e) && c) return c;
    if (c) e->DeleteLocalRef(c);
    return loadThroughCachedLoader(e, classPath, false);
}

void JavaBridge::forgetClassLoader() {
    JNIEnv* e = env();
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    if (g_loader && e) e->DeleteGlobalRef(g_loader);
    g_loader = nullptr;
    g_loadClass = nullptr;
}

int32_t JavaBridge::onLoad(JavaVM* vm) {
    setVM(vm);
    if (!cacheClassLoader(kAppClassPath)) engine::log("java: the app's class loader is not available");
    return JNI_VERSION_1_6;
}

bool JavaBridge::cacheClassLoader(const std::string& classPath) {
    JNIEnv* e = env();
    if (!e) return false;
    if (!pushFrame(e, 0)) return false;
    bool ok = false;
    jclass c = e->FindClass(classPath.c_str());
    if (!checkException(e) && c) {
        jclass classClass = e->GetObjectClass(c);
        jmethodID getLoader = e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        if (!checkException(e) && getLoader) {
            jobject loader = e->CallObjectMethod(c, getLoader);
            if (!checkException(e) && loader) {
                jclass loaderClass = e->GetObjectClass(loader);
                jmethodID loadClass =
                    e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
                if (!checkException(e) && loadClass) {
                    std::lock_guard<std::mutex> lock(g_loaderMutex);
                    if (g_loader) e->DeleteGlobalRef(g_loader);
                    g_loader = e->NewGlobalRef(loader);
                    g_loadClass = loadClass;
                    ok = g_loader != nullptr;
                }
            }
        }
    }
    popFrame(e, nullptr);
    return ok;
}

namespace {
bool lookup(JniMethodInfo& info, const std::string& classPath, const std::string& name, const std::string& sig,
            bool isStatic) {
    info = JniMethodInfo();
    JNIEnv* e = JavaBridge::env();
    if (!e) return false;
    jclass c = JavaBridge::findClass(e, classPath);
    if (!c) return false;
    jmethodID m = isStatic ? e->GetStaticMethodID(c, name.c_str(), sig.c_str())
                           : e->GetMethodID(c, name.c_str(), sig.c_str());
    if (JavaBridge::checkException(e) || !m) {
        e->DeleteLocalRef(c);
        return false;
    }
    info.env = e;
    info.classID = c;
    info.methodID = m;
    return true;
}
}  // namespace

bool JavaBridge::getStaticMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& name,
                                     const std::string& signature) {
    return lookup(info, classPath, name, signature, true);
}

bool JavaBridge::getMethodInfo(JniMethodInfo& info, const std::string& classPath, const std::string& name,
                               const std::string& signature) {
    return lookup(info, classPath, name, signature, false);
}

bool JavaBridge::callStatic(JavaResult& out, const std::string& classPath, const std::string& name,
                            const std::string& signature, std::initializer_list<JavaArg> args) {
    out = JavaResult();
    std::string params;
    char ret;
    bool retIsString;
    if (!parseSignature(signature, params, ret, retIsString) || !argsMatch(params, args)) {
        engine::log("java: arguments do not match the signature of a static call");
        return false;
    }
    JNIEnv* e = env();
    if (!e || !pushFrame(e, args.size())) return false;
    bool ok = false;
    jobject objectResult = nullptr;
    jclass c = findClass(e, classPath);
    if (c) {
        jmethodID m = e->GetStaticMethodID(c, name.c_str(), signature.c_str());
        std::vector<jvalue> values;
        if (!checkException(e) && m && buildArgs(e, args, values)) {
            ok = invoke(e, c, true, m, ret, retIsString, values.data(), out, objectResult);
        }
    }
    jobject kept = popFrame(e, ok ? objectResult : nullptr);
    out.object = ok ? kept : nullptr;
    return ok;
}

bool JavaBridge::callMethod(JavaResult& out, jobject object, const std::string& name, const std::string& signature,
                            std::initializer_list<JavaArg> args) {
    out = JavaResult();
    if (!object) return false;
    std::string params;
    char ret;
    bool retIsString;
    if (!parseSignature(signature, params, ret, retIsString) || !argsMatch(params, args)) {
        engine::log("java: arguments do not match the signature of a call");
        return false;
    }
    JNIEnv* e = env();
    if (!e || !pushFrame(e, args.size())) return false;
    bool ok = false;
    jobject objectResult = nullptr;
    jclass c = e->GetObjectClass(object);
    if (!checkException(e) && c) {
        jmethodID m = e->GetMethodID(c, name.c_str(), signature.c_str());
        std::vector<jvalue> values;
        if (!checkException(e) && m && buildArgs(e, args, values)) {
            ok = invoke(e, object, false, m, ret, retIsString, values.data(), out, objectResult);
        }
    }
    jobject kept = popFrame(e, ok ? objectResult : nullptr);
    out.object = ok ? kept : nullptr;
    return ok;
}

std::string JavaBridge::toUtf8(JNIEnv* e, jstring s) {
    if (!e || !s) return std::string();
    jsize len = e->GetStringLength(s);
    if (checkException(e) || len <= 0) return std::string();
    std::u16string buf(static_cast<size_t>(len), u'\0');
    e->GetStringRegion(s, 0, len, reinterpret_cast<jchar*>(buf.data()));
    if (checkException(e)) return std::string();
    return utf16ToUtf8(buf);
}

jstring JavaBridge::newString(JNIEnv* e, const std::string& utf8) {
    if (!e) return nullptr;
    std::u16string u = utf8ToUtf16(utf8);
    jstring s = e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (checkException(e)) return nullptr;
    return s;
}

void JavaBridge::deleteLocalRef(jobject ref) {
    if (!ref) return;
    if (JNIEnv* e = env()) e->DeleteLocalRef(ref);
}

bool JavaBridge::checkException(JNIEnv* e) {
    if (!e || !e->ExceptionCheck()) return false;
    jthrowable t = e->ExceptionOccurred();
    e->ExceptionClear();
    std::string text = "(unknown)";
    if (t) {
        jclass tc = e->GetObjectClass(t);
        jmethodID toString = tc ? e->GetMethodID(tc, "toString", "()Ljava/lang/String;") : nullptr;
        if (e->ExceptionCheck()) {
            e->ExceptionClear();
        } else if (toString) {
            jstring s = static_cast<jstring>(e->CallObjectMethod(t, toString));
            if (e->ExceptionCheck()) {
                e->ExceptionClear();
            } else if (s) {
                jsize len = e->GetStringLength(s);
                std::u16string buf(static_cast<size_t>(len), u'\0');
                e->GetStringRegion(s, 0, len, reinterpret_cast<jchar*>(buf.data()));
                if (e->ExceptionCheck()) {
                    e->ExceptionClear();
                } else {
                    text = utf16ToUtf8(buf);
                }
                e->DeleteLocalRef(s);
            }
        }
        if (tc) e->DeleteLocalRef(tc);
        e->DeleteLocalRef(t);
    }
    engine::log("java: exception cleared: %s", text.c_str());
    return true;
}

bool JavaBridge::registerNatives(const std::string& classPath, const JNINativeMethod* methods, int count) {
    JNIEnv* e = env();
    if (!e || !methods || count <= 0) return false;
    jclass c = findClass(e, classPath);
    if (!c) return false;
    jint rc = e->RegisterNatives(c, methods, count);
    bool threw = checkException(e);
    e->DeleteLocalRef(c);
    return rc == JNI_OK && !threw;
}

#else  // no JDK: every operation gives its missing result

void JavaBridge::setVM(JavaVM*) {}
JavaVM* JavaBridge::getVM() { return nullptr; }
JNIEnv* JavaBridge::env() { return nullptr; }
void JavaBridge::setClassFinder(ClassFinder) {}
jclass JavaBridge::findClass(JNIEnv*, const std::string&) { return nullptr; }
bool JavaBridge::cacheClassLoader(const std::string&) { return false; }
void JavaBridge::forgetClassLoader() {}
int32_t JavaBridge::onLoad(JavaVM* vm) {
    setVM(vm);
    return 0;
}
bool JavaBridge::getStaticMethodInfo(JniMethodInfo& info, const std::string&, const std::string&, const std::string&) {
    info = JniMethodInfo();
    return false;
}
bool JavaBridge::getMethodInfo(JniMethodInfo& info, const std::string&, const std::string&, const std::string&) {
    info = JniMethodInfo();
    return false;
}
bool JavaBridge::callStatic(JavaResult& out, const std::string&, const std::string&, const std::string&,
                            std::initializer_list<JavaArg>) {
    out = JavaResult();
    return false;
}
bool JavaBridge::callMethod(JavaResult& out, jobject, const std::string&, const std::string&,
                            std::initializer_list<JavaArg>) {
    out = JavaResult();
    return false;
}
std::string JavaBridge::toUtf8(JNIEnv*, jstring) { return std::string(); }
jstring JavaBridge::newString(JNIEnv*, const std::string&) { return nullptr; }
void JavaBridge::deleteLocalRef(jobject) {}
bool JavaBridge::checkException(JNIEnv*) { return false; }
bool JavaBridge::registerNatives(const std::string&, const JNINativeMethod*, int) { return false; }

#endif

}  // namespace engine
