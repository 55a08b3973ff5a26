#include "engine/base/Random.h"

namespace engine {

int SeededRandom::uniformInt(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> dist(lo, hi);
    return dist(_gen);
}

int SeededRandom::nextInt() {
    std::uniform_int_distribution<int> dist(0, 2147483647);
    return dist(_gen);
}

int ScriptedRandom::uniformInt(int lo, int hi) {
    if (_queue.empty()) return _fallback.uniformInt(lo, hi);
    int v = _queue.front();
    _queue.pop_front();
    if (hi < lo) hi = lo;
    if (v < lo || v > hi) {
        ++_mismatches;
        v = v < lo ? lo : hi;
    }
    return v;
}

int ScriptedRandom::nextInt() {
    if (_queue.empty()) return _fallback.nextInt();
    int v = _queue.front();
    _queue.pop_front();
    if (v < 0) {
        ++_mismatches;
        v = 0;
    }
    return v;
}

namespace {
Random*& currentRandom() {
    static Random* r = nullptr;
    return r;
}
}  // namespace

Random& random() {
    static SeededRandom defaultRandom;
    Random* r = currentRandom();
    return r ? *r : defaultRandom;
}

void setRandom(Random* r) { currentRandom() = r; }

}  // namespace engine
