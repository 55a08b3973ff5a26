#pragma once
// The one director: running scene and scene stack, fade transitions, the frame step, design
// resolution and visible area, safe area, drawing on/off, and the scheduler, action manager and
// touch dispatcher every node uses.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/director/Touch.h"

namespace engine {

class ActionManager;
class DrawList;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy {
    FixedWidth,   // scale = frame width / design width; visible height follows the frame's shape
    FixedHeight,  // scale = frame height / design height; visible width follows
};

struct SafeAreaInsets {
    float top = 0, bottom = 0, left = 0, right = 0;  // points
};

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actions.get(); }
    TouchDispatcher* getTouchDispatcher() const { return _touch.get(); }

    // ---- scenes ----
    // With no running scene: the scene enters at once (onEnter, then onEnterTransitionDidFinish).
    // Otherwise the same as replaceScene(scene, 0).
    void runWithScene(Scene* scene);
    // Through black: the old scene fades out over the first half, the new one in over the second.
    // Takes effect in the scene-change step of the frame (of the next frame when called outside one).
    // fadeSeconds <= 0 or NaN: an immediate change.
    void replaceScene(Scene* scene, float fadeSeconds = 0);
    // As replace, but the old scene stays on the stack, paused while covered.
    void pushScene(Scene* scene, float fadeSeconds = 0);
    // No transition: the top scene exits and is released, the one below enters again. With only one
    // scene on the stack nothing happens.
    void popScene();
    // The scene on top (during a transition: the incoming one).
    Scene* getRunningScene() const;
    size_t getSceneStackSize() const { return _stack.size(); }
    bool isInTransition() const { return _transition != nullptr; }
    // Ends every scene (onExit + cleanup), empties the stack and pending changes. For tests and shutdown.
    void end();

    // ---- frame ----
    // One frame: touch dispatch, main-thread queue, scheduler, actions, scene change, draw, pool drain.
    // Does nothing while drawing is stopped. Negative or NaN dt counts as 0.
    void step(float dt);
    // Whole frames of 1/fps seconds covering `seconds`.
    void advance(float seconds, int fps = 60);
    // Background: frames do nothing until startAnimation. The first frame after it has dt 0.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void setNextDeltaTimeZero(bool on) { _nextDtZero = on; }
    bool isNextDeltaTimeZero() const { return _nextDtZero; }
    // dt of the frame being run (after the zero rules).
    float getDeltaTime() const { return _dt; }
    unsigned long getTotalFrames() const { return _frames; }
    // Frame statistics switch; nothing is drawn for it.
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    // ---- drawing ----
    // Not owned; null = the built-in null renderer.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const;
    // The list of the last drawn frame.
    const DrawList& getLastDrawList() const;
    // Visits the running scene (and a transition) into `list`.
    void drawScene(DrawList& list);
    // After the next frame has been drawn, its pixels are saved as PNG (the name is relative to the
    // writable folder unless absolute) and callback(ok, fullPath) is posted to the main thread.
    // Without pixels (null renderer): no file, callback(false, path).
    void captureScreen(const std::string& fileName, std::function<void(bool, const std::string&)> callback);
    void setWritablePath(const std::string& folder) { _writable = folder; }
    const std::string& getWritablePath() const { return _writable; }

    // ---- resolution ----
    // The policy rule for a frame: portrait or square with h/w < 1.5 -> fixed height, else fixed
    // width; landscape with w/h < 1.5 -> fixed width, else fixed height.
    static ResolutionPolicy policyForFrame(const Size& frameSize);
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolution() const { return _design; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Device pixels; independent of any window.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frame; }
    // Design points -> frame pixels.
    float getScale() const { return _scale; }
    Size getVisibleSize() const { return _visible; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // The design size (kept for callers that ask for the window size in points).
    Size getWinSize() const { return _design; }
    void setSafeAreaInsets(const SafeAreaInsets& insets) { _insets = insets; }
    const SafeAreaInsets& getSafeAreaInsets() const { return _insets; }
    // The visible rectangle minus the insets.
    Rect getSafeAreaRect() const;
    // Frame size ("display.frameSize": [w, h]) and safe-area insets ("display.safeAreaInsets":
    // top, bottom, left, right) from the settings; then the 640 x 960 design resolution with the
    // policy the frame's shape asks for. Missing or unusable values keep what is set.
    void applyDisplaySettings();
    // Frame pixels (origin top-left, y down) -> design points (origin bottom-left, y up).
    Vec2 convertFrameToDesign(const Vec2& framePixel) const;

    // ---- input ----
    // Queued and dispatched at the start of the next frame (none during a transition).
    void queueTouch(TouchPhase phase, int id, const Vec2& designPoint);

    // Back to the defaults (no scenes, scheduler and actions emptied, listeners dropped, 640x960
    // design with the frame 640x960, no insets, animating, null renderer). For tests.
    void reset();

private:
    Director();
    ~Director() = delete;
    struct Transition;
    struct Request {
        enum Kind { Replace, Push, Pop } kind;
        RefPtr<Scene> scene;
        float fade = 0;
    };
    void applyRequest(Request& r);
    void updateTransition(float dt);
    void finishTransition();
    void enterScene(Scene* s);
    void exitScene(Scene* s, bool cleanup);
    void updateMetrics();
    void takeCaptures();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actions;
    std::unique_ptr<TouchDispatcher> _touch;
    std::vector<RefPtr<Scene>> _stack;
    std::deque<Request> _requests;
    std::unique_ptr<Transition> _transition;
    std::unique_ptr<Renderer> _nullRenderer;
    Renderer* _renderer = nullptr;
    std::unique_ptr<DrawList> _lastList;
    struct Capture {
        std::string path;
        std::function<void(bool, const std::string&)> callback;
    };
    std::vector<Capture> _captures;
    std::string _writable;
    Size _design{640, 960};
    ResolutionPolicy _policy = ResolutionPolicy::FixedWidth;
    Size _frame{640, 960};
    float _scale = 1;
    Size _visible{640, 960};
    SafeAreaInsets _insets;
    bool _animating = true;
    bool _nextDtZero = false;
    bool _displayStats = false;
    bool _inStep = false;
    float _dt = 0;
    unsigned long _frames = 0;
};

}  // namespace engine
