#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <iterator>

namespace engine {
namespace {
std::atomic<long> gLive{0};
}

Ref::Ref() { ++gLive; }

Ref::~Ref() {
    if (_alive) *_alive = false;
    --gLive;
}

long Ref::liveCount() { return gLive.load(); }

void Ref::retain() {
    assert(_refCount > 0);
    ++_refCount;
}

void Ref::release() {
    assert(_refCount > 0);
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::shared_ptr<bool> Ref::aliveFlag() {
    if (!_alive) _alive = std::make_shared<bool>(true);
    return _alive;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; keep going until empty.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::releaseNow(Ref* object) {
    // The latest entry: the object was usually just handed to the pool.
    auto it = std::find(_objects.rbegin(), _objects.rend(), object);
    if (it == _objects.rend()) return false;
    _objects.erase(std::next(it).base());
    object->release();
    return true;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
