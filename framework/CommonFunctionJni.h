#pragma once
// Internal to the bridge's sources: the call pattern that every forwarding operation of
// CommonFunction shares. Not for other users; they call CommonFunction.
//
// Each forward runs inside its own local frame, so the singleton, the class, every argument
// string and a returned string are freed when it ends (the main thread never returns to Java,
// so nothing else would free them). A Java exception raised by a lookup or by the method itself
// is logged, cleared, and gives the operation's missing result.
#include <cstdint>
#include <string>

#include "framework/CommonFunction.h"

#ifdef HAVE_JNI
#include <jni.h>
#endif

namespace bridge_jni {

// Slash form of the Java class, for the class finder and the native registration.
extern const char* const kClassPath;

#ifdef HAVE_JNI

// The calling thread's Java environment; null when the run has no JVM.
JNIEnv* env();
// True when an exception was pending; it is then described to the log and cleared.
bool failed(JNIEnv* env, const char* what);
jstring toJava(JNIEnv* env, const std::string& text);
std::string toText(JNIEnv* env, jstring text);

// Room for the largest argument list (eleven) plus the class, the instance, the finder's own
// references and a result.
constexpr jint kFrameCapacity = 32;

class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env) : _env(env), _ok(env->PushLocalFrame(kFrameCapacity) == JNI_OK) {
        if (!_ok) failed(env, "PushLocalFrame");
    }
    ~LocalFrame() {
        if (_ok) _env->PopLocalFrame(nullptr);
    }
    bool ok() const { return _ok; }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* _env;
    bool _ok;
};

inline jvalue arg(JNIEnv* env, const std::string& v) {
    jvalue j;
    j.l = toJava(env, v);
    return j;
}
inline jvalue arg(JNIEnv*, bool v) {
    jvalue j;
    j.z = v ? JNI_TRUE : JNI_FALSE;
    return j;
}
inline jvalue arg(JNIEnv*, int v) {
    jvalue j;
    j.i = v;
    return j;
}
inline jvalue arg(JNIEnv*, float v) {
    jvalue j;
    j.f = v;
    return j;
}

// One call kind per result type; false when the method threw.
inline bool invoke(JNIEnv* env, jobject self, jmethodID m, const jvalue* args, void*, const char* name) {
    env->CallVoidMethodA(self, m, args);
    return !failed(env, name);
}
inline bool invoke(JNIEnv* env, jobject self, jmethodID m, const jvalue* args, bool* out, const char* name) {
    jboolean r = env->CallBooleanMethodA(self, m, args);
    if (failed(env, name)) return false;
    *out = r != JNI_FALSE;
    return true;
}
inline bool invoke(JNIEnv* env, jobject self, jmethodID m, const jvalue* args, int* out, const char* name) {
    jint r = env->CallIntMethodA(self, m, args);
    if (failed(env, name)) return false;
    *out = r;
    return true;
}
inline bool invoke(JNIEnv* env, jobject self, jmethodID m, const jvalue* args, int64_t* out,
                   const char* name) {
    jlong r = env->CallLongMethodA(self, m, args);
    if (failed(env, name)) return false;
    *out = r;
    return true;
}
inline bool invoke(JNIEnv* env, jobject self, jmethodID m, const jvalue* args, std::string* out,
                   const char* name) {
    jobject r = env->CallObjectMethodA(self, m, args);
    if (failed(env, name)) return false;
    *out = toText(env, static_cast<jstring>(r));  // null gives the empty text
    return true;
}

// The whole call pattern; false when any step found the Java side missing.
template <typename Out, typename... A>
bool forward(CommonFunction& cf, Out* out, const char* name, const char* sig, const A&... args) {
    JNIEnv* e = env();
    if (!e) return false;
    LocalFrame frame(e);
    if (!frame.ok()) return false;
    jobject self = cf.getJavaInstance();
    if (!self) return false;
    jclass cls = e->GetObjectClass(self);
    jmethodID m = cls ? e->GetMethodID(cls, name, sig) : nullptr;
    if (failed(e, name) || !m) return false;
    jvalue values[sizeof...(A) + 1] = {arg(e, args)...};
    if (failed(e, name)) return false;  // a string argument could not be made
    return invoke(e, self, m, values, out, name);
}

#endif  // HAVE_JNI

// An operation without a result.
template <typename... A>
void call(CommonFunction& cf, const char* name, const char* sig, const A&... args) {
#ifdef HAVE_JNI
    forward(cf, static_cast<void*>(nullptr), name, sig, args...);
#else
    (void)cf, (void)name, (void)sig, ((void)args, ...);
#endif
}

// An operation with a result; `missing` when the Java side is missing.
template <typename R, typename... A>
R query(CommonFunction& cf, R missing, const char* name, const char* sig, const A&... args) {
#ifdef HAVE_JNI
    R result{};
    return forward(cf, &result, name, sig, args...) ? result : missing;
#else
    (void)cf, (void)name, (void)sig, ((void)args, ...);
    return missing;
#endif
}

}  // namespace bridge_jni
