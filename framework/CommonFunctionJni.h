#pragma once
// Internal to the bridge's sources: the call pattern that every forwarding operation of
// CommonFunction shares. Not for other users; they call CommonFunction.
//
// The engine's Java bridge runs each call inside its own local frame (argument strings and a
// returned string are freed when it ends; the main thread never returns to Java, so nothing
// else would free them) and logs and clears any Java exception, which then counts as a call
// that did not happen: the operation gives its missing result.
#include <cstdint>
#include <string>

#include "engine/platform/JavaBridge.h"
#include "framework/CommonFunction.h"

namespace bridge_jni {

// Slash form of the Java class, for the class finder and the native registration.
extern const char* const kClassPath;

// Fetches the Java singleton, calls its instance method and releases the singleton; false
// when there is no JVM, no singleton or no such method, or the method threw.
bool forward(CommonFunction& cf, engine::JavaResult& out, const char* name, const char* sig,
             std::initializer_list<engine::JavaArg> args);

inline void result(const engine::JavaResult& r, bool& out) { out = r.z; }
inline void result(const engine::JavaResult& r, int& out) { out = r.i; }
inline void result(const engine::JavaResult& r, int64_t& out) { out = r.j; }
inline void result(const engine::JavaResult& r, std::string& out) { out = r.text; }

// An operation without a result.
template <typename... A>
void call(CommonFunction& cf, const char* name, const char* sig, const A&... args) {
    engine::JavaResult r;
    forward(cf, r, name, sig, {engine::JavaArg(args)...});
}

// An operation with a result; `missing` when the Java side is missing.
template <typename R, typename... A>
R query(CommonFunction& cf, R missing, const char* name, const char* sig, const A&... args) {
    engine::JavaResult r;
    if (!forward(cf, r, name, sig, {engine::JavaArg(args)...})) return missing;
    R out;
    result(r, out);
    return out;
}

}  // namespace bridge_jni
