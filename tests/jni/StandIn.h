#pragma once
// Test-side access to the Java stand-in of the bridge class: its call log, its settable
// answers and its helpers that call a native receiver from a new Java thread.
#include <jni.h>

#include <cstdarg>
#include <sstream>
#include <string>
#include <vector>

#include "JvmEnvironment.h"
#include "engine/platform/JavaBridge.h"

namespace standin {

constexpr const char* kClass = "com/talvenorplay/gameengine/CommonFunction";

inline JNIEnv* env() {
    return engine::JavaBridge::env();
}

// A local reference to the stand-in class as the current class finder sees it.
inline jclass cls(JNIEnv* e) {
    return engine::JavaBridge::findClass(e, kClass);
}

// Calls a static method of the stand-in returning a String; "" when absent.
inline std::string callText(const char* name, const char* sig, ...) {
    JNIEnv* e = env();
    e->PushLocalFrame(16);
    std::string out;
    jclass c = cls(e);
    jmethodID m = c ? e->GetStaticMethodID(c, name, sig) : nullptr;
    if (m) {
        va_list ap;
        va_start(ap, sig);
        jobject r = e->CallStaticObjectMethodV(c, m, ap);
        va_end(ap);
        if (!e->ExceptionCheck()) out = engine::JavaBridge::toUtf8(e, static_cast<jstring>(r));
    }
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
    e->PopLocalFrame(nullptr);
    return out;
}

inline void callVoid(const char* name, const char* sig, ...) {
    JNIEnv* e = env();
    e->PushLocalFrame(16);
    jclass c = cls(e);
    jmethodID m = c ? e->GetStaticMethodID(c, name, sig) : nullptr;
    if (m) {
        va_list ap;
        va_start(ap, sig);
        e->CallStaticVoidMethodV(c, m, ap);
        va_end(ap);
    }
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
    e->PopLocalFrame(nullptr);
}

// Which Java class the bridge finds: one of the failure variants of java/variants/, each
// through its own class loader, or the stand-in itself.
inline void useVariant(const char* name) {
    engine::JavaBridge::setClassFinder(jnitest::finderFor(jnitest::loaderFor(jnitest::variantJar(name))));
}
inline void useMain() {
    engine::JavaBridge::setClassFinder(nullptr);
}

// Calls a static method of the current class returning an int; 0 when absent.
inline int callInt(const char* name, const char* sig) {
    JNIEnv* e = env();
    e->PushLocalFrame(4);
    int out = 0;
    jclass c = cls(e);
    jmethodID m = c ? e->GetStaticMethodID(c, name, sig) : nullptr;
    if (m) out = e->CallStaticIntMethod(c, m);
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
    e->PopLocalFrame(nullptr);
    return out;
}

inline std::vector<std::string> split(const std::string& all) {
    std::vector<std::string> lines;
    if (all.empty()) return lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line, '\x1e');) lines.push_back(line);
    return lines;
}

// The calls the stand-in recorded since the last take.
inline std::vector<std::string> takeLog() {
    return split(callText("takeLog", "()Ljava/lang/String;"));
}

inline void reset() {
    callVoid("reset", "()V");
}

inline void setAnswer(const char* method, const std::string& value) {
    JNIEnv* e = env();
    e->PushLocalFrame(4);
    jstring m = engine::JavaBridge::newString(e, method);
    jstring v = engine::JavaBridge::newString(e, value);
    callVoid("setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V", m, v);
    e->PopLocalFrame(nullptr);
}

}  // namespace standin
