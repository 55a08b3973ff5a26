// Entry point when the engine is loaded into a Java process as a shared library: the VM
// hands itself over here. Unused by the desktop program, which creates or finds its VM itself.
#ifdef HAVE_JNI
#include "engine/platform/JavaBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JavaBridge::setVM(vm);
    return JNI_VERSION_1_6;
}
#endif
