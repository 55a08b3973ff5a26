#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/base/BlockOrder.h"
#include "engine/base/Sanitizers.h"

namespace engine {
namespace {
// Live objects are counted per thread: an atomic read-modify-write in every constructor would
// wait for the new object's (usually cold) cache line to be written first, which makes every
// allocation of a long list build wait on memory in turn. Each thread writes only its own counter
// (plain relaxed stores); the total is the sum over every thread that ever made or freed one.
// Counters are never freed, so one made by a thread that has ended still counts.
struct LiveCounters {
    std::mutex mutex;
    std::vector<std::atomic<long>*> all;
};

LiveCounters& liveCounters() {
    static auto* counters = new LiveCounters();  // outlives every object
    return *counters;
}

std::atomic<long>* newLiveCounter() {
    auto* c = new std::atomic<long>(0);
    LiveCounters& counters = liveCounters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    counters.all.push_back(c);
    return c;
}

void addLive(long delta) {
    thread_local std::atomic<long>* mine = newLiveCounter();
    mine->store(mine->load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// Under the address sanitizer every object comes from the general heap, where it can see them.
constexpr bool kPooled = !kAddressSanitized;

// Blocks in steps of 16 bytes up to kMaxPooled; larger objects use the general heap. The free
// blocks of each size are kept as an array of addresses, not chained through the blocks: handing
// one out then reads nothing from the block itself, whose memory is usually cold (freed with a
// whole torn-down list), so that consecutive allocations do not wait on one another's cache
// misses. Chunks are never given back: the pool keeps the peak of live scene objects, which the
// next build reuses.
// The block freed last is handed out first, except after a teardown (many blocks freed since the
// list was last put in order, against what it held): the list is then sorted so that blocks are
// handed out in rising addresses. A torn-down list is freed in an order unrelated to where its
// objects lie, and a build that then walked it back would scatter every row over the memory;
// in address order a build writes through memory as the hardware fetches it ahead.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kChunk = 64 * 1024;

// Frees since the last sort that make a teardown: at least this many, and at least a quarter of
// the list (so that a few objects made and freed per frame never pay for a sort of a long list).
constexpr std::size_t kSortAfterFrees = 64;

struct BlockPool {
    std::vector<void*> free[kMaxPooled / kGrain];
    std::size_t freedSinceSort[kMaxPooled / kGrain] = {};
    char* chunk = nullptr;
    std::size_t left = 0;
    std::vector<void*> scratch;  // the sort's second buffer, kept between sorts
};

// One per thread, so that no lock is needed; a block freed on another thread than the one that
// made it simply joins that thread's pool. Never destroyed: objects may be freed by static
// destructors after the thread's own objects are gone.
BlockPool& blockPool() {
    thread_local BlockPool* pool = new BlockPool();
    return *pool;
}

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
}  // namespace

void* Ref::operator new(std::size_t size) {
    if (!kPooled || size == 0 || size > kMaxPooled) return ::operator new(size);
    BlockPool& pool = blockPool();
    const std::size_t c = sizeClass(size);
    std::vector<void*>& free = pool.free[c];
    if (!free.empty()) {
        std::size_t& freed = pool.freedSinceSort[c];
        if (freed >= kSortAfterFrees && freed * 4 >= free.size()) {
            // Highest address first: the back, handed out next, is the lowest.
            sortHighestFirst(free, pool.scratch);
            freed = 0;
        }
        void* b = free.back();
        free.pop_back();
        // The next block of this size is likely the next one asked for: start fetching it now,
        // while this one is being built.
        if (!free.empty()) {
            char* next = static_cast<char*>(free.back());
            for (std::size_t line = 0; line < (c + 1) * kGrain; line += 64) __builtin_prefetch(next + line, 1);
        }
        return b;
    }
    const std::size_t bytes = (c + 1) * kGrain;
    if (pool.left < bytes) {
        // The rest of the old chunk (less than one block) is left unused.
        pool.chunk = static_cast<char*>(::operator new(kChunk));
        pool.left = kChunk;
    }
    void* p = pool.chunk;
    pool.chunk += bytes;
    pool.left -= bytes;
    return p;
}

void Ref::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kMaxPooled) {
        ::operator delete(p, size);
        return;
    }
    BlockPool& pool = blockPool();
    const std::size_t c = sizeClass(size);
    pool.free[c].push_back(p);
    ++pool.freedSinceSort[c];
}

Ref::Ref() { addLive(1); }

Ref::~Ref() {
    if (_alive) *_alive = false;
    addLive(-1);
}

long Ref::liveCount() {
    LiveCounters& counters = liveCounters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    long total = 0;
    for (const std::atomic<long>* c : counters.all) total += c->load(std::memory_order_relaxed);
    return total;
}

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
        for (size_t i = 0; i < batch.size(); ++i) {
            // A torn-down list's objects are cold: ask for a few ahead while releasing this one.
            if (i + 4 < batch.size()) __builtin_prefetch(batch[i + 4]);
            batch[i]->release();
        }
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
