#pragma once
// The one JVM of the JNI test executable, created with -Xcheck:jni when the tests start (not
// when they are listed) and handed to the engine's bridge. Helpers load jars through their
// own class loaders, so that several versions of one class can be tested in one JVM.
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace jnitest {

// The environment of the main test thread (attached for the whole run).
JNIEnv* env();

// A class loader (global reference, kept for the run) that sees only `jarPath` and the
// platform's own classes. One loader per path.
jobject loaderFor(const std::string& jarPath);
// The jar of java/variants/NAME/.
std::string variantJar(const std::string& name);
std::vector<std::string> variantNames();
std::string hostJar();

// A class finder that loads every class through `loader`.
engine::JavaBridge::ClassFinder finderFor(jobject loader);

// Installs a finder for the length of a scope and restores the default afterwards.
class ScopedFinder {
public:
    explicit ScopedFinder(engine::JavaBridge::ClassFinder f) { engine::JavaBridge::setClassFinder(std::move(f)); }
    ~ScopedFinder() { engine::JavaBridge::setClassFinder(nullptr); }
    ScopedFinder(const ScopedFinder&) = delete;
    ScopedFinder& operator=(const ScopedFinder&) = delete;
};

}  // namespace jnitest
