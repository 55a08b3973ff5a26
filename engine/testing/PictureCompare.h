#pragma once
// Comparing two drawn pictures pixel for pixel, for tests that must show the same screen two ways.

namespace engine {

class Image;

struct PictureDifference {
    // Pixels that differ in any channel; -1 when a picture is missing or the two differ in size.
    int count = 0;
    // The first differing pixel in reading order (-1, -1 when none).
    int firstX = -1, firstY = -1;
};
PictureDifference differingPixels(const Image* a, const Image* b);

}  // namespace engine
