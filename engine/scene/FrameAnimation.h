#pragma once
// Frame-animation data: whole picture files shown one after another, `delay` seconds each.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class FrameAnimation : public Ref {
public:
    // Negative or NaN delays count as 0; loops below 1 count as 1.
    static FrameAnimation* create(const std::vector<std::string>& picturePaths, float delayPerFrame,
                                  bool restoreOriginalFrame = false, unsigned loops = 1);
    void addFrame(const std::string& picturePath) { _frames.push_back(picturePath); }
    const std::vector<std::string>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delay; }
    void setDelayPerUnit(float d);
    bool getRestoreOriginalFrame() const { return _restore; }
    void setRestoreOriginalFrame(bool r) { _restore = r; }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops < 1 ? 1 : loops; }
    float getDuration() const { return _delay * static_cast<float>(_frames.size()) * static_cast<float>(_loops); }

protected:
    FrameAnimation() = default;

private:
    std::vector<std::string> _frames;
    float _delay = 0;
    bool _restore = false;
    unsigned _loops = 1;
};

}  // namespace engine
