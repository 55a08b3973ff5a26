#pragma once
// Closures posted from any thread (HTTP worker, Java threads, audio callbacks) run on the main
// thread, in posting order, in a later pass of the main loop: never synchronously, even when
// posted from the main thread.
#include <functional>

namespace engine {

void postToMain(std::function<void()> fn);
// Runs every closure posted before this call began; those posted while it runs wait for the
// next call. Main thread only. Returns how many ran.
int drainMainQueue();
// Runs at most `limit` of the oldest waiting closures (the director's frame runs those posted
// before the frame began). Main thread only. Returns how many ran.
int drainMainQueue(int limit);
// How many are waiting (for tests).
int pendingMainQueue();
// Drops everything waiting (tests, shutdown).
void clearMainQueue();

}  // namespace engine
