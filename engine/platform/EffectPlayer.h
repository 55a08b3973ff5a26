#pragma once
// Stand-in for the effect-file player: a manager for a visible size, ticked by its owner, and
// emitter nodes that "play" an effect file. Nothing is parsed; every call is recorded and an
// emitter draws a placeholder ring that fades over a second. An emitter taken out of the
// tree drops out of its manager's list.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class EffectEmitter;

class EffectManager : public Ref {
public:
    static EffectManager* create(const Size& visibleSize);  // autoreleased

    const Size& getVisibleSize() const { return _size; }
    // Advances every playing emitter.
    void update(float dt);
    // Emitters made for this manager that are still in a tree, in creation order.
    std::vector<EffectEmitter*> getEmitters() const;
    // "create 640x960", "emitter 1 setEffect complete/x.efk 1", "emitter 1 play", "update 0.016", ...
    const std::vector<std::string>& calls() const { return _calls; }

private:
    friend class EffectEmitter;
    explicit EffectManager(const Size& s) : _size(s) {}
    void record(std::string line) { _calls.push_back(std::move(line)); }
    void forget(EffectEmitter* e);

    Size _size;
    std::vector<WeakRef<EffectEmitter>> _emitters;
    std::vector<std::string> _calls;
    int _nextEmitter = 1;
};

class EffectEmitter : public Node {
public:
    static EffectEmitter* create(EffectManager* manager);  // autoreleased

    void setEffect(const std::string& file, float magnification = 1.0f);
    const std::string& getEffectFile() const { return _file; }
    float getMagnification() const { return _magnification; }
    // Starts playing when the node enters the running scene.
    void setPlayOnEnter(bool on) { _playOnEnter = on; }
    bool isPlayOnEnter() const { return _playOnEnter; }
    void play();
    void stop();
    bool isPlaying() const { return _playing; }
    float getElapsed() const { return _elapsed; }
    int getEmitterId() const { return _id; }

    void onEnter() override;
    void onExit() override;
    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "EffectEmitter"; }
    std::string describePicture() const override { return _file; }

private:
    friend class EffectManager;
    EffectEmitter() = default;
    ~EffectEmitter() override;
    void advance(float dt);

    WeakRef<EffectManager> _manager;
    std::string _file;
    float _magnification = 1;
    bool _playOnEnter = false;
    bool _playing = false;
    float _elapsed = 0;
    int _id = 0;
};

}  // namespace engine
