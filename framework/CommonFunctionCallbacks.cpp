// The callback half of the bridge: registration of the native receivers on the Java class,
// the receivers themselves, and the Java singleton lookup every forward starts with.
#include <atomic>

#include "engine/platform/JavaBridge.h"
#include "framework/CommonFunction.h"
#include "framework/CommonFunctionJni.h"

using engine::JavaBridge;

namespace bridge_jni {

const char* const kClassPath = JavaBridge::kAppClassPath;

bool forward(CommonFunction& cf, engine::JavaResult& out, const char* name, const char* sig,
             std::initializer_list<engine::JavaArg> args) {
    if (!JavaBridge::env()) return false;
    jobject self = cf.getJavaInstance();
    if (!self) return false;
    const bool ok = JavaBridge::callMethod(out, self, name, sig, args);
    JavaBridge::deleteLocalRef(self);
    return ok;
}

}  // namespace bridge_jni

jobject CommonFunction::getJavaInstance() {
    engine::JavaResult r;
    if (!JavaBridge::callStatic(r, bridge_jni::kClassPath, "getInstance",
                                "()Lcom/talvenorplay/gameengine/CommonFunction;")) {
        return nullptr;
    }
    return r.object;
}

namespace {
constexpr auto kStore = std::memory_order_release;
}

#ifdef HAVE_JNI

namespace {

constexpr auto kLoad = std::memory_order_acquire;

// Every receiver goes through getInstance first: a receiver that runs before anything else
// creates the bridge with all slots empty.
const CommonFunction::Slots& slots() {
    return CommonFunction::getInstance()->slots();
}

std::string toText(JNIEnv* env, jstring s) {
    return JavaBridge::toUtf8(env, s);
}

// ---- native receivers: each only calls its slot's pointer, on the calling Java thread ----

void JNICALL onPermissionUpdated(JNIEnv*, jclass, jint kind, jboolean granted) {
    if (auto cb = slots().permission.load(kLoad)) cb(kind, granted != JNI_FALSE);
}

void JNICALL onCommonCallback(JNIEnv* env, jclass, jstring key, jstring value) {
    // Both texts are converted before the slot is read.
    std::string k = toText(env, key);
    std::string v = toText(env, value);
    if (auto cb = slots().common.load(kLoad)) cb(k, v);
}

void JNICALL onDownloadStateChanged(JNIEnv*, jclass, jint state) {
    if (auto cb = slots().downloadState.load(kLoad)) cb(state);
}

void JNICALL onDownloadProgressUpdated(JNIEnv*, jclass, jlong a, jlong b, jlong c, jfloat f) {
    if (auto cb = slots().downloadProgress.load(kLoad)) cb(a, b, c, f);
}

template <int I>
void JNICALL onInterstitial(JNIEnv*, jclass) {
    if (auto cb = slots().interstitial[I].load(kLoad)) cb();
}

template <int I>
void JNICALL onVideo(JNIEnv*, jclass) {
    if (auto cb = slots().video[I].load(kLoad)) cb();
}

void JNICALL onNetworkConnection(JNIEnv* env, jclass, jboolean connected, jstring address) {
    if (auto cb = slots().network.load(kLoad)) cb(connected != JNI_FALSE, toText(env, address));
}

void JNICALL onClickYes(JNIEnv*, jclass) {
    if (auto cb = slots().dialogYes.load(kLoad)) cb();
}

void JNICALL onClickNo(JNIEnv*, jclass) {
    if (auto cb = slots().dialogNo.load(kLoad)) cb();
}

JNINativeMethod native(const char* name, const char* sig, void* fn) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(sig), fn};
}

// Registers one group of receivers on the Java class in one registration, then tells the
// Java setter (when there is one and the singleton exists) whether that worked.
template <size_t N>
void registerGroup(CommonFunction& cf, const JNINativeMethod (&methods)[N], const char* javaSetter) {
    bool registered = JavaBridge::registerNatives(bridge_jni::kClassPath, methods, static_cast<int>(N));
    if (javaSetter) bridge_jni::call(cf, javaSetter, "(Z)V", registered);
}

#define NATIVE(name, sig, fn) native(name, sig, reinterpret_cast<void*>(fn))

}  // namespace

#define REGISTER(setter, ...)                            \
    do {                                                 \
        const JNINativeMethod methods[] = {__VA_ARGS__}; \
        registerGroup(*this, methods, setter);           \
    } while (0)

#else  // a build without JNI: there is no Java side to register with

#define REGISTER(setter, ...) \
    do {                      \
    } while (0)

#endif

// Every setter stores its pointers before it registers the receivers that read them; an empty
// pointer is stored like any other, and registering again replaces the earlier registration.

void CommonFunction::setPermissionCallback(PermissionCallback callback) {
    _slots.permission.store(callback, kStore);
    REGISTER("setPermissionCallback", NATIVE("onPermissionUpdated", "(IZ)V", onPermissionUpdated));
}

void CommonFunction::setCommonCallback(CommonCallback callback) {
    _slots.common.store(callback, kStore);
    REGISTER("setCommonCallback",
             NATIVE("onCommonCallback", "(Ljava/lang/String;Ljava/lang/String;)V", onCommonCallback));
}

void CommonFunction::setDownloadCallback(DownloadStateCallback state, DownloadProgressCallback progress) {
    _slots.downloadState.store(state, kStore);
    _slots.downloadProgress.store(progress, kStore);
    REGISTER("setDownloadCallback", NATIVE("onDownloadStateChanged", "(I)V", onDownloadStateChanged),
             NATIVE("onDownloadProgressUpdated", "(JJJF)V", onDownloadProgressUpdated));
}

void CommonFunction::setAdsInterstitialCallback(AdsEventCallback ready, AdsEventCallback started,
                                                AdsEventCallback reward, AdsEventCallback closed,
                                                AdsEventCallback failed) {
    const AdsEventCallback given[5] = {ready, started, reward, closed, failed};
    for (int i = 0; i < 5; ++i) _slots.interstitial[i].store(given[i], kStore);
    REGISTER("setInterstitialCallback", NATIVE("onAdsInterstitialReady", "()V", onInterstitial<0>),
             NATIVE("onAdsInterstitialStarted", "()V", onInterstitial<1>),
             NATIVE("onAdsInterstitialReward", "()V", onInterstitial<2>),
             NATIVE("onAdsInterstitialClosed", "()V", onInterstitial<3>),
             NATIVE("onAdsInterstitialFailed", "()V", onInterstitial<4>));
}

void CommonFunction::setAdsVideoCallback(AdsEventCallback ready, AdsEventCallback started,
                                         AdsEventCallback reward, AdsEventCallback closed,
                                         AdsEventCallback failed) {
    const AdsEventCallback given[5] = {ready, started, reward, closed, failed};
    for (int i = 0; i < 5; ++i) _slots.video[i].store(given[i], kStore);
    REGISTER("setVideoCallback", NATIVE("onAdsVideoReady", "()V", onVideo<0>),
             NATIVE("onAdsVideoStarted", "()V", onVideo<1>), NATIVE("onAdsVideoReward", "()V", onVideo<2>),
             NATIVE("onAdsVideoClosed", "()V", onVideo<3>), NATIVE("onAdsVideoFailed", "()V", onVideo<4>));
}

void CommonFunction::setNetworkCallback(NetworkCallback callback) {
    _slots.network.store(callback, kStore);
    REGISTER("setNetworkCallback",
             NATIVE("onNetworkConnection", "(ZLjava/lang/String;)V", onNetworkConnection));
}

void CommonFunction::setAdsAdmobNativeCallback(AdsAdmobNativeCallback callback) {
    // Stored only: no receiver reads it and nothing is registered.
    _slots.admobNative.store(callback, kStore);
}

void CommonFunction::setDialogCallback(DialogCallback yes, DialogCallback no) {
    _slots.dialogYes.store(yes, kStore);
    _slots.dialogNo.store(no, kStore);
    // The dialog pair has no Java setter to tell.
    REGISTER(nullptr, NATIVE("onClickYes", "()V", onClickYes), NATIVE("onClickNo", "()V", onClickNo));
}
