#pragma once
// What a text quad draws: an object that can make its pixels when a backend first needs them.
#include <cstdint>

#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

class TextSource : public Ref {
public:
    // RGBA32 pixels of the whole text quad (owned by the source), or null when nothing shows.
    // Made on first use; `pixelsVersion` changes whenever they would look different.
    virtual SDL_Surface* textPixels() = 0;
    virtual uint64_t pixelsVersion() const = 0;
};

}  // namespace engine
