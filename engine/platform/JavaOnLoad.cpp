// Entry point when the engine is loaded into a Java process as a shared library: the VM
// hands itself over here, on the thread that loads the library, which still sees the app's
// classes; their class loader is cached then for the threads the game attaches itself.
// Unused by the desktop program, which creates or finds its VM itself.
#ifdef HAVE_JNI
#include "engine/platform/JavaBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return engine::JavaBridge::onLoad(vm);
}
#endif
