#pragma once
// Reference counting with a per-frame autorelease pool. Factories return autoreleased objects
// (count 1, owned by the pool until it drains); a parent, a RefPtr or an explicit retain keeps
// an object alive past the drain.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();  // deletes at 0
    Ref* autorelease();
    unsigned referenceCount() const { return _refCount; }

    // Number of live Ref objects (all types); tests check that a closed screen leaves none.
    static long liveCount();

    // Scene objects come and go by the tens of thousands (a long chat list is rebuilt whole, and
    // the old rows all freed at the end of the frame); they are carved from pools of fixed-size
    // blocks, one free list per size, instead of the general heap. Sanitized builds use the
    // general heap, so that the address checker still sees every object.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

protected:
    Ref();
    virtual ~Ref();

private:
    friend struct WeakControl;
    template <class T>
    friend class WeakRef;
    std::shared_ptr<bool> aliveFlag();

    unsigned _refCount = 1;
    std::shared_ptr<bool> _alive;  // made on the first WeakRef, set false on destruction
};

// The pool that factories put their results into; drained as the last step of each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* object) { _objects.push_back(object); }
    // Releases everything added so far (objects added while draining are released too).
    void drain();
    size_t size() const { return _objects.size(); }
    bool contains(const Ref* object) const;
    // Hands back the object's latest pending release at once; false when the pool holds none.
    // The object is freed now only when the pool held its last reference: whatever else retains
    // it (a parent, a RefPtr, a dispatch in progress) keeps it alive. For an owner that knows
    // nothing up the stack still points into what it throws away, so that its memory serves
    // what is built next instead of lasting to the end of the frame.
    bool releaseNow(Ref* object);

private:
    std::vector<Ref*> _objects;
};

inline void drainPool() { AutoreleasePool::current().drain(); }

// Hands a new object to the current pool and returns it with its own type.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Ends a factory: the new object autoreleased when its set-up succeeded, else freed and null.
template <class T>
T* autoreleasedOrNull(T* object, bool ok) {
    if (!ok) {
        object->release();
        return nullptr;
    }
    return autoreleased(object);
}

// Owning handle: retains on set, releases on reset.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {  // NOLINT(google-explicit-constructor)
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        RefPtr tmp(o);
        std::swap(_p, tmp._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr tmp(p);
        std::swap(_p, tmp._p);
        return *this;
    }
    void reset() {
        if (_p) {
            T* p = _p;
            _p = nullptr;
            p->release();
        }
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }
    bool operator!=(const T* p) const { return _p != p; }

private:
    T* _p = nullptr;
};

// Observer handle: reads null once the object is destroyed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { *this = p; }  // NOLINT(google-explicit-constructor)
    WeakRef& operator=(T* p) {
        _p = p;
        _alive = p ? static_cast<Ref*>(p)->aliveFlag() : nullptr;
        return *this;
    }
    T* get() const { return (_alive && *_alive) ? _p : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = nullptr; }

private:
    T* _p = nullptr;
    std::shared_ptr<bool> _alive;
};

}  // namespace engine
