#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "JvmEnvironment.h"
#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"

using engine::JavaArg;
using engine::JavaBridge;
using engine::JavaResult;

namespace {
const char* kHost = "enginehost/BridgeHost";

std::atomic<int> g_nativeCalls{0};

jint JNICALL nativeAdd(JNIEnv*, jclass, jint a, jint b) {
    ++g_nativeCalls;
    return a + b;
}

jstring JNICALL nativeEcho(JNIEnv* env, jclass, jstring s) {
    // Runs on a Java thread: convert, then answer with a fresh string.
    std::string text = JavaBridge::toUtf8(env, s);
    return JavaBridge::newString(env, "native:" + text);
}

class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { engine::resetLogSink(); }
    std::vector<std::string> lines;
};
}  // namespace

TEST(JavaBridge, CallsOfEveryKind) {
    ASSERT_TRUE(JavaBridge::hasVM());
    JavaResult r;
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "add", "(II)I", {int32_t(40), int32_t(2)}));
    EXPECT_EQ(r.i, 42);
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "twice", "(J)J", {int64_t(1) << 40}));
    EXPECT_EQ(r.j, int64_t(1) << 41);
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "half", "(F)F", {3.0f}));
    EXPECT_FLOAT_EQ(r.f, 1.5f);
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "not", "(Z)Z", {false}));
    EXPECT_TRUE(r.z);
    EXPECT_TRUE(JavaBridge::callStatic(r, kHost, "nothing", "()V"));
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "nullString", "()Ljava/lang/String;"));
    EXPECT_EQ(r.text, "");

    // An instance: the singleton comes out as one local reference that the caller deletes.
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "getInstance", "()Lenginehost/BridgeHost;"));
    ASSERT_NE(r.object, nullptr);
    jobject host = r.object;
    JavaResult g;
    ASSERT_TRUE(JavaBridge::callMethod(g, host, "greet", "(Ljava/lang/String;)Ljava/lang/String;", {"Ann"}));
    EXPECT_EQ(g.text, "Hello Ann");
    JavaBridge::deleteLocalRef(host);

    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "getNothing", "()Lenginehost/BridgeHost;"));
    EXPECT_EQ(r.object, nullptr);
    EXPECT_FALSE(JavaBridge::callMethod(g, nullptr, "greet", "(Ljava/lang/String;)Ljava/lang/String;", {"x"}));

    // Lookups hand out the class as a local reference.
    engine::JniMethodInfo info;
    ASSERT_TRUE(JavaBridge::getStaticMethodInfo(info, kHost, "add", "(II)I"));
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID, 1, 2), 3);
    EXPECT_FALSE(info.env->ExceptionCheck());
    JavaBridge::deleteLocalRef(info.classID);
    ASSERT_TRUE(JavaBridge::getMethodInfo(info, kHost, "callCount", "()I"));
    JavaBridge::deleteLocalRef(info.classID);
}

TEST(JavaBridge, TenThousandStringCallsLeaveNoLocalReferences) {
    // Under -Xcheck:jni a leaked local reference per call exceeds the frame's capacity and
    // prints a warning, which fails the test.
    ASSERT_EQ(jnitest::env()->PushLocalFrame(16), 0);
    for (int i = 0; i < 10000; ++i) {
        JavaResult r;
        std::string arg = "call " + std::to_string(i);
        ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {arg}));
        ASSERT_EQ(r.text, arg);
        JavaResult inst;
        ASSERT_TRUE(JavaBridge::callStatic(inst, kHost, "getInstance", "()Lenginehost/BridgeHost;"));
        JavaResult g;
        ASSERT_TRUE(JavaBridge::callMethod(g, inst.object, "greet", "(Ljava/lang/String;)Ljava/lang/String;", {arg}));
        JavaBridge::deleteLocalRef(inst.object);
    }
    jnitest::env()->PopLocalFrame(nullptr);
}

TEST(JavaBridge, StringsCrossAsUtf16) {
    const std::string name = "\xE5\x90\x8D\xE5\x89\x8D\xF0\x9F\x98\x80";  // 名前😀
    JavaResult r;
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {name}));
    EXPECT_EQ(r.text, name);
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "units", "(Ljava/lang/String;)Ljava/lang/String;", {name}));
    EXPECT_EQ(r.text, "540d 524d d83d de00");  // a surrogate pair, not modified UTF-8
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "units", "(Ljava/lang/String;)Ljava/lang/String;",
                                       {std::string("a\xFF" "b\xC3")}));
    EXPECT_EQ(r.text, "61 fffd 62 fffd");
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {""}));
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(JavaBridge::toUtf8(jnitest::env(), nullptr), "");
}

TEST(JavaBridge, FailuresClearTheExceptionAndGiveTheMissingResult) {
    LogCapture log;
    JavaResult r;
    r.i = 99;
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "thrower", "()V"));
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "throwingString", "()Ljava/lang/String;"));
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "noSuchMethod", "()I"));
    EXPECT_EQ(r.i, 0);
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "add", "(JJ)J", {int64_t(1), int64_t(2)}));  // wrong signature
    EXPECT_FALSE(JavaBridge::callStatic(r, "enginehost/NoSuchClass", "f", "()V"));
    engine::JniMethodInfo info;
    EXPECT_FALSE(JavaBridge::getStaticMethodInfo(info, kHost, "missing", "()V"));
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_FALSE(JavaBridge::getMethodInfo(info, "enginehost/Nope", "x", "()V"));
    // Arguments that do not fit the signature never reach JNI.
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "add", "(II)I", {int32_t(1)}));
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "add", "(II)I", {"1", "2"}));
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "add", "(II", {int32_t(1), int32_t(2)}));

    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    // The next call works as if nothing happened.
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "add", "(II)I", {int32_t(2), int32_t(3)}));
    EXPECT_EQ(r.i, 5);
    bool sawThrow = false;
    for (const auto& l : log.lines) sawThrow |= l.find("thrown on purpose") != std::string::npos;
    EXPECT_TRUE(sawThrow);
}

TEST(JavaBridge, NativesRegisterAndRunOnJavaThreads) {
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeAdd"), const_cast<char*>("(II)I"), reinterpret_cast<void*>(&nativeAdd)},
        {const_cast<char*>("nativeEcho"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"),
         reinterpret_cast<void*>(&nativeEcho)},
    };
    ASSERT_TRUE(JavaBridge::registerNatives(kHost, methods, 2));
    JavaResult r;
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "callNativeAdd", "(II)I", {int32_t(20), int32_t(22)}));
    EXPECT_EQ(r.i, 42);
    EXPECT_GE(g_nativeCalls.load(), 1);
    ASSERT_TRUE(JavaBridge::callStatic(r, kHost, "echoFromThread", "(Ljava/lang/String;)Ljava/lang/String;",
                                       {"\xF0\x9F\x98\x80"}));
    EXPECT_EQ(r.text, "native:\xF0\x9F\x98\x80");

    // A table naming a method the class does not declare is refused, and nothing stays pending.
    JNINativeMethod wrong[] = {
        {const_cast<char*>("notDeclared"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeAdd)},
    };
    LogCapture log;
    EXPECT_FALSE(JavaBridge::registerNatives(kHost, wrong, 1));
    EXPECT_FALSE(JavaBridge::registerNatives("enginehost/NoSuchClass", methods, 2));
    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    // A native that was never registered throws in Java; the call reports failure.
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "neverRegistered", "()V"));
}

TEST(JavaBridge, OtherThreadsAttachAndASwappedFinderLoadsItsOwnClasses) {
    std::string fromThread;
    std::thread t([&] {
        JavaResult r;
        if (JavaBridge::callStatic(r, kHost, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"thread"}))
            fromThread = r.text;
    });
    t.join();
    EXPECT_EQ(fromThread, "thread");

    // The same jar through a class loader of its own: a separate class with its own state.
    jobject loader = jnitest::loaderFor(jnitest::hostJar());
    ASSERT_NE(loader, nullptr);
    JavaResult before, inst, count, g;
    ASSERT_TRUE(JavaBridge::callStatic(inst, kHost, "getInstance", "()Lenginehost/BridgeHost;"));
    ASSERT_TRUE(JavaBridge::callMethod(g, inst.object, "greet", "(Ljava/lang/String;)Ljava/lang/String;", {"x"}));
    ASSERT_TRUE(JavaBridge::callMethod(before, inst.object, "callCount", "()I"));
    JavaBridge::deleteLocalRef(inst.object);
    {
        jnitest::ScopedFinder finder(jnitest::finderFor(loader));
        ASSERT_TRUE(JavaBridge::callStatic(inst, kHost, "getInstance", "()Lenginehost/BridgeHost;"));
        ASSERT_TRUE(JavaBridge::callMethod(count, inst.object, "callCount", "()I"));
        EXPECT_EQ(count.i, 0);  // fresh static state
        JavaBridge::deleteLocalRef(inst.object);
        LogCapture log;
        EXPECT_FALSE(JavaBridge::callStatic(inst, "enginehost/Missing", "f", "()V"));
    }
    ASSERT_GT(before.i, 0);
}

TEST(JavaBridgeWithoutVm, EveryOperationGivesItsMissingResult) {
    JavaVM* vm = JavaBridge::getVM();
    JavaBridge::setVM(nullptr);
    JavaResult r;
    EXPECT_EQ(JavaBridge::env(), nullptr);
    EXPECT_FALSE(JavaBridge::callStatic(r, kHost, "add", "(II)I", {int32_t(1), int32_t(2)}));
    EXPECT_EQ(r.i, 0);
    engine::JniMethodInfo info;
    EXPECT_FALSE(JavaBridge::getStaticMethodInfo(info, kHost, "add", "(II)I"));
    EXPECT_FALSE(JavaBridge::registerNatives(kHost, nullptr, 0));
    JavaBridge::setVM(vm);
}

// The load hook caches the app's class loader while the loading thread sees the app's classes;
// a thread that the game attaches natively then finds classes that only that loader knows.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);

namespace {
std::atomic<int> g_onLoadResult{0};
void JNICALL nativeLibraryLoaded(JNIEnv*, jclass) { g_onLoadResult = JNI_OnLoad(JavaBridge::getVM(), nullptr); }
}  // namespace

TEST(JavaBridge, TheLoadHookCachesTheAppClassLoaderForNativeThreads) {
    jobject appLoader = jnitest::loaderFor(jnitest::variantJar("apploader"));
    ASSERT_NE(appLoader, nullptr);
    auto whereFromNativeThread = [] {
        std::string where;
        std::thread t([&] {
            JavaResult r;
            if (JavaBridge::callStatic(r, "appclasses/OnlyHere", "where", "()Ljava/lang/String;")) where = r.text;
        });
        t.join();
        return where;
    };
    {
        LogCapture log;
        EXPECT_EQ(whereFromNativeThread(), "") << "the system class path does not hold the app's classes";
    }

    // The app's class through its own loader, as the phone's app process has it; the library
    // is "loaded" from a static method of that class.
    jclass app = jnitest::finderFor(appLoader)(jnitest::env(), JavaBridge::kAppClassPath);
    ASSERT_FALSE(JavaBridge::checkException(jnitest::env()));
    ASSERT_NE(app, nullptr);
    JNINativeMethod hook[] = {{const_cast<char*>("nativeLibraryLoaded"), const_cast<char*>("()V"),
                               reinterpret_cast<void*>(&nativeLibraryLoaded)}};
    ASSERT_EQ(jnitest::env()->RegisterNatives(app, hook, 1), 0);
    jmethodID load = jnitest::env()->GetStaticMethodID(app, "loadLibrary", "()V");
    ASSERT_NE(load, nullptr);
    jnitest::env()->CallStaticVoidMethod(app, load);
    ASSERT_FALSE(JavaBridge::checkException(jnitest::env()));
    jnitest::env()->DeleteLocalRef(app);
    EXPECT_EQ(g_onLoadResult.load(), JNI_VERSION_1_6);

    EXPECT_EQ(whereFromNativeThread(), "app class loader");
    // The system classes still come through on such a thread.
    std::string echoed;
    std::thread t([&] {
        JavaResult r;
        if (JavaBridge::callStatic(r, kHost, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"x"})) echoed = r.text;
    });
    t.join();
    EXPECT_EQ(echoed, "x");
    JavaBridge::forgetClassLoader();
}
