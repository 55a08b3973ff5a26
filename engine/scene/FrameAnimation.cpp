#include "engine/scene/FrameAnimation.h"

#include <cmath>

namespace engine {

FrameAnimation* FrameAnimation::create(const std::vector<std::string>& picturePaths, float delayPerFrame,
                                       bool restoreOriginalFrame, unsigned loops) {
    auto* a = new FrameAnimation();
    a->_frames = picturePaths;
    a->setDelayPerUnit(delayPerFrame);
    a->_restore = restoreOriginalFrame;
    a->setLoops(loops);
    a->autorelease();
    return a;
}

void FrameAnimation::setDelayPerUnit(float d) { _delay = (std::isfinite(d) && d > 0) ? d : 0.f; }

}  // namespace engine
