#pragma once
// What a drawing backend offers the director and custom draw commands.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {

class Image;
class OffscreenTarget;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;
    // Runs the commands in order ("execute queued commands now" is this call on the current list).
    virtual void execute(const DrawList& list) = 0;
    virtual void present() = 0;
    // The pixels of the frame last executed (rows top to bottom), or null. The caller owns the
    // returned image (an autoreleased object).
    virtual Image* readFramePixels() { return nullptr; }
    // Runs a list that draws only into render targets (the frame is left as it is).
    virtual void executeOffscreen(const DrawList& list) { (void)list; }
    // The pixels of a render target (rows top to bottom, autoreleased), or null.
    virtual Image* readBack(OffscreenTarget* target) {
        (void)target;
        return nullptr;
    }

    // State for custom commands: the scissor rectangle in design points.
    virtual void setScissorEnabled(bool on) { _scissorOn = on; }
    virtual bool isScissorEnabled() const { return _scissorOn; }
    virtual void setScissorRect(const Rect& r) { _scissor = r; }
    virtual Rect getScissorRect() const { return _scissor; }
    // Design points -> frame pixels.
    virtual float viewScaleX() const { return _scaleX; }
    virtual float viewScaleY() const { return _scaleY; }
    void setViewScale(float sx, float sy) { _scaleX = sx; _scaleY = sy; }

protected:
    // Clip commands of the list being run keep the scissor state above in step, so custom
    // commands see the clip they are drawn under.
    void resetClipState();
    void clipPushed(const Rect& worldRect);
    void clipPopped();

    bool _scissorOn = false;
    Rect _scissor;
    float _scaleX = 1, _scaleY = 1;
    struct ClipState {
        bool on;
        Rect rect;
    };
    std::vector<ClipState> _clipStates;
};

// Consumes lists and draws no pixels (custom commands still run, in list order); keeps the last
// list for tests.
class NullRenderer : public Renderer {
public:
    const char* name() const override { return "null"; }
    void execute(const DrawList& list) override;
    void executeOffscreen(const DrawList& list) override;
    void present() override { ++_presented; }
    const DrawList& lastList() const { return _last; }
    int presentedFrames() const { return _presented; }
    void setKeepLastList(bool keep) { _keep = keep; }

private:
    DrawList _last;
    bool _keep = true;
    int _presented = 0;
};

}  // namespace engine
