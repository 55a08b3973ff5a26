// Native receivers called from Java threads reach the stored function pointers on that thread.
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "StandIn.h"
#include "framework/CommonFunction.h"

namespace {

using Lines = std::vector<std::string>;

// What the callbacks saw; they are plain function pointers, so the record is global.
struct Seen {
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    int64_t a = 0, b = 0, c = 0;
    float f = 0;

    void add(const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        events.push_back(e);
        threads.push_back(std::this_thread::get_id());
    }
    Lines take() {
        std::lock_guard<std::mutex> g(lock);
        Lines out;
        out.swap(events);
        return out;
    }
};
Seen seen;

void onPermission(int kind, bool granted) {
    seen.add("permission " + std::to_string(kind) + (granted ? " true" : " false"));
}
void onCommon(const std::string& key, const std::string& value) {
    seen.add("common " + key + "=" + value);
}
void onState(int state) {
    seen.add("state " + std::to_string(state));
}
void onProgress(int64_t a, int64_t b, int64_t c, float f) {
    seen.a = a, seen.b = b, seen.c = c, seen.f = f;
    seen.add("progress");
}
void onNetwork(bool connected, const std::string& address) {
    seen.add(std::string("network ") + (connected ? "true " : "false ") + address);
}
template <int N>
void event() {
    static const char* const names[] = {"i-ready", "i-started", "i-reward", "i-closed", "i-failed",
                                        "v-ready", "v-started", "v-reward", "v-closed", "v-failed",
                                        "yes",     "no"};
    seen.add(names[N]);
}

std::string fire(const char* helper, const char* sig, ...) {
    JNIEnv* e = standin::env();
    e->PushLocalFrame(8);
    jclass cls = standin::cls(e);
    jmethodID m = e->GetStaticMethodID(cls, helper, sig);
    va_list ap;
    va_start(ap, sig);
    jobject r = e->CallStaticObjectMethodV(cls, m, ap);
    va_end(ap);
    std::string out = e->ExceptionCheck() ? "exception" : engine::JavaBridge::toUtf8(e, static_cast<jstring>(r));
    e->ExceptionClear();
    e->PopLocalFrame(nullptr);
    return out;
}

std::string fireEvent(const char* name) {
    JNIEnv* e = standin::env();
    e->PushLocalFrame(4);
    std::string r = fire("fireEvent", "(Ljava/lang/String;)Ljava/lang/String;", engine::JavaBridge::newString(e, name));
    e->PopLocalFrame(nullptr);
    return r;
}

std::string fireCommon(const char* key, const char* value) {
    JNIEnv* e = standin::env();
    e->PushLocalFrame(4);
    jstring k = key ? engine::JavaBridge::newString(e, key) : nullptr;
    jstring v = value ? engine::JavaBridge::newString(e, value) : nullptr;
    std::string r = fire("fireCommonCallback", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", k, v);
    e->PopLocalFrame(nullptr);
    return r;
}

void registerAll() {
    CommonFunction& cf = *CommonFunction::getInstance();
    cf.setPermissionCallback(onPermission);
    cf.setCommonCallback(onCommon);
    cf.setDownloadCallback(onState, onProgress);
    cf.setAdsInterstitialCallback(event<0>, event<1>, event<2>, event<3>, event<4>);
    cf.setAdsVideoCallback(event<5>, event<6>, event<7>, event<8>, event<9>);
    cf.setNetworkCallback(onNetwork);
    cf.setDialogCallback(event<10>, event<11>);
}

void clearAll() {
    CommonFunction& cf = *CommonFunction::getInstance();
    cf.setPermissionCallback(nullptr);
    cf.setCommonCallback(nullptr);
    cf.setDownloadCallback(nullptr, nullptr);
    cf.setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    cf.setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    cf.setNetworkCallback(nullptr);
    cf.setDialogCallback(nullptr, nullptr);
}

class Callbacks : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        seen.take();
    }
    void TearDown() override {
        clearAll();
        standin::reset();
    }
};

TEST_F(Callbacks, RegistrationTellsEachJavaSetterExceptForTheDialogPair) {
    registerAll();
    EXPECT_EQ(standin::takeLog(), (Lines{"setPermissionCallback(true)", "setCommonCallback(true)",
                                         "setDownloadCallback(true)", "setInterstitialCallback(true)",
                                         "setVideoCallback(true)", "setNetworkCallback(true)"}));
    // Empty pointers register the receivers all the same.
    CommonFunction::getInstance()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(standin::takeLog(), Lines{"setVideoCallback(true)"});
}

TEST_F(Callbacks, EveryReceiverCallsItsPointerOnTheJavaThread) {
    registerAll();
    EXPECT_EQ(fire("firePermissionUpdated", "(IZ)Ljava/lang/String;", jint(3), jboolean(JNI_TRUE)), "");
    EXPECT_EQ(fireCommon("GameShare", "名前😀"), "");
    EXPECT_EQ(fireCommon(nullptr, nullptr), "");
    EXPECT_EQ(fire("fireDownloadStateChanged", "(I)Ljava/lang/String;", jint(-4)), "");
    EXPECT_EQ(fire("fireNetworkConnection", "(ZLjava/lang/String;)Ljava/lang/String;", jboolean(JNI_FALSE),
                   engine::JavaBridge::newString(standin::env(), "https://probe.example.com")),
              "");
    for (const char* name : {"onAdsInterstitialReady", "onAdsInterstitialStarted", "onAdsInterstitialReward",
                             "onAdsInterstitialClosed", "onAdsInterstitialFailed", "onAdsVideoReady",
                             "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed", "onAdsVideoFailed",
                             "onClickYes", "onClickNo"}) {
        EXPECT_EQ(fireEvent(name), "") << name;
    }
    EXPECT_EQ(seen.take(), (Lines{"permission 3 true", "common GameShare=名前😀", "common =", "state -4",
                                  "network false https://probe.example.com", "i-ready", "i-started",
                                  "i-reward", "i-closed", "i-failed", "v-ready", "v-started", "v-reward",
                                  "v-closed", "v-failed", "yes", "no"}));
    std::lock_guard<std::mutex> g(seen.lock);
    for (std::thread::id t : seen.threads) EXPECT_NE(t, std::this_thread::get_id());
    seen.threads.clear();
}

TEST_F(Callbacks, DownloadProgressArrivesBitForBit) {
    registerAll();
    const float f = 0.1f;
    EXPECT_EQ(fire("fireDownloadProgressUpdated", "(JJJF)Ljava/lang/String;", jlong(INT64_MAX), jlong(-1),
                   jlong(int64_t(1) << 40), double(f)),
              "");
    EXPECT_EQ(seen.take(), Lines{"progress"});
    EXPECT_EQ(seen.a, INT64_MAX);
    EXPECT_EQ(seen.b, -1);
    EXPECT_EQ(seen.c, int64_t(1) << 40);
    EXPECT_EQ(std::memcmp(&seen.f, &f, sizeof f), 0);
}

TEST_F(Callbacks, AnyNonZeroBooleanIsTrue) {
    registerAll();
    JNIEnv* e = standin::env();
    e->PushLocalFrame(4);
    jclass cls = standin::cls(e);
    jmethodID m = e->GetStaticMethodID(cls, "onPermissionUpdated", "(IZ)V");
    jvalue args[2];
    args[0].i = 1;
    args[1].z = 2;
    e->CallStaticVoidMethodA(cls, m, args);
    EXPECT_FALSE(e->ExceptionCheck());
    e->PopLocalFrame(nullptr);
    EXPECT_EQ(seen.take(), Lines{"permission 1 true"});
}

TEST_F(Callbacks, AReceiverWithAnEmptySlotDoesNothing) {
    clearAll();  // registered, but every slot empty
    EXPECT_EQ(fireCommon("GameShare", "done"), "");
    EXPECT_EQ(fire("firePermissionUpdated", "(IZ)Ljava/lang/String;", jint(1), jboolean(JNI_TRUE)), "");
    EXPECT_EQ(fireEvent("onAdsVideoReward"), "");
    EXPECT_EQ(fireEvent("onClickYes"), "");
    EXPECT_EQ(seen.take(), Lines{});
}

std::atomic<int> countA{0}, countB{0};
void commonA(const std::string&, const std::string&) {
    countA.fetch_add(1, std::memory_order_relaxed);
}
void commonB(const std::string&, const std::string&) {
    countB.fetch_add(1, std::memory_order_relaxed);
}

TEST_F(Callbacks, SwappingACallbackWhileJavaFiresLosesNoCall) {
    CommonFunction& cf = *CommonFunction::getInstance();
    cf.setCommonCallback(commonA);
    countA = 0, countB = 0;
    const int times = 10000;
    JNIEnv* e = standin::env();
    e->PushLocalFrame(4);
    standin::callVoid("startFiringCommon", "(Ljava/lang/String;I)V", engine::JavaBridge::newString(e, "k"), jint(times));
    e->PopLocalFrame(nullptr);
    for (int i = 0; countA + countB < times && i < 1000000; ++i) {
        cf.setCommonCallback(i % 2 ? commonA : commonB);
    }
    standin::callVoid("awaitFiring", "()V");
    EXPECT_EQ(countA + countB, times);
}

}  // namespace
