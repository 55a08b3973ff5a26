#pragma once
// The pixel side of a render target: a size in pixels and the backend's texture for it.
#include <functional>

#include "engine/base/Ref.h"

namespace engine {

class OffscreenTarget : public Ref {
public:
    OffscreenTarget(int width, int height) : _width(width), _height(height) {}
    ~OffscreenTarget() override { releaseBackend(); }
    int pixelWidth() const { return _width; }
    int pixelHeight() const { return _height; }

    // Set by the backend that made a texture for this target; run when the target goes.
    void attachBackend(void* handle, std::function<void(void*)> release) {
        releaseBackend();
        _handle = handle;
        _release = std::move(release);
    }
    void* backendHandle() const { return _handle; }
    void releaseBackend() {
        if (_release) _release(_handle);
        _release = nullptr;
        _handle = nullptr;
    }

private:
    int _width, _height;
    void* _handle = nullptr;
    std::function<void(void*)> _release;
};

}  // namespace engine
