#include "engine/testing/PictureCompare.h"

#include "engine/scene/Image.h"

namespace engine {

PictureDifference differingPixels(const Image* a, const Image* b) {
    PictureDifference d;
    if (!a || !b || a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight()) {
        d.count = -1;
        return d;
    }
    for (int y = 0; y < a->getHeight(); ++y)
        for (int x = 0; x < a->getWidth(); ++x)
            if (!(a->pixelAt(x, y) == b->pixelAt(x, y)) && d.count++ == 0) {
                d.firstX = x;
                d.firstY = y;
            }
    return d;
}

}  // namespace engine
